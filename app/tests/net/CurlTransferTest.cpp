/*
 * Runs performCurlTransfer() against a real local HTTPS server and checks how each transfer ends:
 * the curl code, the HTTP status, the body and the flags for a cap, an abort or a throwing
 * callback. The shared fixture starts one server per test, makes its CA trusted and turns a path
 * into a full URL. A test that needs misbehaviour calls setFaults() before its request, and the
 * server's request log shows what reached it. The TAVIMO_EXTRA_CA variable and the abort switch
 * for all transfers belong to the whole process, so whatever one test leaves in them reaches the
 * next.
 */
#include "net/CurlTransfer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QTemporaryFile>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <chrono>
#include <thread>
#include <vector>

#include "CatalogueServerProcess.h"

namespace {

const char* kListPath = "/official/windows/applicationList.json";

class CurlTransferTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs against a server
  // that is not there. The CA is new with each server, which is why it can only be trusted after
  // start().
  void SetUp() override {
    ASSERT_TRUE(server_.start());
    server_.trustCa();
  }
  // The request is taken by value: setting the URL leaves the caller's copy alone, so one request
  // can be used for several calls.
  CurlTransferResult get(const QString& path, CurlTransferRequest request = {}) {
    request.url = (server_.url() + path).toUtf8();
    return performCurlTransfer(request);
  }
  CatalogueServerProcess server_;
};

TEST_F(CurlTransferTest, FetchesDocumentOverVerifiedTls) {
  const CurlTransferResult result = get(kListPath);
  ASSERT_TRUE(result.ok()) << result.curlError.toStdString();
  EXPECT_EQ(result.httpStatus, 200);
  const QJsonObject list = QJsonDocument::fromJson(result.body).object();
  EXPECT_TRUE(list.value("applicationList").isArray());
}

// Keeps two questions apart: completed() says that an HTTP answer arrived in full, ok() also asks
// for a good status. The body of the error page stays readable for the caller.
TEST_F(CurlTransferTest, ErrorStatusCompletesButIsNotOk) {
  const CurlTransferResult result = get("/official/windows/Missing/applicationInfo.json");
  EXPECT_TRUE(result.completed());
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.httpStatus, 404);
  EXPECT_TRUE(result.body.contains("<html>"));
}

TEST_F(CurlTransferTest, UntrustedCaIsRefused) {
  // Undoes the trustCa() of SetUp(). Server and certificate stay the same, so the missing CA is
  // the only reason left for a failure.
  qunsetenv("TAVIMO_EXTRA_CA");
  const CurlTransferResult result = get(kListPath);
  EXPECT_EQ(result.curlCode, CURLE_PEER_FAILED_VERIFICATION) << result.curlError.toStdString();
  EXPECT_FALSE(result.ok());
}

TEST_F(CurlTransferTest, CertificateForAnotherHostIsRefused) {
  CatalogueServerProcess other;
  ASSERT_TRUE(other.start({"--cert-host", "catalogue.other.example"}));
  // Replaces the fixture's CA with the one of this second server. Without this the transfer would
  // fail for an unknown CA and prove nothing about the host name.
  other.trustCa();
  CurlTransferRequest request;
  request.url = (other.url() + kListPath).toUtf8();
  const CurlTransferResult result = performCurlTransfer(request);
  EXPECT_EQ(result.curlCode, CURLE_PEER_FAILED_VERIFICATION) << result.curlError.toStdString();
  EXPECT_TRUE(result.body.isEmpty());
}

TEST_F(CurlTransferTest, PlainHttpIsRefusedBeforeAnyRequest) {
  CurlTransferRequest request;
  request.url = QByteArray("http://127.0.0.1:") +
                server_.url().section(':', -1).toUtf8() + kListPath;
  const CurlTransferResult result = performCurlTransfer(request);
  EXPECT_EQ(result.curlCode, CURLE_UNSUPPORTED_PROTOCOL);
  EXPECT_TRUE(server_.requestedPaths().isEmpty());
}

TEST_F(CurlTransferTest, RedirectToPlainHttpIsNotFollowed) {
  server_.setFaults(QJsonObject{
      {"/moved", QJsonObject{{"status", 302},
                             {"location", "http://127.0.0.1:9/official/windows/x.json"}}}});
  CurlTransferRequest request;
  request.followRedirects = true;
  const CurlTransferResult result = get("/moved", request);
  // The code names the protocol and not a failed connection: the redirect target is turned down
  // before anything is sent to it.
  EXPECT_EQ(result.curlCode, CURLE_UNSUPPORTED_PROTOCOL) << result.curlError.toStdString();
}

