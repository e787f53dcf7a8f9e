/*
 * Stands in for the Controller and its modules behind the window's QML. Methods that ask for an
 * action write a line of text to the one call log and do no real work, while the "fake" setters
 * decide what getters and properties answer. The modules hold a pointer to the controller and
 * record through it, so calls to different modules keep their common order. The controller builds
 * the modules, brings them to their start state and catches URLs that would open outside;
 * registerFakeControllerModule() then offers it to QML as a singleton.
 */
#include "FakeController.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTcpSocket>

#include "applications/CApplicationInfoEnum.h"
#include "applications/CApplicationListModel.h"
#include "applications/CApplicationPageModel.h"
#include "config/CConfigDataEnum.h"
#include "monitor/CMonitorListModel.h"
#include "update/CSoftwareUpdateEnum.h"

namespace {

// Strings get quotes so that the log tells "1" from 1; quotes inside a string are not escaped. An
// invalid variant is what an undefined value from QML becomes, and is written as such.
QString argumentText(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QString:
      return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
      return value.isValid() ? value.toString() : QStringLiteral("undefined");
  }
}

// Builds the exact text that tests compare with, so a change of format breaks their expectations.
// "configModule", "setValue" and {3, true} give configModule.setValue(3, true); an empty module
// name drops the dot, as in initialize().
QString callText(const char* module, const char* method, const QVariantList& arguments = {}) {
  QStringList texts;
  for (const QVariant& argument : arguments) texts.append(argumentText(argument));
  QString text = QString::fromLatin1(module);
  if (!text.isEmpty()) text += QLatin1Char('.');
  return text + QString::fromLatin1(method) + QLatin1Char('(') + texts.join(QStringLiteral(", ")) +
         QLatin1Char(')');
}

// Constructor and destructor both walk this list, so each handler that is set is also removed. A
// scheme that is not listed would still go to the desktop.
const char* const kOpenedSchemes[] = {"http", "https", "file", "ftp", "mailto", "javascript",
                                      "data"};

}  // namespace

// ---------------------------------------------------------------- list models

FakeListModel::FakeListModel(QHash<int, QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent), roles_(std::move(roles)) {}

// A flat list: rows have no children, so a valid parent has to answer 0.
int FakeListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// Goes from the role number to its name and from there to the row's map. A role the test did not
// set gives an invalid variant, which QML sees as undefined.
QVariant FakeListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rows_.size()) return QVariant();
  return rows_.at(index.row()).value(QString::fromLatin1(roles_.value(role)));
}

QHash<int, QByteArray> FakeListModel::roleNames() const { return roles_; }

void FakeListModel::fakeSetRows(const QVariantList& rows) {
  // The rows may only change between the begin and end calls; views then drop their delegates and
  // read everything anew.
  beginResetModel();
  rows_.clear();
  for (const QVariant& row : rows) rows_.append(row.toMap());
  endResetModel();
}

// Merges into the row: roles not named in values keep what they had. A row out of range is ignored
// without a signal. As dataChanged carries no list of roles, views treat all roles of the row as
// changed.
void FakeListModel::fakeSetRow(int row, const QVariantMap& values) {
  if (row < 0 || row >= rows_.size()) return;
  for (auto it = values.begin(); it != values.end(); ++it) rows_[row].insert(it.key(), it.value());
  emit dataChanged(index(row, 0), index(row, 0));
}

// The role names are the real models' own, so views see the same roles.
FakeApplicationListModel::FakeApplicationListModel(QObject* parent)
    : FakeListModel(CApplicationListModel(nullptr).roleNames(), parent) {}

// The temporary real model lives only long enough to hand over its role names.
FakeMonitorListModel::FakeMonitorListModel(QObject* parent)
    : FakeListModel(CMonitorListModel(nullptr).roleNames(), parent) {}

// ---------------------------------------------------------------- application

FakeApplicationModule::FakeApplicationModule(FakeController* log, QObject* parent)
    : QObject(parent), log_(log), model_(new FakeApplicationListModel(this)) {}

void FakeApplicationModule::openApplicationByIndex(int kIndex) {
  log_->record(callText("applicationModule", "openApplicationByIndex", {kIndex}));
}

// Recording is all that happens: the row's status does not move by itself, so a test plays the
// download by changing the row.
void FakeApplicationModule::downloadApplicationByIndex(int kIndex) {
  log_->record(callText("applicationModule", "downloadApplicationByIndex", {kIndex}));
}

void FakeApplicationModule::uninstallApplicationByIndex(int kIndex) {
  log_->record(callText("applicationModule", "uninstallApplicationByIndex", {kIndex}));
}

// Answers are kept under row and model name together, so row 2 with "M27" is looked up as "2/M27".
// A pair that was not set counts as NotSupport. This query leaves no entry in the call log.
int FakeApplicationModule::getApplicationSupportMonitorStatusByIndex(int kIndex,
                                                                    QString kModelName) const {
  return supportStatus_.value(QString::number(kIndex) + QLatin1Char('/') + kModelName,
                              CApplicationInfoEnum::NotSupport);
}

