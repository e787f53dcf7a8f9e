#include "analytics/CGoogleAnalyticsManager.h"

CGoogleAnalyticsManager::CGoogleAnalyticsManager() = default;

CGoogleAnalyticsManager::~CGoogleAnalyticsManager() = default;

void CGoogleAnalyticsManager::postEvent(const int&, const QVariantList&) {}
