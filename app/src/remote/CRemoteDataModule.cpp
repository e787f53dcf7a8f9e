/*
 * Passes the module's calls on to the shared manager and re-emits the manager's two signals as its
 * own. Calls go straight through on the caller's thread; signals come back by way of the private
 * object, which is the receiver of both connections. The manager may be null: each forwarding
 * method then does nothing, or returns false or an empty result.
 */
#include "remote/CRemoteDataModule.h"

#include <utility>

#include "remote/CRemoteDataManager.h"

// A child of the module, so Qt deletes it with the module. That also ends both connections, so a
// manager that outlives the module no longer signals it.
class CRemoteDataModulePrivate : public QObject {
  Q_OBJECT

 public:
  CRemoteDataModulePrivate(CRemoteDataModule* owner, std::shared_ptr<CRemoteDataManager> m)
      : QObject(owner), module(owner), manager(std::move(m)) {}

  CRemoteDataModule* module;
  std::shared_ptr<CRemoteDataManager> manager;

 public slots:
  void handleExploreContentChanged() { emit module->exploreContentChanged(); }
  void handleResyncDataTimeout() { emit module->resyncDataTimeout(); }
};

CRemoteDataModule::CRemoteDataModule(std::shared_ptr<CRemoteDataManager> manager, QObject* parent)
    : QObject(parent), d_(new CRemoteDataModulePrivate(this, std::move(manager))) {
  if (d_->manager) {
    // These are automatic connections: a signal emitted on another thread is queued to the thread
    // d_ lives in, which must run its event loop for the relay to happen.
    connect(d_->manager.get(), &CRemoteDataManager::exploreContentChanged, d_,
            &CRemoteDataModulePrivate::handleExploreContentChanged);
    connect(d_->manager.get(), &CRemoteDataManager::resyncDataTimeout, d_,
            &CRemoteDataModulePrivate::handleResyncDataTimeout);
  }
}

CRemoteDataModule::~CRemoteDataModule() = default;

// Without a manager the answer is false, the same as for a failed fetch, so connectRemote falls
// back to the cached list.
bool CRemoteDataModule::fetchRemoteData() { return d_->manager && d_->manager->fetchRemoteData(); }

std::vector<CApplicationBasicProperties> CRemoteDataModule::getApplicationBasicPropertiesList() {
  return d_->manager ? d_->manager->getApplicationBasicPropertiesList()
                     : std::vector<CApplicationBasicProperties>();
}

QHash<QString, QByteArray> CRemoteDataModule::getNewIconData() {
  return d_->manager ? d_->manager->getNewIconData() : QHash<QString, QByteArray>();
}

void CRemoteDataModule::setLocalIconPathHash(const QHash<QString, QString>& kIconPathHash) {
  if (d_->manager) d_->manager->setLocalIconPathHash(kIconPathHash);
}

void CRemoteDataModule::setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo) {
  if (d_->manager) d_->manager->setRemoteInfo(std::move(remoteInfo));
}

void CRemoteDataModule::setResyncDataTime(int kSeconds) {
  if (d_->manager) d_->manager->setResyncDataTime(kSeconds);
}

void CRemoteDataModule::startResyncTimer() {
  if (d_->manager) d_->manager->startResyncTimer();
}

QVariantList CRemoteDataModule::explorePosts() const {
  return d_->manager ? d_->manager->getExplorePosts() : QVariantList();
}

QVariantList CRemoteDataModule::exploreVideos() const {
  return d_->manager ? d_->manager->getExploreVideos() : QVariantList();
}

#include "CRemoteDataModule.moc"