bool FakeApplicationModule::getIsApplicationSupportMonitorConnected(int kIndex) const {
  return connected_.value(kIndex, false);
}

void FakeApplicationModule::restartDownloadApplications() {
  log_->record(callText("applicationModule", "restartDownloadApplications"));
}

int FakeApplicationModule::getApplicationForceUpdateStatus(int kIndex) const {
  return forceUpdate_.value(kIndex, CApplicationInfoEnum::NoNeedUpdate);
}

// Must build the key just as the getter does, or the stored answer is never found.
void FakeApplicationModule::fakeSetSupportStatus(int row, const QString& modelName, int status) {
  supportStatus_.insert(QString::number(row) + QLatin1Char('/') + modelName, status);
}

void FakeApplicationModule::fakeSetSupportMonitorConnected(int row, bool connected) {
  connected_.insert(row, connected);
}

void FakeApplicationModule::fakeSetForceUpdateStatus(int row, int status) {
  forceUpdate_.insert(row, status);
}

void FakeApplicationModule::fakeReset() {
  model_->fakeSetRows({});
  supportStatus_.clear();
  connected_.clear();
  forceUpdate_.clear();
}

// ---------------------------------------------------------------- monitor

FakeMonitorModule::FakeMonitorModule(FakeController* log, QObject* parent)
    : QObject(parent), log_(log), model_(new FakeMonitorListModel(this)) {}

// Unlike the queries of the application module, this one is recorded, so it shows up in a test
// that compares the whole log.
QSize FakeMonitorModule::getMinimumScreenAvailableSize() {
  log_->record(callText("monitorModule", "getMinimumScreenAvailableSize"));
  return minimum_;
}

void FakeMonitorModule::fakeSetMinimumScreenAvailableSize(int width, int height) {
  minimum_ = QSize(width, height);
}

void FakeMonitorModule::fakeReset() {
  model_->fakeSetRows({});
  // The member has no value of its own in the class, so this is also where the first size comes
  // from, through the controller's constructor.
  minimum_ = QSize(1920, 1080);
}

// ---------------------------------------------------------------- remote data

void FakeRemoteDataModule::fakeSetExploreContent(const QVariantList& posts,
                                                 const QVariantList& videos) {
  // Both lists are in place before the one signal they share, so a handler never sees new posts
  // beside old videos. The signal is sent even when nothing differs.
  posts_ = posts;
  videos_ = videos;
  emit exploreContentChanged();
}

void FakeRemoteDataModule::fakeReset() { fakeSetExploreContent({}, {}); }

// ---------------------------------------------------------------- self update

FakeSoftwareUpdateModule::FakeSoftwareUpdateModule(FakeController* log, QObject* parent)
    : QObject(parent), log_(log) {}

void FakeSoftwareUpdateModule::checkUpdate() {
  log_->record(callText("softwareUpdateModule", "checkUpdate"));
}

void FakeSoftwareUpdateModule::installUpdate() {
  log_->record(callText("softwareUpdateModule", "installUpdate"));
}

void FakeSoftwareUpdateModule::resetStatus() {
  log_->record(callText("softwareUpdateModule", "resetStatus"));
}

void FakeSoftwareUpdateModule::fakeSetStatus(int status) {
  // An equal value sends no signal, as bindings expect of a property. Otherwise the value is
  // stored first, because handlers read it back during the signal.
  if (status_ == status) return;
  status_ = status;
  emit statusChanged();
}

void FakeSoftwareUpdateModule::fakeSetDownloadProgress(double progress) {
  if (progress_ == progress) return;
  progress_ = progress;
  emit downloadProgressChanged();
}

void FakeSoftwareUpdateModule::fakeReset() {
  fakeSetStatus(CSoftwareUpdateEnum::Check);
  fakeSetDownloadProgress(0.0);
}

// ---------------------------------------------------------------- configuration

FakeConfigModule::FakeConfigModule(FakeController* log, QObject* parent)
    : QObject(parent), log_(log) {}

// A key without a value gives an invalid variant, so QML gets undefined and not a default.
QVariant FakeConfigModule::getValue(int kDataType) {
  log_->record(callText("configModule", "getValue", {kDataType}));
  return values_.value(kDataType);
}

// The value is really kept, so a later getValue() returns it, in whatever type it came.
void FakeConfigModule::setValue(int kDataType, QVariant kData) {
  log_->record(callText("configModule", "setValue", {kDataType, kData}));
  values_.insert(kDataType, kData);
}

void FakeConfigModule::fakeStore(int dataType, const QVariant& value) {
  values_.insert(dataType, value);
}

// The settings a fresh window starts from. Keys outside these four read as undefined until a test
// stores them.
void FakeConfigModule::fakeReset() {
  values_.clear();
  values_.insert(CConfigDataEnum::IsTestMode, false);
  values_.insert(CConfigDataEnum::ReplaceDefaultRootUrl, QString());
  values_.insert(CConfigDataEnum::SkipTutorialPage, false);
  values_.insert(CConfigDataEnum::ReplaceResyncDataTime, 3600);
}

