#include "net/CurlTransfer.h"

#include <QDebug>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <curl/curl.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

namespace {

std::once_flag g_initOnce;

void initOnce() {
  std::call_once(g_initOnce, [] {
    const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
      qWarning() << "[ CurlGlobal::CurlGlobal ] curl_global_init failed:"
                 << curl_easy_strerror(code);
    }
  });
}

// The process-wide share: connections and DNS answers. libcurl
// asks for a lock per data kind; one mutex per kind keeps them independent.
class Share {
 public:
  Share() {
    handle_ = curl_share_init();
    if (!handle_) return;
    curl_share_setopt(handle_, CURLSHOPT_LOCKFUNC, &Share::lock);
    curl_share_setopt(handle_, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
    curl_share_setopt(handle_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    // TLS sessions are not shared: with OpenSSL a cached session's
    // certificate stack is freed on one thread while another resumes it
    // (ThreadSanitizer shows the race). Kept connections make it unneeded.
  }
  ~Share() {
    if (handle_) curl_share_cleanup(handle_);
  }
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;
  CURLSH* handle() const { return handle_; }

 private:
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Share*>(user)->mutexFor(data).lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<Share*>(user)->mutexFor(data).unlock();
  }
  std::mutex& mutexFor(curl_lock_data data) {
    const auto index = static_cast<size_t>(data);
    return index < mutexes_.size() ? mutexes_[index] : mutexes_[0];
  }

  CURLSH* handle_ = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST + 1> mutexes_;
};

// Made on first use and released only by CurlGlobal: a static destructor
// would run after main's curl_global_cleanup, while transfers may still end.
std::mutex g_shareMutex;
Share* g_share = nullptr;
std::atomic<bool> g_shareClosed{false};

CURLSH* share() {
  if (g_shareClosed.load(std::memory_order_acquire)) return nullptr;
  std::lock_guard<std::mutex> lock(g_shareMutex);
  if (!g_share) g_share = new Share();
  return g_share->handle();
}

std::mutex g_limitsMutex;
CurlTimeLimits g_limits;

// Transfers under way: a pool thread may still be inside libcurl when main
// returns (a stopped download ends at its next progress report).
std::atomic<int> g_running{0};

struct RunningTransfer {
  RunningTransfer() { g_running.fetch_add(1, std::memory_order_acq_rel); }
  ~RunningTransfer() { g_running.fetch_sub(1, std::memory_order_acq_rel); }
  RunningTransfer(const RunningTransfer&) = delete;
  RunningTransfer& operator=(const RunningTransfer&) = delete;
};

// Set as the program quits: no transfer may keep it waiting.
std::atomic<bool> g_abortAll{false};

struct TransferState {
  const CurlTransferRequest* request = nullptr;
  CurlTransferResult* result = nullptr;
  CURL* curl = nullptr;
  bool sizeChecked = false;  // the announced length was looked at
  QString failure;           // why a callback failed the transfer
};

// A body of many MiB is touched page by page as it arrives; on Linux, huge
// pages make that a few hundred faults instead of tens of thousands. Only a
// hint: nothing depends on it being taken.
void adviseLargeBuffer(char* data, qsizetype size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHuge = uintptr_t(2) * 1024 * 1024;
  if (size < static_cast<qsizetype>(4 * kHuge)) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + static_cast<uintptr_t>(size)) &
                        ~(kHuge - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

// Returning anything but `bytes` makes libcurl end the transfer with
// CURLE_WRITE_ERROR; the reason is kept in the state.
size_t refuseBody(TransferState* state, bool overLimit, const QString& why) {
  CurlTransferResult* result = state->result;
  result->bodyLimitExceeded = result->bodyLimitExceeded || overLimit;
  result->callbackFailed = result->callbackFailed || !overLimit;
  if (state->failure.isEmpty()) state->failure = why;
  result->body.clear();
  result->body.squeeze();
  return 0;
}

QString overLimitText(int64_t limit) {
  return QStringLiteral("Body over its limit of %1 bytes").arg(limit);
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<TransferState*>(user);
  const size_t bytes = size * count;
  const int64_t limit = state->request->maxBodyBytes;
  try {
    QByteArray& body = state->result->body;
    if (!state->sizeChecked) {
      state->sizeChecked = true;
      curl_off_t announced = -1;
      if (curl_easy_getinfo(state->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) !=
          CURLE_OK) {
        announced = -1;
      }
      if (announced > limit) return refuseBody(state, true, overLimitText(limit));
      if (announced > 0 && announced > body.capacity()) {
        body.reserve(static_cast<qsizetype>(announced));
        adviseLargeBuffer(body.data(), body.capacity());
      }
    }
    if (static_cast<int64_t>(body.size()) + static_cast<int64_t>(bytes) > limit) {
      return refuseBody(state, true, overLimitText(limit));
    }
    body.append(data, static_cast<qsizetype>(bytes));
    if (state->request->onBlock) state->request->onBlock(data, bytes);
    return bytes;
  } catch (const std::bad_alloc&) {
    return refuseBody(state, false, QStringLiteral("Out of memory for the body"));
  } catch (...) {
    return refuseBody(state, false, QStringLiteral("Body handler failed"));
  }
}

int progressFunction(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto* state = static_cast<TransferState*>(user);
  if (g_abortAll.load(std::memory_order_acquire)) {
    state->result->aborted = true;
    return 1;
  }
  if (!state->request->progress) return 0;
  try {
    if (state->request->progress(static_cast<int64_t>(total), static_cast<int64_t>(received))) {
      return 0;
    }
    state->result->aborted = true;
  } catch (...) {
    state->result->callbackFailed = true;
    if (state->failure.isEmpty()) state->failure = QStringLiteral("Progress handler failed");
  }
  return 1;
}

// RAII for the easy handle and the header list.
struct EasyHandle {
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  ~EasyHandle() {
    if (curl) curl_easy_cleanup(curl);
    if (headers) curl_slist_free_all(headers);
  }
};

}  // namespace

// libcurl is loaded and initialised by the first transfer (CurlLibrary.cpp),
// not at the start: its initialisation is thread-safe in the libcurl we use
// (7.84 and later) and initOnce serialises ours.
CurlGlobal::CurlGlobal() = default;

CurlGlobal::~CurlGlobal() {
  g_shareClosed.store(true, std::memory_order_release);
  const int running = g_running.load(std::memory_order_acquire);
  if (running > 0) {
    // Freeing the share or libcurl's globals under a running transfer would
    // crash it; the process is ending, so leave them to the system.
    qWarning() << "[ CurlGlobal::~CurlGlobal ] Transfers still running at exit:" << running;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(g_shareMutex);
    delete g_share;
    g_share = nullptr;
  }
  curl_global_cleanup();
}

CurlTimeLimits defaultCurlTimeLimits() {
  std::lock_guard<std::mutex> lock(g_limitsMutex);
  return g_limits;
}

void setDefaultCurlTimeLimits(const CurlTimeLimits& limits) {
  std::lock_guard<std::mutex> lock(g_limitsMutex);
  g_limits = limits;
}

QString extraCaFile() {
  const char* value = std::getenv("TAVIMO_EXTRA_CA");
  return value ? QString::fromLocal8Bit(value) : QString();
}

void setAllCurlTransfersAborted(bool aborted) {
  g_abortAll.store(aborted, std::memory_order_release);
}

CurlTransferResult performCurlTransfer(const CurlTransferRequest& request) {
  initOnce();
  const RunningTransfer running;  // outlives the easy handle's clean-up
  CurlTransferResult result;
  if (g_abortAll.load(std::memory_order_acquire)) {
    result.aborted = true;
    return result;
  }
  EasyHandle easy;
  if (!easy.curl) return result;
  result.handleCreated = true;

  TransferState state;
  state.request = &request;
  state.result = &result;
  state.curl = easy.curl;
  std::array<char, CURL_ERROR_SIZE> errorBuffer{};
  CURL* curl = easy.curl;

  curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer.data());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs on pool threads

