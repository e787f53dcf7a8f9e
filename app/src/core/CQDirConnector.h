#pragma once
// One QDir, made from an empty path.

#include <QDir>
#include <QString>

class CQDirConnector {
 public:
  CQDirConnector();
  virtual ~CQDirConnector();

  // Creates the folder and its missing parents; false on failure.
  virtual bool mkpath(const QString& path);
  virtual void setPath(const QString& path);

 private:
  QDir dir_;
};
