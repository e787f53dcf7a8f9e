#pragma once
// The catalogue server as the Controller and QML see it
// (Controller.remoteDataModule). fetchRemoteData runs on a pool thread; the
// rest on the main thread.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

class CRemoteInfo;

class CRemoteDataModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList explorePosts READ explorePosts NOTIFY exploreContentChanged)
  Q_PROPERTY(QVariantList exploreVideos READ exploreVideos NOTIFY exploreContentChanged)

 public:
  explicit CRemoteDataModule(QObject* parent = nullptr);
  ~CRemoteDataModule() override;

  // Fetches the whole catalogue; false when the list could not be fetched.
  virtual bool fetchRemoteData();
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
  std::shared_ptr<CRemoteInfo> remoteInfo_;
};