TEST_F(CurlTransferTest, HttpsRedirectIsFollowedWhenAsked) {
  server_.setFaults(QJsonObject{
      {"/moved", QJsonObject{{"status", 302}, {"location", QString("{{ROOT}}") + kListPath}}}});
  CurlTransferRequest request;
  request.followRedirects = true;
  EXPECT_TRUE(get("/moved", request).ok());
  EXPECT_EQ(get("/moved").httpStatus, 302);  // not followed by default
}

TEST_F(CurlTransferTest, StalledServerIsAbortedByLowSpeedLimit) {
  server_.setFaults(QJsonObject{{kListPath, QJsonObject{{"stall", 20}}}});
  CurlTransferRequest request;
  request.limits.lowSpeedTimeSeconds = 1;
  const auto start = std::chrono::steady_clock::now();
  const CurlTransferResult result = get(kListPath, request);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.curlCode, CURLE_OPERATION_TIMEDOUT) << result.curlError.toStdString();
  // The bound is far above the one second set, to leave room for a slow machine, yet it still
  // shows that the guard ended the wait.
  EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST_F(CurlTransferTest, TricklingServerIsEndedByTheTotalTimeBound) {
  // 20 bytes a second passes the low-speed guard; the whole-transfer bound
  // ends it.
  server_.setFaults(QJsonObject{{kListPath, QJsonObject{{"trickle", 20}}}});
  CurlTransferRequest request;
  request.limits.totalTimeSeconds = 1;
  const auto start = std::chrono::steady_clock::now();
  const CurlTransferResult result = get(kListPath, request);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // libcurl reports the low-speed guard and the total time bound with this same code, so the code
  // alone does not tell them apart. Only the total bound is changed here.
  EXPECT_EQ(result.curlCode, CURLE_OPERATION_TIMEDOUT) << result.curlError.toStdString();
  EXPECT_FALSE(result.ok());
  EXPECT_LT(elapsed, std::chrono::seconds(10));
}

