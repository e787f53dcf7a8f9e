#pragma once
// One file (QFile). Reports only what QFile reports; logs nothing.
// One thread at a time; the file is closed on destruction.

#include <QByteArray>
#include <QFile>
#include <QString>

class CQFileConnector {
 public:
  CQFileConnector();
  virtual ~CQFileConnector();
  CQFileConnector(const CQFileConnector&) = delete;
  CQFileConnector& operator=(const CQFileConnector&) = delete;

  virtual bool openWriteOnly();  // truncates, as QFile's write-only mode does
  virtual bool openReadOnly();
  virtual bool isOpen();
  virtual qint64 write(const QByteArray& data);
  virtual qint64 write(const char* data, qint64 length);
  virtual void close();
  virtual bool flush();
  // Whether a file exists at `path`, whatever file name is set.
  virtual bool exists(const QString& path);
  virtual void setFileName(const QString& name);
  virtual QString fileName();
  virtual bool remove();
  virtual bool resize(qint64 size);
  virtual QByteArray readAll();

 private:
  QFile file_;
};
