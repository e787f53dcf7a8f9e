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
//  - a connect time-out and a low-speed abort on every transfer, so that a
//    stalled server cannot keep a caller waiting for ever;
//  - one process-wide share of connections and DNS answers, so fetches from
//    one server reuse their connections.
//
// Thread: performCurlTransfer may be called from any thread at the same time.
// CurlGlobal must be constructed once in main, before any other thread runs.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class CurlGlobal {
 public:
  // curl_global_init; on failure transfers still try (libcurl then inits
  // lazily) and the failure is logged.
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
};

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

  // Called on the transfer's thread with the announced total (0 or less while
  // unknown) and the bytes received so far; returning false aborts the
  // transfer (the result then has aborted set).
  std::function<bool(int64_t total, int64_t received)> progress;
};

struct CurlTransferResult {
  bool handleCreated = false;  // false: curl_easy_init failed, nothing was sent
  int curlCode = -1;           // CURLcode of curl_easy_perform (0: completed)
  QString curlError;           // libcurl's text for the code, with its detail
  bool statusRead = false;     // the HTTP status could be read
  long httpStatus = 0;         // 0 until a response arrived
  bool aborted = false;        // the progress function asked to stop
  QByteArray body;             // every byte received

  bool completed() const { return handleCreated && curlCode == 0; }
  // Completed with the status 200: the only answer that counts as the document.
  bool ok() const { return completed() && statusRead && httpStatus == 200; }
};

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
