#pragma once
// The catalogue as a QML list model: one row per application.
// Main thread only.

#include <QAbstractListModel>

class CApplicationListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit CApplicationListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
};
