#include "applications/CApplicationListModel.h"

#include "applications/CApplicationInfoEnum.h"
#include "applications/CApplicationListModelPrivate.h"
#include "applications/CApplicationManager.h"

void CApplicationListModelPrivate::handleApplicationChanged(int kIndex) {
  if (kIndex < 0 || kIndex >= q->rowCount()) return;
  const QModelIndex changed = q->index(kIndex, 0);
  emit q->dataChanged(changed, changed, {});
}

void CApplicationListModelPrivate::handleApplicationListUpdated() {
  q->beginResetModel();
  q->endResetModel();
}

CApplicationListModel::CApplicationListModel(std::shared_ptr<CApplicationManager> manager,
                                             QObject* parent)
    : QAbstractListModel(parent),
      d(std::make_unique<CApplicationListModelPrivate>(std::move(manager), this)) {
  if (d->applicationManager) {
    connect(d->applicationManager.get(), &CApplicationManager::applicationInfoChanged, d.get(),
            &CApplicationListModelPrivate::handleApplicationChanged);
    connect(d->applicationManager.get(), &CApplicationManager::applicationListUpdated, d.get(),
            &CApplicationListModelPrivate::handleApplicationListUpdated);
  }
}

CApplicationListModel::~CApplicationListModel() = default;

int CApplicationListModel::rowCount(const QModelIndex& parent) const {
  // A list has no children: views ask with a valid parent to find that out.
  if (parent.isValid() || !d->applicationManager) return 0;
  return d->applicationManager->getApplicationCount();
}

QVariant CApplicationListModel::data(const QModelIndex& index, int role) const {
  if (!d->applicationManager || !index.isValid()) return QVariant();
  return d->applicationManager->getApplicationListModelRoleValueByIndex(index.row(), role);
}

QHash<int, QByteArray> CApplicationListModel::roleNames() const {
  static const QHash<int, QByteArray> kNames = {
      {CApplicationInfoEnum::DisplayNameRole, "displayName"},
      {CApplicationInfoEnum::DescriptionRole, "description"},
      {CApplicationInfoEnum::CurrentVersionRole, "currentVersion"},
      {CApplicationInfoEnum::LatestVersionRole, "latestVersion"},
      {CApplicationInfoEnum::StatusRole, "status"},
      {CApplicationInfoEnum::IconPathRole, "iconPath"},
      {CApplicationInfoEnum::TypeRole, "type"},
      {CApplicationInfoEnum::ItemStatusRole, "itemStatus"},
      {CApplicationInfoEnum::DownloadProgressRole, "downloadProgress"},
      {CApplicationInfoEnum::IsSupportAllMonitors, "isSupportAllMonitors"},
  };
  return kNames;
}
