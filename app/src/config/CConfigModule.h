#pragma once
// The configuration as the Controller and QML see it
// (Controller.configModule). Main thread only.

#include <QObject>
#include <QVariant>

#include <memory>

class CRemoteInfo;
class CRemoteDataModule;
class CGoogleAnalyticsManager;

class CConfigModule : public QObject {
  Q_OBJECT

 public:
  explicit CConfigModule(QObject* parent = nullptr);
  ~CConfigModule() override;

  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo);
  // Reads "config.json" and applies it; called once at start.
  virtual void initialize();
  // The value of a CConfigDataEnum::DataType; invalid for an unknown type.
  Q_INVOKABLE virtual QVariant getValue(int kDataType);
  Q_INVOKABLE virtual void setValue(int kDataType, QVariant kData);
  virtual void setRemoteDataModule(std::shared_ptr<CRemoteDataModule> remoteDataModule);
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);

 private:
  std::shared_ptr<CRemoteInfo> remoteInfo_;
  std::shared_ptr<CRemoteDataModule> remoteDataModule_;
  std::shared_ptr<CGoogleAnalyticsManager> analytics_;
};
