#pragma once
// Private part of CApplicationListModel (a QObject for its slots).

#include <QObject>

#include <memory>

class CApplicationListModel;
class CApplicationManager;

class CApplicationListModelPrivate : public QObject {
  Q_OBJECT

 public:
  CApplicationListModelPrivate(std::shared_ptr<CApplicationManager> manager,
                               CApplicationListModel* owner)
      : applicationManager(std::move(manager)), q(owner) {}

  std::shared_ptr<CApplicationManager> applicationManager;
  CApplicationListModel* q;

 public slots:
  void handleApplicationChanged(int kIndex);
  void handleApplicationListUpdated();
};
