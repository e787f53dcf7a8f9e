#include "applications/CDownloadTask.h"

#include <QCryptographicHash>
#include <QDebug>

#include "net/CurlTransfer.h"

namespace {
const int kCurlCouldNotResolveHost = 6;
}

CDownloadTask::CDownloadTask(const QString& url, std::shared_ptr<CQFileConnector> file, int index,
                             const QString& expectedSha256)
    : CHyperThreadTask(nullptr),
      url_(url),
      file_(std::move(file)),
      index_(index),
      stopRequested_(stopRequestedFlag()),
      expectedSha256_(expectedSha256.trimmed().toLower()) {}

CDownloadTask::~CDownloadTask() {
  if (file_ && file_->isOpen()) file_->close();
}

double CDownloadTask::getProgress() { return progress_.load(); }
int CDownloadTask::getIndex() { return index_; }
bool CDownloadTask::isFinished() { return finished_.load(); }

bool CDownloadTask::storeBody() {
  if (!file_) return false;
  if (!expectedSha256_.isEmpty()) {
    const QByteArray digest =
        QCryptographicHash::hash(buffer_, QCryptographicHash::Sha256).toHex();
    if (QString::fromLatin1(digest) != expectedSha256_) {
      qWarning() << "[ CDownloadTask::runTask ]" << "Installer digest does not match:" << url_;
      return false;
    }
  }
  const qint64 written = file_->write(buffer_);
  if (written != buffer_.size() || !file_->flush()) {
    qWarning() << "[ CDownloadTask::runTask ]" << "Cannot write download file:"
               << file_->fileName() << written << "of" << buffer_.size();
    file_->resize(0);
    return false;
  }
  return true;
}

void CDownloadTask::runTask() {
  buffer_.clear();
  bool success = false;

  CurlTransferRequest request;
  request.url = url_.toUtf8();
  const std::atomic<bool>* stop = stopRequested_;
  std::atomic<double>* progress = &progress_;
  // Every report looks at the stop request, also before the size is known,
  // so that quitting never waits for a transfer.
  request.progress = [stop, progress](int64_t total, int64_t received) {
    if (!stop || stop->load()) return false;
    if (total > 0) progress->store(static_cast<double>(received) / static_cast<double>(total));
    return true;
  };

  CurlTransferResult result = performCurlTransfer(request);
  if (!result.handleCreated) {
    qWarning() << "[ CDownloadTask::runTask ]" << "No curl object implementation";
  } else if (result.aborted) {
    qWarning() << "[ CDownloadTask::runTask ]" << "Download stopped:" << url_;
  } else if (result.curlCode == kCurlCouldNotResolveHost) {
    qWarning() << "[ CDownloadTask::runTask ]" << "Failed to connect internet:"
               << result.curlError << url_;
  } else if (result.curlCode != 0) {
    qWarning() << "[ CDownloadTask::runTask ]" << result.curlError << url_;
  } else if (!result.statusRead) {
    qWarning() << "[ CDownloadTask::runTask ]" << "Fail to get info response:"
               << result.curlError;
  } else if (result.httpStatus != 200) {
    qWarning() << "[ CDownloadTask::runTask ]" << "Response code not match:"
               << static_cast<int>(result.httpStatus);
  } else {
    buffer_ = std::move(result.body);
    success = storeBody();
  }
  result.body.clear();

  buffer_.clear();
  buffer_.squeeze();
  finished_ = true;
  if (file_ && file_->isOpen()) file_->close();
  emit finished(success, file_, index_);
}