  // Transport rules that no caller may relax.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  const QByteArray extraCa = extraCaFile().toLocal8Bit();
  if (!extraCa.isEmpty()) {
    // The CA path (the system's hashed store) stays in use beside this file.
    curl_easy_setopt(curl, CURLOPT_CAINFO, extraCa.constData());
  }
  if (CURLSH* sh = share()) curl_easy_setopt(curl, CURLOPT_SHARE, sh);

  if (request.httpsDefaultScheme) curl_easy_setopt(curl, CURLOPT_DEFAULT_PROTOCOL, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  if (request.followRedirects) curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);

  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.limits.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, request.limits.lowSpeedLimitBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request.limits.lowSpeedTimeSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.limits.totalTimeSeconds);
  if (request.receiveBufferBytes > 0) {
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, request.receiveBufferBytes);
  }
  // libcurl refuses an announced length over the cap before the body; the
  // write function holds the cap when no length is announced.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(std::max<int64_t>(request.maxBodyBytes, 0)));

  // Always on: the progress report is where a quit aborts the transfer.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progressFunction);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);

  if (request.method == CurlTransferRequest::Method::Post) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.postBody.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.postBody.constData());
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  for (const QByteArray& header : request.headers) {
    curl_slist* extended = curl_slist_append(easy.headers, header.constData());
    if (extended) easy.headers = extended;
  }
  if (easy.headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, easy.headers);

  const CURLcode code = curl_easy_perform(curl);
  result.curlCode = static_cast<int>(code);
  if (code == CURLE_FILESIZE_EXCEEDED) {
    result.bodyLimitExceeded = true;
    if (state.failure.isEmpty()) state.failure = overLimitText(request.maxBodyBytes);
  }
  if (code != CURLE_OK) {
    result.curlError = QString::fromUtf8(curl_easy_strerror(code));
    if (!state.failure.isEmpty()) {
      result.curlError += QStringLiteral(": ") + state.failure;
    } else if (errorBuffer[0] != '\0') {
      result.curlError += QStringLiteral(": ") + QString::fromLocal8Bit(errorBuffer.data());
    }
    if (result.bodyLimitExceeded || result.callbackFailed) {
      result.body.clear();
      result.body.squeeze();
    }
  }
  long status = 0;
  if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
    result.statusRead = true;
    result.httpStatus = status;
  }
  return result;
}

bool installExtraCaForQt() {
  const QString path = extraCaFile();
  if (path.isEmpty()) return true;
  const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path, QSsl::Pem);
  if (certificates.isEmpty()) {
    qWarning() << "[ installExtraCaForQt ] No certificate in TAVIMO_EXTRA_CA file:" << path;
    return false;
  }
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.addCaCertificates(certificates);
  QSslConfiguration::setDefaultConfiguration(configuration);
  return true;
}
