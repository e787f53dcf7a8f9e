#include "applications/CDownloadTask.h"

#include <QDebug>

#include <openssl/evp.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "net/CurlTransfer.h"

namespace {

const int kCurlCouldNotResolveHost = 6;
// Installers are large: libcurl's largest receive buffer means fewer, larger
// blocks to copy and hash.
const long kReceiveBufferBytes = 512 * 1024;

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

// Hashes on a thread of its own the blocks the transfer hands it (copies,
// at most kMaxQueuedBytes waiting), so that the digest is ready soon after
// the last block instead of costing the transfer its time.
class BackgroundSha256 {
 public:
  BackgroundSha256() : worker_([this] { run(); }) {}
  ~BackgroundSha256() { stop(); }
  BackgroundSha256(const BackgroundSha256&) = delete;
  BackgroundSha256& operator=(const BackgroundSha256&) = delete;

  // On the transfer's thread; may throw std::bad_alloc (the transfer then fails).
  void add(const char* data, size_t size) {
    QByteArray block(data, static_cast<qsizetype>(size));
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] { return queuedBytes_ < kMaxQueuedBytes; });
    queuedBytes_ += size;
    blocks_.push_back(std::move(block));
    work_.notify_one();
  }
  // The digest of every block added, once the worker has hashed them all.
  QString hex() {
    stop();
    return sha_.hex();
  }

 private:
  static constexpr size_t kMaxQueuedBytes = size_t(16) * 1024 * 1024;

  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return closing_ || !blocks_.empty(); });
      if (blocks_.empty()) return;  // closing, and all hashed
      QByteArray block = std::move(blocks_.front());
      blocks_.pop_front();
      lock.unlock();
      sha_.add(block.constData(), static_cast<size_t>(block.size()));
      lock.lock();
      queuedBytes_ -= static_cast<size_t>(block.size());
      room_.notify_one();
    }
  }
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    work_.notify_one();
    if (worker_.joinable()) worker_.join();
  }

  Sha256 sha_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable room_;
  std::deque<QByteArray> blocks_;
  size_t queuedBytes_ = 0;
  bool closing_ = false;
  std::thread worker_;  // last: starts once the rest exists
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
  request.receiveBufferBytes = kReceiveBufferBytes;
  std::unique_ptr<BackgroundSha256> digest;
  if (!expectedSha256_.isEmpty()) {
    digest = std::make_unique<BackgroundSha256>();
    BackgroundSha256* hasher = digest.get();
    request.onBlock = [hasher](const char* data, size_t size) { hasher->add(data, size); };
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
    success = storeBody(digest ? digest->hex() : QString());
  }
  return success;
}