// ---------------------------------------------------------------- system status

void FakeSystemStatusModule::fakeSetShowLoadingMask(bool on) {
  if (loadingMask_ == on) return;
  loadingMask_ = on;
  // The signal's spelling is the one the property names in its NOTIFY; both have to change
  // together.
  emit showLodaingMaskChanged();
}

void FakeSystemStatusModule::fakeSetShowNetworkDisconnect(bool on) {
  if (networkDisconnect_ == on) return;
  networkDisconnect_ = on;
  emit showNetworkDisconnectChanged();
}

void FakeSystemStatusModule::fakeReset() {
  fakeSetShowLoadingMask(false);
  fakeSetShowNetworkDisconnect(false);
}

// ---------------------------------------------------------------- controller

FakeController::FakeController(QObject* parent)
    : QObject(parent),
      application_(new FakeApplicationModule(this, this)),
      monitor_(new FakeMonitorModule(this, this)),
      remote_(new FakeRemoteDataModule(this)),
      update_(new FakeSoftwareUpdateModule(this, this)),
      config_(new FakeConfigModule(this, this)),
      status_(new FakeSystemStatusModule(this)) {
  // The modules already exist here, made in the initializer list, and the reset gives them their
  // start values before QML can read them.
  fakeReset();
  // Nothing a test opens may reach a real browser or file manager.
  for (const char* scheme : kOpenedSchemes) {
    // The handler is found by its name at run time, so renaming fakeOpenUrl() without this string
    // would still compile.
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "fakeOpenUrl");
  }
}

// URL handlers belong to the whole process, not to this object, so they are taken back with it.
FakeController::~FakeController() {
  for (const char* scheme : kOpenedSchemes) {
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
}

void FakeController::fakeOpenUrl(const QUrl& url) {
  record(callText("", "openUrlExternally", {url.toString()}));
}

void FakeController::initialize() { record(callText("", "initialize")); }

void FakeController::restartConnectRemote() { record(callText("", "restartConnectRemote")); }

void FakeController::cleanupBeforeQuit() { record(callText("", "cleanupBeforeQuit")); }

QString FakeController::fakeListenerUrl() {
  if (listener_ == nullptr) {
    listener_ = new QTcpServer(this);
    // Port 0 lets the system choose a free port. The listener is kept, so later calls return the
    // same address.
    listener_->listen(QHostAddress::LocalHost, 0);
    connect(listener_, &QTcpServer::newConnection, this, [this] {
      // One signal can stand for several waiting connections, so the queue is emptied each time.
      // Each is counted and dropped without an answer; the count moves only while the event loop
      // runs.
      while (QTcpSocket* connection = listener_->nextPendingConnection()) {
        ++listenerConnections_;
        connection->abort();
        connection->deleteLater();
      }
    });
  }
  return QStringLiteral("http://127.0.0.1:%1").arg(listener_->serverPort());
}

void FakeController::fakeReset() {
  application_->fakeReset();
  monitor_->fakeReset();
  remote_->fakeReset();
  update_->fakeReset();
  config_->fakeReset();
  status_->fakeReset();
  // Cleared last: the resets above send signals, and QML that reacts to them may add calls.
  // Collected warnings and the listener's count are left as they are.
  calls_.clear();
}

QStringList FakeController::fakeTakeWarnings() {
  QStringList taken;
  // The swap hands the warnings over and leaves an empty list, so each one is reported once.
  taken.swap(warnings_);
  return taken;
}

void FakeController::fakeAddWarning(const QString& message) { warnings_.append(message); }

void registerFakeControllerModule(FakeController* controller) {
  // Static, so that the callback can reach it without a capture. A later registration changes the
  // pointer for engines that have yet to create the singleton.
  static FakeController* registered = nullptr;
  registered = controller;
  const char kUri[] = "Controller";
  const char kEnumReason[] = "Not creatable as it is an enum type";
  qmlRegisterSingletonType<FakeController>(kUri, 1, 0, "Controller",
                                           [](QQmlEngine*, QJSEngine*) -> QObject* {
                                             // Without this the engine would own the returned
                                             // object and delete it along with itself, although it
                                             // belongs to the caller. The controller therefore has
                                             // to outlive the engines that use it.
                                             QQmlEngine::setObjectOwnership(
                                                 registered, QQmlEngine::CppOwnership);
                                             return registered;
                                           });
  qmlRegisterUncreatableType<CApplicationInfoEnum>(kUri, 1, 0, "ApplicationInfoEnum", kEnumReason);
  qmlRegisterUncreatableType<CSoftwareUpdateEnum>(kUri, 1, 0, "SoftwareUpdateEnum", kEnumReason);
  qmlRegisterUncreatableType<CConfigDataEnum>(kUri, 1, 0, "ConfigDataEnum", kEnumReason);
  CApplicationPageModel::registerQmlType(kUri);
}
