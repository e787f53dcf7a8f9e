#include "analytics/CGoogleAnalyticsTask.h"

#include <QDebug>
#include <QRegularExpression>

#include "net/CurlTransfer.h"

namespace {

const char kDefaultHost[] = "www.google-analytics.com";
const char kDefaultMeasurementId[] = "G-R5N2HB7ZQM";
const char kDefaultApiSecret[] = "Qm7tVw2LxRb9-Kd4NpYs0e";

// The setting, when it has the form `pattern`; else the default.
QByteArray setting(const char* name, const char* pattern, const char* fallback) {
  const QByteArray value = qgetenv(name);
  if (value.isEmpty()) return fallback;
  if (!QRegularExpression(QLatin1String(pattern)).match(QString::fromLatin1(value)).hasMatch()) {
    qWarning() << "[" << "analyticsCollectUrl" << "]" << "Malformed setting ignored:" << name;
    return fallback;
  }
  return value;
}

}  // namespace

QByteArray analyticsCollectUrl() {
  static const QByteArray kUrl = [] {
    const QByteArray host = setting("TAVIMO_ANALYTICS_HOST",
                                    "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]{1,5})?$",
                                    kDefaultHost);
    const QByteArray id =
        setting("TAVIMO_ANALYTICS_MEASUREMENT_ID", "^G-[A-Z0-9]{10}$", kDefaultMeasurementId);
    const QByteArray secret =
        setting("TAVIMO_ANALYTICS_API_SECRET", "^[A-Za-z0-9_-]{22}$", kDefaultApiSecret);
    return "https://" + host + "/mp/collect?measurement_id=" + id + "&api_secret=" + secret;
  }();
  return kUrl;
}

CGoogleAnalyticsTask::CGoogleAnalyticsTask(QByteArray body, QByteArray collectUrl)
    : body_(std::move(body)), collectUrl_(std::move(collectUrl)) {}

void CGoogleAnalyticsTask::runTask() {
  CurlTransferRequest request;
  request.url = collectUrl_;
  request.method = CurlTransferRequest::Method::Post;
  request.postBody = body_;
  request.headers = {QByteArrayLiteral("Content-Type: application/json")};
  request.followRedirects = true;
  request.httpsDefaultScheme = true;
  const CurlTransferResult result = performCurlTransfer(request);
  if (!result.handleCreated) {
    qWarning() << "[" << "CGoogleAnalyticsTask::runTask" << "]" << "No curl object implementation";
  }
  // The answer is not looked at: a lost post is not retried.
}

std::shared_ptr<CGoogleAnalyticsTask> CGoogleAnalyticsTaskFactory::create(const QByteArray& body) {
  return std::make_shared<CGoogleAnalyticsTask>(body, analyticsCollectUrl());
}
