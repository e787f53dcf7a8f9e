#pragma once
// The one libcurl transfer helper of Tavimo. Every HTTPS transfer of the
// program (catalogue documents, icons, installer downloads, the self update,
// analytics posts) goes through performCurlTransfer, so that the transport
// rules live in one place:
//  - HTTPS only, also for redirects (when a caller follows them at all);
//  - TLS peer and host-name verification always on;
//  - the system's trusted CAs plus, when TAVIMO_EXTRA_CA names a PEM file,
//    the certificates in that file (libcurl and Qt ignore the usual CA
//    variables);
//  - a connect time-out and a low-speed abort on every transfer, and a bound
//    on the whole transfer's time unless the caller lifts it (installer
//    downloads), so that neither a stalled nor a trickling server can keep a
//    caller waiting for ever;
//  - a cap on every body (CurlTransferRequest::maxBodyBytes): an announced
//    length over it fails the transfer before any byte is kept, a body that
//    grows past it fails it as soon as it does;
//  - no exception ever leaves a libcurl callback: a callback that throws (or
//    memory that runs out for the body) fails the transfer;
//  - one process-wide share of connections and DNS answers, so fetches from
//    one server reuse their connections.
//
// Thread: performCurlTransfer may be called from any thread at the same time.
// CurlGlobal is constructed once in main; its end releases libcurl's globals.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class CurlGlobal {
 public:
  // Nothing yet: the first transfer loads and initialises libcurl (a failed
  // curl_global_init is logged, and transfers still try).
  CurlGlobal();
  // Releases the share and calls curl_global_cleanup.
  ~CurlGlobal();
  CurlGlobal(const CurlGlobal&) = delete;
  CurlGlobal& operator=(const CurlGlobal&) = delete;
};

// Time limits of a transfer, in seconds. A value of 0 switches that limit off.
struct CurlTimeLimits {
  long connectTimeoutSeconds = 15;
  long lowSpeedLimitBytesPerSecond = 1;  // abort below this rate...
  long lowSpeedTimeSeconds = 60;         // ...kept for this long
  // The whole transfer, connection included: documents, icons and posts are
  // small, so a server that trickles a few bytes a second ends here. Installer
  // downloads switch it off (they stop on request instead).
  long totalTimeSeconds = 30;
};

// Body caps by kind: documents, icons and answers are small; an installer may
// be large but is held in memory whole (CDownloadTask).
constexpr int64_t kCurlDocumentBodyLimit = int64_t(4) * 1024 * 1024;
constexpr int64_t kCurlInstallerBodyLimit = int64_t(1) << 30;

// The limits new requests start with. Process-wide; tests shorten them.
CurlTimeLimits defaultCurlTimeLimits();
void setDefaultCurlTimeLimits(const CurlTimeLimits& limits);

struct CurlTransferRequest {
  enum class Method { Get, Post };

  QByteArray url;  // UTF-8
  Method method = Method::Get;
  QByteArray postBody;          // sent as is for Post
  QList<QByteArray> headers;    // "Name: value" lines
  bool followRedirects = false; // redirects stay on https
  bool httpsDefaultScheme = false;  // a URL without a scheme is taken as https
  CurlTimeLimits limits = defaultCurlTimeLimits();
  // The most body bytes kept; more (or an announced length over it) fails the
  // transfer with bodyLimitExceeded. The buffer is reserved from an announced
  // length within the cap, so a large body never grows by copying.
  int64_t maxBodyBytes = kCurlDocumentBodyLimit;
  // libcurl's receive buffer, in bytes (0: libcurl's default of 16 KiB). A
  // large body arrives in fewer, larger blocks with a larger one.
  long receiveBufferBytes = 0;

  // Called on the transfer's thread with the announced total (0 or less while
  // unknown) and the bytes received so far; returning false aborts the
  // transfer (the result then has aborted set).
  std::function<bool(int64_t total, int64_t received)> progress;
  // Called on the transfer's thread with every block as it is kept, before
  // the next one arrives (a digest of the body is made this way while the
  // network delivers it).
  std::function<void(const char* data, size_t size)> onBlock;
};

struct CurlTransferResult {
  bool handleCreated = false;  // false: curl_easy_init failed, nothing was sent
  int curlCode = -1;           // CURLcode of curl_easy_perform (0: completed)
  QString curlError;           // libcurl's text for the code, with its detail
  bool statusRead = false;     // the HTTP status could be read
  long httpStatus = 0;         // 0 until a response arrived
  bool aborted = false;        // the progress function asked to stop
  bool bodyLimitExceeded = false;  // the body or its announced length passed the cap
  bool callbackFailed = false;     // a callback threw or memory ran out for the body
  QByteArray body;             // every byte kept (empty when the cap refused it)

  bool completed() const { return handleCreated && curlCode == 0; }
  // Completed with the status 200: the only answer that counts as the document.
  bool ok() const { return completed() && statusRead && httpStatus == 200; }
};

// True: every running transfer aborts at its next progress report (libcurl
// makes one at least every second) and every new one at once, with aborted
// set in its result. The program sets it as it quits. Any thread.
void setAllCurlTransfersAborted(bool aborted);

// Performs one synchronous transfer. Never throws; every failure is in the
// result (nothing is logged here: callers log with their own prefix).
CurlTransferResult performCurlTransfer(const CurlTransferRequest& request);

// The extra CA file named by TAVIMO_EXTRA_CA, or "" when unset.
QString extraCaFile();

// Adds the TAVIMO_EXTRA_CA certificates to Qt's default SSL configuration (for
// images and video loaded by QML). Main thread, after the application object
// exists. Returns false (and logs) when the file is set but holds no
// certificate; true when done or when nothing is set.
bool installExtraCaForQt();
