/*
 * Adapts the monitor manager to Qt's list-model interface and stores no rows itself. Row count and
 * role values are fetched from the manager on each call, and the manager's change signal becomes a
 * model reset.
 */
#include "monitor/CMonitorListModel.h"

#include "monitor/CMonitorInfo.h"
#include "monitor/CMonitorManager.h"

// Being a QObject, it can be the receiver of the connection, which Qt drops when this object is
// destroyed.
class CMonitorListModelPrivate : public QObject {
 public:
  CMonitorListModelPrivate(CMonitorListModel* model, std::shared_ptr<CMonitorManager> m)
      : q(model), manager(std::move(m)) {}

  // Views ask for every row again after a discovery run.
  void handleMonitorListChanged() {
    q->beginResetModel();
    q->endResetModel();
  }

  CMonitorListModel* q;
  std::shared_ptr<CMonitorManager> manager;
};

CMonitorListModel::CMonitorListModel(std::shared_ptr<CMonitorManager> manager, QObject* parent)
    : QAbstractListModel(parent),
      d(std::make_unique<CMonitorListModelPrivate>(this, std::move(manager))) {
  if (d->manager) {
    // The signal comes from the discovery thread, so AutoConnection queues the slot to the thread
    // this object lives in; views must not be reset from a pool thread.
    connect(d->manager.get(), &CMonitorManager::monitorListChanged, d.get(),
            &CMonitorListModelPrivate::handleMonitorListChanged, Qt::AutoConnection);
  }
}

CMonitorListModel::~CMonitorListModel() = default;

int CMonitorListModel::rowCount(const QModelIndex& parent) const {
  // A list has no children: the tester (and tree views) ask with a valid parent.
  if (parent.isValid() || !d->manager) return 0;
  return d->manager->getMonitorCount();
}

QVariant CMonitorListModel::data(const QModelIndex& index, int role) const {
  if (!d->manager) return QVariant();
  // An invalid index has row -1, which the manager answers with a warning and an invalid QVariant.
  return d->manager->getMonitorListModelRoleValueByIndex(index.row(), role);
}

QHash<int, QByteArray> CMonitorListModel::roleNames() const {
  using R = CMonitorInfoEnum;
  // The keys must match the roles CMonitorInfo can answer.
  static const QHash<int, QByteArray> names{
      {R::ModelNameRole, QByteArrayLiteral("modelName")},
      {R::ResolutionXRole, QByteArrayLiteral("resolutionX")},
      {R::ResolutionYRole, QByteArrayLiteral("resolutionY")},
      {R::VerticalFrequencyRole, QByteArrayLiteral("verticalFrequency")},
      {R::SerialNumberRole, QByteArrayLiteral("serialNumber")},
      {R::FirmwareVersionRole, QByteArrayLiteral("firmwareVersion")},
      {R::PositionXRole, QByteArrayLiteral("positionX")},
      {R::PositionYRole, QByteArrayLiteral("positionY")},
  };
  return names;
}
