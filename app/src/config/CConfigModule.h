#pragma once
// The configuration as the Controller and QML see it
// (Controller.configModule); forwards to the configuration manager. Main
// thread only.

#include <QObject>
#include <QVariant>

#include <memory>

class CConfigManager;
class CRemoteInfo;
class CRemoteDataModule;
class CGoogleAnalyticsManager;

class CConfigModule : public QObject {
  Q_OBJECT

 public:
  explicit CConfigModule(std::shared_ptr<CConfigManager> manager, QObject* parent = nullptr);
  ~CConfigModule() override;

  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo);
  // Reads "config.json" and applies it; called once at start.
  virtual void initialize();
  // The value of a CConfigDataEnum::DataType; invalid (undefined in QML) for
  // an unknown type.
  Q_INVOKABLE virtual QVariant getValue(int kDataType);
  // Stores the value (same type as the entry's, else refused) and saves.
  Q_INVOKABLE virtual void setValue(int kDataType, QVariant kData);
  virtual void setRemoteDataModule(std::shared_ptr<CRemoteDataModule> remoteDataModule);
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);

 private:
  std::shared_ptr<CConfigManager> manager_;
};
