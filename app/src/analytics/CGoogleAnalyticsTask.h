#pragma once
// One analytics post: the JSON body to the collect address, on the
// analytics pool. The outcome is not examined; a failed post is lost.

#include <QByteArray>

#include <memory>

#include "core/CHyperThreadTask.h"

class CGoogleAnalyticsTask : public CHyperThreadTask {
  Q_OBJECT

 public:
  CGoogleAnalyticsTask(QByteArray body, QByteArray collectUrl);

  const QByteArray& body() const { return body_; }
  const QByteArray& collectUrl() const { return collectUrl_; }

  void runTask() override;

 private:
  QByteArray body_;
  QByteArray collectUrl_;
};

class CGoogleAnalyticsTaskFactory {
 public:
  virtual ~CGoogleAnalyticsTaskFactory() = default;
  // A new task posting `body` to the configured collect address.
  virtual std::shared_ptr<CGoogleAnalyticsTask> create(const QByteArray& body);
};

// The collect address: "https://" host "/mp/collect?measurement_id=...&
// api_secret=...". Host, measurement id and API secret are settings, read
// once from TAVIMO_ANALYTICS_HOST, TAVIMO_ANALYTICS_MEASUREMENT_ID and
// TAVIMO_ANALYTICS_API_SECRET; a missing or malformed value keeps its
// built-in default (and is logged).
QByteArray analyticsCollectUrl();
