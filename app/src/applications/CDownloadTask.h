#pragma once
// One installer download over verified HTTPS (the program's one libcurl
// transfer helper) into memory, then into the file it was given: the body
// is reserved from its announced length (at most the installer cap, which
// an announced length over it fails at once) and, when a SHA-256 is
// expected, hashed block by block as it arrives. It
// succeeds only for a complete 200 answer whose body was written whole and
// flushed and, when an expected SHA-256 is given, matches it; otherwise the
// file is left empty. A stop request aborts the transfer at its next
// progress report, whether or not the size is known yet.
//
// runTask runs on a pool thread and ends with `finished` there; getProgress
// and isFinished may be read from any thread meanwhile.

#include <QByteArray>
#include <QMetaType>  // std::shared_ptr<CQFileConnector> crosses threads in queued signals
#include <QString>

#include <atomic>
#include <memory>

#include "core/CHyperThreadTask.h"
#include "core/CQFileConnector.h"

class CDownloadTask : public CHyperThreadTask {
  Q_OBJECT

 public:
  // `file` is named and open for writing; it is closed when the task ends.
  CDownloadTask(const QString& url, std::shared_ptr<CQFileConnector> file, int index,
                const QString& expectedSha256 = QString());
  ~CDownloadTask() override;

  void runTask() override;
  virtual double getProgress();
  virtual int getIndex();
  virtual bool isFinished();

 signals:
  void finished(bool kSuccess, std::shared_ptr<CQFileConnector> pFile, int kIndex);

 private:
  // The transfer and the file; true when the file holds the whole body.
  bool transfer();
  // `sha256`: the body's digest, when one is expected.
  bool storeBody(const QString& sha256);

  QString url_;
  std::shared_ptr<CQFileConnector> file_;
  std::atomic<double> progress_{0.0};
  int index_;
  std::atomic<bool> finished_{false};
  const std::atomic<bool>* stopRequested_;
  QByteArray buffer_;
  QString expectedSha256_;
};

