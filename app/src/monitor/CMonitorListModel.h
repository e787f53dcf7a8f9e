#pragma once
// The connected monitors as a QML list model. Main thread only.

#include <QAbstractListModel>

class CMonitorListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit CMonitorListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
};
