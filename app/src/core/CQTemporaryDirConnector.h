#pragma once
// One temporary folder (QTemporaryDir, Qt's default template), created on
// construction and, unless auto-remove is switched off, deleted with the
// connector, or when the process ends normally if the connector lives on
// until then (the modules' connectors do). Any thread, one at a time.

#include <QString>
#include <QTemporaryDir>

class CQTemporaryDirConnector {
 public:
  CQTemporaryDirConnector();
  virtual ~CQTemporaryDirConnector();
  CQTemporaryDirConnector(const CQTemporaryDirConnector&) = delete;
  CQTemporaryDirConnector& operator=(const CQTemporaryDirConnector&) = delete;

  virtual bool isValid();
  virtual void setAutoRemove(bool autoRemove);
  virtual bool autoRemove();
  virtual QString path();

 private:
  QTemporaryDir dir_;
};