// One way for a body to break its cap. A cap of 0 leaves the request's default in place. The name
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct BodyCapCase {
  const char* name;
  QJsonObject fault;
  int64_t cap;
  int curlCode;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of BodyCapCase.
// Failure messages then show the case name instead of raw bytes.
void PrintTo(const BodyCapCase& c, std::ostream* os) { *os << c.name; }

class BodyCapTest : public CurlTransferTest, public ::testing::WithParamInterface<BodyCapCase> {};

TEST_P(BodyCapTest, BodyOverItsCapFailsAndKeepsNothing) {
  const BodyCapCase& c = GetParam();
  // Both paths get the fault, so the choice of path below needs no second setup.
  server_.setFaults(QJsonObject{{"/installers/*", c.fault}, {kListPath, c.fault}});
  CurlTransferRequest request;
  if (c.cap > 0) request.maxBodyBytes = c.cap;
  int64_t seen = 0;
  request.onBlock = [&seen](const char*, size_t size) { seen += static_cast<int64_t>(size); };
  // The cap itself picks the path: only the case with the installer cap fetches the installer.
  const bool installer = c.cap == kCurlInstallerBodyLimit;
  const CurlTransferResult result =
      get(installer ? "/installers/DisplayTuner/DisplayTunerSetup.exe" : kListPath, request);
  EXPECT_EQ(result.curlCode, c.curlCode) << result.curlError.toStdString();
  EXPECT_TRUE(result.bodyLimitExceeded);
  // A write callback that throws also makes a transfer fail, so the two flags must tell an
  // oversized body from a failed callback.
  EXPECT_FALSE(result.callbackFailed);
  EXPECT_TRUE(result.body.isEmpty());
  EXPECT_TRUE(result.curlError.contains("Body over its limit")) << result.curlError.toStdString();
  // A block that would go past the cap must not be handed on, so the callback never sees more
  // bytes than the cap allows.
  EXPECT_LE(seen, request.maxBodyBytes);
  if (installer) {
    EXPECT_EQ(seen, 0);  // refused on the announced length alone
  }
}

// Without a usable length the excess shows only while bytes arrive, which ends as a write error;
// an announced length is refused up front with its own code. The announced size is 5 * 1024 * 1024
// * 1024 = 5368709120 bytes. It is computed as a double because that product overflows a 32-bit
// int.
INSTANTIATE_TEST_SUITE_P(
    Cases, BodyCapTest,
    ::testing::Values(
        // A document without end, under the default cap of documents.
        BodyCapCase{"endlessDocument", QJsonObject{{"endless", true}}, 0, CURLE_WRITE_ERROR},
        BodyCapCase{"endlessUnderASmallCap", QJsonObject{{"endless", true}}, 100000,
                    CURLE_WRITE_ERROR},
        BodyCapCase{"announcedOverTheInstallerCap",
                    QJsonObject{{"announce", 5.0 * 1024 * 1024 * 1024}, {"endless", true}},
                    kCurlInstallerBodyLimit, CURLE_FILESIZE_EXCEEDED}),
    [](const ::testing::TestParamInfo<BodyCapCase>& info) { return std::string(info.param.name); });

// The cap is inclusive: a body of n bytes passes with a cap of n and fails with n - 1. The size is
// measured first, so the test does not depend on the document's length.
TEST_F(CurlTransferTest, BodyAtItsCapIsKept) {
  const int64_t size = get(kListPath).body.size();
  ASSERT_GT(size, 0);
  CurlTransferRequest request;
  request.maxBodyBytes = size;
  EXPECT_TRUE(get(kListPath, request).ok());
  request.maxBodyBytes = size - 1;
  EXPECT_TRUE(get(kListPath, request).bodyLimitExceeded);
}

// An exception must not unwind through libcurl's C frames, so it has to be caught inside the
// callback and turned into a failed transfer.
TEST_F(CurlTransferTest, ThrowingCallbackFailsTheTransferInsteadOfCrossingLibcurl) {
  CurlTransferRequest throwingBlock;
  throwingBlock.onBlock = [](const char*, size_t) { throw std::bad_alloc(); };
  CurlTransferRequest throwingProgress;
  throwingProgress.progress = [](int64_t, int64_t) -> bool { throw std::runtime_error("boom"); };
  for (const CurlTransferRequest& request : {throwingBlock, throwingProgress}) {
    const CurlTransferResult result = get("/official/windows/DisplayTuner/icon.ico", request);
    // Only "not OK" is asked for, as libcurl has different codes for a failing write callback and
    // a failing progress callback.
    EXPECT_NE(result.curlCode, CURLE_OK);
    EXPECT_TRUE(result.callbackFailed);
    EXPECT_FALSE(result.bodyLimitExceeded);
    EXPECT_FALSE(result.ok());
  }
}

TEST_F(CurlTransferTest, EveryBlockReachesTheBlockFunctionInOrder) {
  QByteArray seen;
  CurlTransferRequest request;
  request.onBlock = [&seen](const char* data, size_t size) {
    seen.append(data, static_cast<qsizetype>(size));
  };
  const CurlTransferResult result = get("/installers/DisplayTuner/DisplayTunerSetup.exe", request);
  ASSERT_TRUE(result.ok()) << result.curlError.toStdString();
  EXPECT_FALSE(seen.isEmpty());
  // The block function gets the bytes in addition to the body, not in place of it, so both copies
  // must match in content and order.
  EXPECT_EQ(seen, result.body);
}

// A peer that takes the TCP connection (the kernel accepts it into the
// backlog) and never answers the TLS handshake.
class SilentListener {
 public:
  // The port in the zeroed address is 0, so the kernel picks a free one and getsockname() reads it
  // back. If a step fails, port_ stays 0, which the test checks before it connects.
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The TCP connection succeeds at once, so this passes only because the connect timeout also covers
// the TLS handshake. No certificate is ever exchanged, hence no fixture and no CA.
TEST(CurlTransferLimitTest, SilentPeerIsAbortedByConnectTimeout) {
  SilentListener silent;
  ASSERT_GT(silent.port(), 0);
  CurlTransferRequest request;
  request.url = "https://127.0.0.1:" + QByteArray::number(silent.port()) + kListPath;
  request.limits.connectTimeoutSeconds = 1;
  const auto start = std::chrono::steady_clock::now();
  const CurlTransferResult result = performCurlTransfer(request);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.curlCode, CURLE_OPERATION_TIMEDOUT) << result.curlError.toStdString();
  EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST_F(CurlTransferTest, TruncatedBodyFails) {
  server_.setFaults(QJsonObject{{kListPath, QJsonObject{{"truncate", 10}}}});
  const CurlTransferResult result = get(kListPath);
  // Fewer bytes arrive than the server announced, and a body cut short must not pass as a whole
  // one.
  EXPECT_EQ(result.curlCode, CURLE_PARTIAL_FILE);
  EXPECT_FALSE(result.ok());
}

TEST_F(CurlTransferTest, MissingContentLengthStillDeliversWholeBody) {
  server_.setFaults(QJsonObject{{kListPath, QJsonObject{{"noContentLength", true}}}});
  const CurlTransferResult result = get(kListPath);
  ASSERT_TRUE(result.ok()) << result.curlError.toStdString();
  // With no announced length to compare against, parsing the JSON shows that the end of the body
  // was not lost.
  EXPECT_FALSE(QJsonDocument::fromJson(result.body).isNull());
}

TEST_F(CurlTransferTest, ProgressFunctionAbortsTransfer) {
  CurlTransferRequest request;
  int calls = 0;
  request.progress = [&calls](int64_t total, int64_t) {
    ++calls;
    // Returning true goes on, false aborts. While the size is unknown total is 0 and the transfer
    // continues; the first call with a real size returns false.
    return total <= 0;  // stop as soon as the size is known
  };
  const CurlTransferResult result = get("/official/windows/DisplayTuner/icon.ico", request);
  EXPECT_TRUE(result.aborted);
  EXPECT_EQ(result.curlCode, CURLE_ABORTED_BY_CALLBACK);
  EXPECT_GT(calls, 0);
}

// The quit: a transfer waiting on a server that says nothing ends at once,
// and none starts afterwards.
TEST_F(CurlTransferTest, AbortingAllEndsAStalledTransferAndRefusesNewOnes) {
  server_.setFaults(QJsonObject{{kListPath, QJsonObject{{"stall", 20}}}});
  // The delay lets get() reach the silent server first, so the switch hits a transfer that is
  // already waiting.
  std::thread quit([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    setAllCurlTransfersAborted(true);
  });
  const auto start = std::chrono::steady_clock::now();
  const CurlTransferResult stalled = get(kListPath);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Joined before the checks: destroying a thread that is still joinable would terminate the
  // program.
  quit.join();
  EXPECT_TRUE(stalled.aborted);
  EXPECT_EQ(stalled.curlCode, CURLE_ABORTED_BY_CALLBACK) << stalled.curlError.toStdString();
  EXPECT_LT(elapsed, std::chrono::seconds(10));

  const CurlTransferResult refused = get("/official/windows/DisplayTuner/icon.ico");
  // The switch stays on until it is cleared, and would refuse the transfers of later tests too.
  setAllCurlTransfersAborted(false);
  EXPECT_TRUE(refused.aborted);
  EXPECT_FALSE(refused.completed());
  EXPECT_FALSE(server_.requestedPaths().contains("/official/windows/DisplayTuner/icon.ico"));
  EXPECT_TRUE(get("/official/windows/DisplayTuner/icon.ico").ok());
}

TEST_F(CurlTransferTest, PostSendsBodyAndHeaders) {
  CurlTransferRequest request;
  request.method = CurlTransferRequest::Method::Post;
  request.postBody = R"({"client_id":"1"})";
  request.headers << "Content-Type: application/json";
  // Asks for completed() and not ok(), since the status the server gives to a POST does not matter
  // here.
  EXPECT_TRUE(get(kListPath, request).completed());
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].value("method").toString(), "POST");
}

// Eight threads make five transfers each, so all 40 must succeed. The counter is atomic because
// the threads raise it together.
TEST_F(CurlTransferTest, ParallelTransfersShareConnectionsSafely) {
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      for (int j = 0; j < 5; ++j) {
        if (get(kListPath).ok()) ++good;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 40);
}

TEST(CurlTransferQtTest, ExtraCaReachesQtDefaultConfiguration) {
  CatalogueServerProcess server;
  ASSERT_TRUE(server.start());
  server.trustCa();
  const int before = QSslConfiguration::defaultConfiguration().caCertificates().size();
  EXPECT_TRUE(installExtraCaForQt());
  // The comparison with the earlier count shows that the CA is added to the default set and does
  // not replace it.
  EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates().size(), before + 1);

  QTemporaryFile notPem;
  ASSERT_TRUE(notPem.open());
  notPem.write("no certificate here");
  // The file is read again by its name, so the text must have left this object's buffer first.
  notPem.flush();
  qputenv("TAVIMO_EXTRA_CA", notPem.fileName().toLocal8Bit());
  EXPECT_FALSE(installExtraCaForQt());
}

}  // namespace
