/*
 * Fills the one Controller with modules from the registry, has them wired, makes the Controller
 * and the enum types known to QML and then loads the main QML file. registerTypes drives these
 * steps and their order matters: modules are handed over before setupModules connects them, and
 * types are registered before the load, since a QML file can only import what is registered by
 * then. The same singleton is reached through Controller::instance() in C++ and through
 * provideController in QML.
 */
#include "shell/ControllerFactory.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlEngine>

#include "analytics/CGoogleAnalyticsManager.h"
#include "applications/CApplicationInfoEnum.h"
#include "applications/CApplicationPageModel.h"
#include "config/CConfigDataEnum.h"
#include "core/CModuleFactory.h"
#include "shell/Controller.h"
#include "events/CSystemEventManager.h"
#include "local/CLocalDataManager.h"
#include "remote/CRemoteInfo.h"
#include "update/CSoftwareUpdateEnum.h"

namespace {
const char kUri[] = "Controller";
const char kEnumReason[] = "Not creatable as it is an enum type";

QObject* provideController(QQmlEngine*, QJSEngine*) {
  Controller* controller = Controller::instance();
  // By default the engine takes ownership of a singleton that a provider returns and would delete
  // it at its own end; the Controller has to outlive the engine.
  QQmlEngine::setObjectOwnership(controller, QQmlEngine::CppOwnership);
  return controller;
}
}  // namespace

const char* ControllerFactory::mainQmlUrl() { return "qrc:/Resources/main.qml"; }

ControllerFactory::ControllerFactory(QObject* parent, const QUrl& mainUrl)
    : QObject(parent), mainUrl_(mainUrl) {}

ControllerFactory::SingletonProvider ControllerFactory::buildController() {
  CModuleFactory& registry = CModuleFactory::instance();
  Controller* controller = Controller::instance();
  controller->setApplicationModule(
      registry.get<CApplicationModule>(QStringLiteral("class CApplicationModule")));
  controller->setMonitorModule(registry.get<CMonitorModule>(QStringLiteral("class CMonitorModule")));
  controller->setSystemEventManager(
      registry.get<CSystemEventManager>(QStringLiteral("class CSystemEventManager")));
  controller->setRemoteDataModule(
      registry.get<CRemoteDataModule>(QStringLiteral("class CRemoteDataModule")));
  controller->setLocalDataManager(
      registry.get<CLocalDataManager>(QStringLiteral("class CLocalDataManager")));
  controller->setSoftwareUpdateModule(
      registry.get<CSoftwareUpdateModule>(QStringLiteral("class CSoftwareUpdateModule")));
  controller->setConfigModule(registry.get<CConfigModule>(QStringLiteral("class CConfigModule")));
  // Unlike the modules around it, this object does not come from the registry: each call makes a
  // new one.
  controller->setRemoteInfo(std::make_shared<CRemoteInfo>());
  controller->setSystemStatusModule(
      registry.get<CSystemStatusModule>(QStringLiteral("class CSystemStatusModule")));
  controller->setGoogleAnalyticsManager(
      registry.get<CGoogleAnalyticsManager>(QStringLiteral("class CGoogleAnalyticsManager")));
  return &provideController;
}

void ControllerFactory::registerTypes(QGuiApplication& application, QQmlApplicationEngine& engine) {
  buildController();
  Controller* controller = Controller::instance();
  controller->setupModules();
  // aboutToQuit is emitted when the event loop is about to end, so transfers are told to stop
  // before main() starts its tear-down.
  connect(&application, &QCoreApplication::aboutToQuit, controller, &Controller::cleanupBeforeQuit);

  qmlRegisterSingletonType<Controller>(kUri, 1, 0, "Controller", &provideController);
  qmlRegisterUncreatableType<CApplicationInfoEnum>(kUri, 1, 0, "ApplicationInfoEnum", kEnumReason);
  qmlRegisterUncreatableType<CSoftwareUpdateEnum>(kUri, 1, 0, "SoftwareUpdateEnum", kEnumReason);
  qmlRegisterUncreatableType<CConfigDataEnum>(kUri, 1, 0, "ConfigDataEnum", kEnumReason);
  CApplicationPageModel::registerQmlType(kUri);

  // The lambda below captures this copy and not the factory, so it does not depend on how long the
  // factory lives.
  const QUrl mainUrl = mainUrl_;
  // Connected before load(), which can emit objectCreated before it returns. Queued, because
  // QCoreApplication::exit() does nothing until the event loop runs, and that starts only after
  // registerTypes.
  connect(
      &engine, &QQmlApplicationEngine::objectCreated, &application,
      [mainUrl](QObject* object, const QUrl& url) {
        // A null object means that creation failed; the address test ignores failures of other
        // files.
        if (object == nullptr && url == mainUrl) {
          QCoreApplication::exit(-1);
        }
      },
      Qt::QueuedConnection);
  engine.load(mainUrl_);
}
