#include "applications/CDownloadTask.h"

#include <QDebug>

#include <openssl/evp.h>

#include <memory>

#include "net/CurlTransfer.h"

namespace {

const int kCurlCouldNotResolveHost = 6;

// SHA-256 in lower-case hex, made block by block as the body arrives.
// OpenSSL's, since installers are large and its implementation uses the
// processor's SHA instructions.
class Sha256 {
 public:
  Sha256() : context_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
    ok_ = context_ && EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) == 1;
  }
  void add(const char* data, size_t size) {
    ok_ = ok_ && EVP_DigestUpdate(context_.get(), data, size) == 1;
  }
  // "" when the digest could not be made.
  QString hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ok_ || EVP_DigestFinal_ex(context_.get(), digest, &length) != 1) return QString();
    ok_ = false;
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(length)).toHex());
  }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
  bool ok_ = false;
};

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

bool CDownloadTask::storeBody(const QString& sha256) {
  if (!file_) return false;
  if (!expectedSha256_.isEmpty()) {
    if (sha256 != expectedSha256_) {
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
  bool success = false;
  // Whatever goes wrong (memory, say), the task ends and reports: its
  // owner waits for that, and an exception must not leave the pool thread.
  bool thrown = false;
  try {
    success = transfer();
  } catch (const std::exception& error) {
    thrown = true;
    qWarning() << "[ CDownloadTask::runTask ]" << "Download failed:" << error.what() << url_;
  } catch (...) {
    thrown = true;
    qWarning() << "[ CDownloadTask::runTask ]" << "Download failed:" << url_;
  }
  if (thrown && file_ && file_->isOpen()) file_->resize(0);
  buffer_.clear();
  buffer_.squeeze();
  finished_ = true;
  if (file_ && file_->isOpen()) file_->close();
  emit finished(success, file_, index_);
}

bool CDownloadTask::transfer() {
  buffer_.clear();
  bool success = false;

  CurlTransferRequest request;
  request.url = url_.toUtf8();
  // Installers are large and held whole: their own cap, no bound on the
  // whole time (the low-speed guard and the stop request end them).
  request.maxBodyBytes = kCurlInstallerBodyLimit;
  request.limits.totalTimeSeconds = 0;
  Sha256 digest;
  if (!expectedSha256_.isEmpty()) {
    request.onBlock = [&digest](const char* data, size_t size) { digest.add(data, size); };
  }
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
    // Also a body over its cap, or one that memory could not hold.
    qWarning() << "[ CDownloadTask::runTask ]" << result.curlError << url_;
  } else if (!result.statusRead) {
    qWarning() << "[ CDownloadTask::runTask ]" << "Fail to get info response:"
               << result.curlError;
  } else if (result.httpStatus != 200) {
    qWarning() << "[ CDownloadTask::runTask ]" << "Response code not match:"
               << static_cast<int>(result.httpStatus);
  } else {
    buffer_ = std::move(result.body);
    success = storeBody(expectedSha256_.isEmpty() ? QString() : digest.hex());
  }
  return success;
}
