#include "applications/CDownloadTask.h"

#include <QDebug>

#include <openssl/evp.h>

#include <memory>

#include "net/CurlTransfer.h"

namespace {

const int kCurlCouldNotResolveHost = 6;

// SHA-256 of the body in lower-case hex, "" when the digest cannot be made.
// OpenSSL's, since installers are large and its implementation uses the
// processor's SHA instructions.
QString sha256Hex(const QByteArray& data) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  &EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), data.constData(), static_cast<size_t>(data.size())) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
    return QString();
  }
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(length)).toHex());
}

}  // namespace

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
    if (sha256Hex(buffer_) != expectedSha256_) {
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
