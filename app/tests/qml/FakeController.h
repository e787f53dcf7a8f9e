#pragma once
// Stand-ins for the Controller and its modules, for the Qt Quick tests of the
// window. Each fake offers exactly the QML-visible members of the class it
// replaces (the drift test compares the meta-objects) plus test controls whose
// names start with "fake". Every call from QML is recorded, in order, in the
// one call log of FakeController ("module.method(arguments)").

#include <QAbstractListModel>
#include <QHash>
#include <QObject>
#include <QSize>
#include <QUrl>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class FakeController;
class QTcpServer;

// A list model whose rows are maps of role name -> value, set by the test.
class FakeListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  FakeListModel(QHash<int, QByteArray> roles, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Replaces all rows (a model reset, as after a catalogue reload).
  Q_INVOKABLE void fakeSetRows(const QVariantList& rows);
  // Changes some roles of one row (dataChanged, as a status change).
  Q_INVOKABLE void fakeSetRow(int row, const QVariantMap& values);
  Q_INVOKABLE int fakeCount() const { return static_cast<int>(rows_.size()); }

 private:
  QHash<int, QByteArray> roles_;
  QList<QVariantMap> rows_;
};

class FakeApplicationListModel : public FakeListModel {
  Q_OBJECT
 public:
  explicit FakeApplicationListModel(QObject* parent);
};

class FakeMonitorListModel : public FakeListModel {
  Q_OBJECT
 public:
  explicit FakeMonitorListModel(QObject* parent);
};

class FakeApplicationModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(FakeApplicationListModel* applicationListModel READ applicationListModel CONSTANT)
 public:
  FakeApplicationModule(FakeController* log, QObject* parent);
  FakeApplicationListModel* applicationListModel() const { return model_; }

  Q_INVOKABLE virtual void openApplicationByIndex(int kIndex);
  Q_INVOKABLE virtual void downloadApplicationByIndex(int kIndex);
  Q_INVOKABLE virtual void uninstallApplicationByIndex(int kIndex);
  Q_INVOKABLE virtual int getApplicationSupportMonitorStatusByIndex(int kIndex,
                                                                   QString kModelName) const;
  Q_INVOKABLE virtual bool getIsApplicationSupportMonitorConnected(int kIndex) const;
  Q_INVOKABLE virtual void restartDownloadApplications();
  Q_INVOKABLE virtual int getApplicationForceUpdateStatus(int kIndex) const;

  // Answers of the getters, per row (absent rows: 0 / false).
  Q_INVOKABLE void fakeSetSupportStatus(int row, const QString& modelName, int status);
  Q_INVOKABLE void fakeSetSupportMonitorConnected(int row, bool connected);
  Q_INVOKABLE void fakeSetForceUpdateStatus(int row, int status);
  void fakeReset();

 signals:
  void applicationDownloadFailed();

 private:
  FakeController* log_;
  FakeApplicationListModel* model_;
  QHash<QString, int> supportStatus_;
  QHash<int, bool> connected_;
  QHash<int, int> forceUpdate_;
};

class FakeMonitorModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(FakeMonitorListModel* monitorListModel READ monitorListModel CONSTANT)
 public:
  FakeMonitorModule(FakeController* log, QObject* parent);
  FakeMonitorListModel* monitorListModel() const { return model_; }

  Q_INVOKABLE QSize getMinimumScreenAvailableSize();

  Q_INVOKABLE void fakeSetMinimumScreenAvailableSize(int width, int height);
  void fakeReset();

 signals:
  void monitorSyncStarted();
  void monitorSyncEnded();
  void displayChanged();

 private:
  FakeController* log_;
  FakeMonitorListModel* model_;
  QSize minimum_;
};

class FakeRemoteDataModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList explorePosts READ explorePosts NOTIFY exploreContentChanged)
  Q_PROPERTY(QVariantList exploreVideos READ exploreVideos NOTIFY exploreContentChanged)
 public:
  using QObject::QObject;
  QVariantList explorePosts() const { return posts_; }
  QVariantList exploreVideos() const { return videos_; }

  Q_INVOKABLE void fakeSetExploreContent(const QVariantList& posts, const QVariantList& videos);
  void fakeReset();

 signals:
  void exploreContentChanged();
  void resyncDataTimeout();

 private:
  QVariantList posts_;
  QVariantList videos_;
};

class FakeSoftwareUpdateModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(int status READ status NOTIFY statusChanged)
  Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY downloadProgressChanged)
 public:
  FakeSoftwareUpdateModule(FakeController* log, QObject* parent);

  Q_INVOKABLE virtual void checkUpdate();
  Q_INVOKABLE virtual void installUpdate();
  Q_INVOKABLE virtual void resetStatus();

  int status() const { return status_; }
  double downloadProgress() const { return progress_; }

  Q_INVOKABLE void fakeSetStatus(int status);
  Q_INVOKABLE void fakeSetDownloadProgress(double progress);
  void fakeReset();

 signals:
  void statusChanged();
  void downloadProgressChanged();

 private:
  FakeController* log_;
  int status_ = 0;
  double progress_ = 0.0;
};

