#pragma once
// The catalogue server as the Controller and QML see it
// (Controller.remoteDataModule): forwards to the remote data manager and
// relays its signals. fetchRemoteData runs on a pool thread (see
// CRemoteDataManager); the rest on the main thread.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

#include "remote/CApplicationBasicProperties.h"

class CRemoteDataManager;
class CRemoteInfo;
class CRemoteDataModulePrivate;

class CRemoteDataModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList explorePosts READ explorePosts NOTIFY exploreContentChanged)
  Q_PROPERTY(QVariantList exploreVideos READ exploreVideos NOTIFY exploreContentChanged)

 public:
  explicit CRemoteDataModule(std::shared_ptr<CRemoteDataManager> manager,
                             QObject* parent = nullptr);
  ~CRemoteDataModule() override;

  // Fetches the whole catalogue; false when the list could not be fetched.
  virtual bool fetchRemoteData();
  virtual std::vector<CApplicationBasicProperties> getApplicationBasicPropertiesList();
  // Application name -> icon bytes fetched by the last fetch.
  virtual QHash<QString, QByteArray> getNewIconData();
  // Application name -> path of its cached icon file.
  virtual void setLocalIconPathHash(const QHash<QString, QString>& kIconPathHash);
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo);
  virtual void setResyncDataTime(int kSeconds);
  virtual void startResyncTimer();

  QVariantList explorePosts() const;
  QVariantList exploreVideos() const;

 signals:
  void exploreContentChanged();
  void resyncDataTimeout();

 private:
  CRemoteDataModulePrivate* d_;  // a QObject child of this module
};
