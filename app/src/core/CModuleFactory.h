#pragma once
// The module registry and the composition root.
//
// CModuleRealFactory builds each of the nine long-lived modules with the
// whole graph of services it needs; each builder is defined in its module's
// own area folder. CModuleFactory builds all nine on first use, keeps them
// for the life of the process and hands them out by key. Main thread only.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>

class CApplicationModule;
class CMonitorModule;
class CSystemEventManager;
class CRemoteDataModule;
class CLocalDataManager;
class CSoftwareUpdateModule;
class CConfigModule;
class CSystemStatusModule;
class CGoogleAnalyticsManager;

class CModuleRealFactory : public QObject {
  Q_OBJECT

 public:
  static CModuleRealFactory& instance();

  // Each returns a new module with its own services (never shared with
  // another builder). Virtual so that tests can watch the registry build.
  virtual std::shared_ptr<CApplicationModule> createApplicationModule() const;
  virtual std::shared_ptr<CMonitorModule> createMonitorModule() const;
  virtual std::shared_ptr<CSystemEventManager> createSystemEventManager() const;
  virtual std::shared_ptr<CRemoteDataModule> createRemoteDataModule() const;
  virtual std::shared_ptr<CLocalDataManager> createLocalDataManager() const;
  virtual std::shared_ptr<CSoftwareUpdateModule> createSoftwareUpdateModule() const;
  virtual std::shared_ptr<CConfigModule> createConfigModule() const;
  virtual std::shared_ptr<CSystemStatusModule> createSystemStatusModule() const;
  virtual std::shared_ptr<CGoogleAnalyticsManager> createGoogleAnalyticsManager() const;

 protected:
  CModuleRealFactory() = default;
  friend class CModuleFactoryTestAccess;
};

struct QStringStdHash {
  size_t operator()(const QString& text) const noexcept { return qHash(text); }
};

class CModuleFactory : public QObject {
  Q_OBJECT

 public:
  using Registry = std::unordered_map<QString, std::shared_ptr<void>, QStringStdHash>;

  static CModuleFactory& instance();

  // The module stored under `key` ("class CApplicationModule", ...), shared
  // with the registry. The first call builds all nine modules. An unknown
  // key logs "No find object" and gives an empty pointer.
  std::shared_ptr<void> get(const QString& key);

  template <typename T>
  std::shared_ptr<T> get(const QString& key) {
    return std::static_pointer_cast<T>(get(key));
  }

  // The nine keys in the order in which the registry builds them.
  static const QStringList& keys();

  // Calls every builder of `factory` in the order of keys() and returns the
  // filled registry (what the first get() does with the real factory).
  static Registry build(const CModuleRealFactory& factory);

 private:
  CModuleFactory() = default;
};
