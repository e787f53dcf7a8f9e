#pragma once
// The catalogue as a QML list model: one row per application of the
// application manager, with the ten roles of CApplicationInfoEnum. A changed
// record gives one dataChanged for its row; a rebuilt catalogue gives a model
// reset. Main thread only.

#include <QAbstractListModel>

#include <memory>

class CApplicationManager;
class CApplicationListModelPrivate;

class CApplicationListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit CApplicationListModel(std::shared_ptr<CApplicationManager> manager,
                                 QObject* parent = nullptr);
  ~CApplicationListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  friend class CApplicationListModelPrivate;
  std::unique_ptr<CApplicationListModelPrivate> d;
};
