#pragma once
// The connected monitors as a QML list model: one row per monitor of the last
// finished discovery, read from the monitor manager. Main thread only; the
// model resets whenever the manager reports a new list.

#include <QAbstractListModel>
#include <memory>

class CMonitorManager;
class CMonitorListModelPrivate;

class CMonitorListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit CMonitorListModel(std::shared_ptr<CMonitorManager> manager, QObject* parent = nullptr);
  ~CMonitorListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  friend class CMonitorListModelPrivate;
  std::unique_ptr<CMonitorListModelPrivate> d;
};
