#include "core/CQTimerConnector.h"

#include "core/CQTimerConnectorPrivate.h"

CQTimerConnectorPrivate::CQTimerConnectorPrivate(CQTimerConnector* owner) : owner_(owner) {
  connect(&timer, &QTimer::timeout, this, &CQTimerConnectorPrivate::handleTimeout);
}

void CQTimerConnectorPrivate::handleTimeout() { emit owner_->timeout(); }

CQTimerConnector::CQTimerConnector(QObject* parent)
    : QObject(parent), d_(std::make_unique<CQTimerConnectorPrivate>(this)) {}

CQTimerConnector::~CQTimerConnector() = default;

void CQTimerConnector::stop() { d_->timer.stop(); }
void CQTimerConnector::setSingleShot(const bool& singleShot) { d_->timer.setSingleShot(singleShot); }
void CQTimerConnector::setTimerType(Qt::TimerType type) { d_->timer.setTimerType(type); }
void CQTimerConnector::start(const int& intervalMs) { d_->timer.start(intervalMs); }
bool CQTimerConnector::isActive() { return d_->timer.isActive(); }
