#pragma once
// Builds the Controller from the module registry, registers the QML module
// "Controller" 1.0 and loads the main QML file. Main thread only.

#include <QObject>
#include <QUrl>

#include <functional>

class QGuiApplication;
class QQmlApplicationEngine;
class QQmlEngine;
class QJSEngine;

class ControllerFactory : public QObject {
  Q_OBJECT

 public:
  using SingletonProvider = std::function<QObject*(QQmlEngine*, QJSEngine*)>;

  static const char* mainQmlUrl();  // "qrc:/Resources/main.qml"

  // `mainUrl` is the file loaded by registerTypes; tests give another one.
  explicit ControllerFactory(QObject* parent = nullptr, const QUrl& mainUrl = QUrl(mainQmlUrl()));

  // When the main file cannot be created the application is asked to exit
  // with -1 (from the event loop).
  virtual void registerTypes(QGuiApplication& application, QQmlApplicationEngine& engine);

  // Hands the nine modules and new server addresses to the Controller;
  // returns the singleton's provider.
  static SingletonProvider buildController();

 private:
  QUrl mainUrl_;
};
