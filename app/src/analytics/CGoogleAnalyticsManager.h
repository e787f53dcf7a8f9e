#pragma once
// Posts usage events (CGoogleAnalyticsEnum::EventType) in the background.
// postEvent may be called from any thread; a failed post is lost.

#include <QVariantList>

class CGoogleAnalyticsManager {
 public:
  CGoogleAnalyticsManager();
  virtual ~CGoogleAnalyticsManager();

  virtual void postEvent(const int& kType, const QVariantList& kArguments);
};
