#include "status/CSystemStatusModule.h"

#include <utility>

CSystemStatusModule::CSystemStatusModule(QObject* parent) : QObject(parent) {}

CSystemStatusModule::~CSystemStatusModule() = default;

void CSystemStatusModule::setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule) {
  monitorModule_ = std::move(monitorModule);
}

void CSystemStatusModule::initialize() {}

void CSystemStatusModule::triggerStatus(int, int, bool) {}

bool CSystemStatusModule::showLoadingMask() const { return false; }

bool CSystemStatusModule::showNetworkDisconnect() const { return false; }