class FakeConfigModule : public QObject {
  Q_OBJECT
 public:
  FakeConfigModule(FakeController* log, QObject* parent);

  Q_INVOKABLE virtual QVariant getValue(int kDataType);
  Q_INVOKABLE virtual void setValue(int kDataType, QVariant kData);

  // Stored values without a recorded call (the state before the window).
  Q_INVOKABLE void fakeStore(int dataType, const QVariant& value);
  Q_INVOKABLE QVariant fakeStored(int dataType) const { return values_.value(dataType); }
  void fakeReset();

 private:
  FakeController* log_;
  QHash<int, QVariant> values_;
};

class FakeSystemStatusModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool showLoadingMask READ showLoadingMask NOTIFY showLodaingMaskChanged)
  Q_PROPERTY(bool showNetworkDisconnect READ showNetworkDisconnect NOTIFY
                 showNetworkDisconnectChanged)
 public:
  using QObject::QObject;
  bool showLoadingMask() const { return loadingMask_; }
  bool showNetworkDisconnect() const { return networkDisconnect_; }

  Q_INVOKABLE void fakeSetShowLoadingMask(bool on);
  Q_INVOKABLE void fakeSetShowNetworkDisconnect(bool on);
  void fakeReset();

 signals:
  void showLodaingMaskChanged();
  void showNetworkDisconnectChanged();

 private:
  bool loadingMask_ = false;
  bool networkDisconnect_ = false;
};

class FakeController : public QObject {
  Q_OBJECT
  Q_PROPERTY(FakeApplicationModule* applicationModule READ applicationModule CONSTANT)
  Q_PROPERTY(FakeMonitorModule* monitorModule READ monitorModule CONSTANT)
  Q_PROPERTY(FakeRemoteDataModule* remoteDataModule READ remoteDataModule CONSTANT)
  Q_PROPERTY(FakeSoftwareUpdateModule* softwareUpdateModule READ softwareUpdateModule CONSTANT)
  Q_PROPERTY(FakeConfigModule* configModule READ configModule CONSTANT)
  Q_PROPERTY(FakeSystemStatusModule* systemStatusModule READ systemStatusModule CONSTANT)
 public:
  explicit FakeController(QObject* parent = nullptr);
  ~FakeController() override;

  FakeApplicationModule* applicationModule() const { return application_; }
  FakeMonitorModule* monitorModule() const { return monitor_; }
  FakeRemoteDataModule* remoteDataModule() const { return remote_; }
  FakeSoftwareUpdateModule* softwareUpdateModule() const { return update_; }
  FakeConfigModule* configModule() const { return config_; }
  FakeSystemStatusModule* systemStatusModule() const { return status_; }

  Q_INVOKABLE virtual void initialize();
  Q_INVOKABLE virtual void restartConnectRemote();

  // Where Qt.openUrlExternally goes in the tests (recorded as a call,
  // "openUrlExternally(\"<url>\")"), for every scheme a page might be handed.
  Q_INVOKABLE void fakeOpenUrl(const QUrl& url);

  // A listener on 127.0.0.1, started at the first call, for what a page must
  // never fetch: its address ("http://127.0.0.1:<port>") and the connections
  // it has been asked for so far.
  Q_INVOKABLE QString fakeListenerUrl();
  Q_INVOKABLE int fakeListenerConnections() const { return listenerConnections_; }

  // The calls made so far, oldest first.
  Q_INVOKABLE QStringList fakeCalls() const { return calls_; }
  Q_INVOKABLE void fakeClearCalls() { calls_.clear(); }
  // A mark of the test's own among the calls (to check an order).
  Q_INVOKABLE void fakeMark(const QString& text) { calls_.append(text); }
  // Every fake back to its start state, the call log emptied.
  Q_INVOKABLE void fakeReset();
  // Warnings and errors logged since the last call (the test main collects them).
  Q_INVOKABLE QStringList fakeTakeWarnings();
  void fakeAddWarning(const QString& message);
  void record(const QString& call) { calls_.append(call); }

 public slots:
  virtual void cleanupBeforeQuit();

 private:
  FakeApplicationModule* application_;
  FakeMonitorModule* monitor_;
  FakeRemoteDataModule* remote_;
  FakeSoftwareUpdateModule* update_;
  FakeConfigModule* config_;
  FakeSystemStatusModule* status_;
  QStringList calls_;
  QStringList warnings_;
  QTcpServer* listener_ = nullptr;
  int listenerConnections_ = 0;
};

// Registers the fake Controller as the singleton "Controller" of the module
// "Controller" 1.0, with the program's own enumeration holders and page model.
void registerFakeControllerModule(FakeController* controller);
