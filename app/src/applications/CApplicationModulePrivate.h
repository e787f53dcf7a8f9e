#pragma once
// Private part of CApplicationModule (a QObject for its slot).

#include <QObject>

#include <memory>

class CApplicationModule;
class CApplicationManager;
class CApplicationListModel;

class CApplicationModulePrivate : public QObject {
  Q_OBJECT

 public:
  CApplicationModulePrivate(std::shared_ptr<CApplicationManager> manager,
                            std::shared_ptr<CApplicationListModel> model, CApplicationModule* owner)
      : applicationManager(std::move(manager)), listModel(std::move(model)), q(owner) {}

  std::shared_ptr<CApplicationManager> applicationManager;
  std::shared_ptr<CApplicationListModel> listModel;
  CApplicationModule* q;

 public slots:
  void handleApplicationDownloadFailed();
};
