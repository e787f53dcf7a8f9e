#pragma once
// Reads "config.json" (application-local data folder) once at start, applies
// it to the server addresses, the resync period and the start-up analytics,
// and writes only the values that differ from their defaults, at once on
// every change (atomic replace). Main thread only.

#include <QObject>
#include <QVariant>

#include <memory>

class CConfigData;
class CGoogleAnalyticsManager;
class CJsonObject;
class CQFileConnector;
class CQStandardPathsConnector;
class CRemoteDataModule;
class CRemoteInfo;
class CConfigManagerPrivate;

class CConfigManager : public QObject {
  Q_OBJECT

 public:
  CConfigManager(std::shared_ptr<CJsonObject> kJsonObject,
                 std::shared_ptr<CQStandardPathsConnector> kStandardPaths,
                 std::shared_ptr<CQFileConnector> kFileConnector,
                 std::shared_ptr<CConfigData> kConfigData);
  ~CConfigManager() override;

  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo);
  // Call once, after the three setters.
  virtual void initialize();
  virtual QVariant getValue(int kType);
  // Saves the file at once, also when the value was refused.
  virtual void setValue(int kType, const QVariant& kValue);
  virtual void setRemoteDataModule(std::shared_ptr<CRemoteDataModule> kModule);
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> kManager);

 private:
  std::unique_ptr<CConfigManagerPrivate> d_;
};
