#include "core/CQThreadPoolConnector.h"

#include "core/CQRunnableInterface.h"

CQThreadPoolConnector::CQThreadPoolConnector() = default;

CQThreadPoolConnector::~CQThreadPoolConnector() { pool_.waitForDone(); }

void CQThreadPoolConnector::start(const std::shared_ptr<CQRunnableInterface>& task, int priority) {
  if (task) {
    pool_.start(task->runnable(), priority);
  }
}

void CQThreadPoolConnector::setMaxThreadCount(int count) { pool_.setMaxThreadCount(count); }

int CQThreadPoolConnector::maxThreadCount() const { return pool_.maxThreadCount(); }
