#pragma once
// Posts usage events (CGoogleAnalyticsEnum::EventType) in the background,
// one JSON body per event, one post at a time on its own pool. Arguments:
// types 0 to 3 an application's name and version; 4 to 6 none; 7 a list of
// model names. postEvent may be called from any thread; a failed post is
// lost and nothing is stored.

#include <QVariantList>

#include <memory>

class CJsonObject;
class CThreadPoolManager;
class CGoogleAnalyticsTaskFactory;
class CQRandomGeneratorConnector;
class CQDateTimeConnector;
class CQApplicationConnector;
class CQOperatingSystemVersionConnector;
class CGoogleAnalyticsManagerPrivate;

class CGoogleAnalyticsManager {
 public:
  CGoogleAnalyticsManager(std::shared_ptr<CJsonObject> json,
                          std::shared_ptr<CThreadPoolManager> taskOwner,
                          std::shared_ptr<CGoogleAnalyticsTaskFactory> taskFactory,
                          std::shared_ptr<CQRandomGeneratorConnector> random,
                          std::shared_ptr<CQDateTimeConnector> dateTime,
                          std::shared_ptr<CQApplicationConnector> application,
                          std::shared_ptr<CQOperatingSystemVersionConnector> operatingSystem);
  virtual ~CGoogleAnalyticsManager();
  CGoogleAnalyticsManager(const CGoogleAnalyticsManager&) = delete;
  CGoogleAnalyticsManager& operator=(const CGoogleAnalyticsManager&) = delete;

  // An unknown type logs "Invalid type:" and posts nothing.
  virtual void postEvent(const int& kType, const QVariantList& kArguments);

 protected:
  // For test doubles: a manager that posts nothing.
  CGoogleAnalyticsManager();

 private:
  std::unique_ptr<CGoogleAnalyticsManagerPrivate> d_;
};
