#include "core/CModuleFactory.h"

#include <QDebug>

#include <functional>
#include <vector>

CModuleRealFactory& CModuleRealFactory::instance() {
  static CModuleRealFactory factory;
  return factory;
}

CModuleFactory& CModuleFactory::instance() {
  static CModuleFactory registry;
  return registry;
}

const QStringList& CModuleFactory::keys() {
  static const QStringList kKeys = {
      QStringLiteral("class CApplicationModule"),  QStringLiteral("class CMonitorModule"),
      QStringLiteral("class CSystemEventManager"), QStringLiteral("class CRemoteDataModule"),
      QStringLiteral("class CLocalDataManager"),   QStringLiteral("class CSoftwareUpdateModule"),
      QStringLiteral("class CConfigModule"),       QStringLiteral("class CSystemStatusModule"),
      QStringLiteral("class CGoogleAnalyticsManager"),
  };
  return kKeys;
}

CModuleFactory::Registry CModuleFactory::build(const CModuleRealFactory& factory) {
  // In the order of keys().
  const std::vector<std::function<std::shared_ptr<void>()>> builders = {
      [&] { return std::shared_ptr<void>(factory.createApplicationModule()); },
      [&] { return std::shared_ptr<void>(factory.createMonitorModule()); },
      [&] { return std::shared_ptr<void>(factory.createSystemEventManager()); },
      [&] { return std::shared_ptr<void>(factory.createRemoteDataModule()); },
      [&] { return std::shared_ptr<void>(factory.createLocalDataManager()); },
      [&] { return std::shared_ptr<void>(factory.createSoftwareUpdateModule()); },
      [&] { return std::shared_ptr<void>(factory.createConfigModule()); },
      [&] { return std::shared_ptr<void>(factory.createSystemStatusModule()); },
      [&] { return std::shared_ptr<void>(factory.createGoogleAnalyticsManager()); },
  };
  Registry registry;
  const QStringList& names = keys();
  for (size_t i = 0; i < builders.size(); ++i) {
    registry[names.at(static_cast<int>(i))] = builders[i]();
  }
  return registry;
}

std::shared_ptr<void> CModuleFactory::get(const QString& key) {
  static const Registry registry = build(CModuleRealFactory::instance());
  const auto found = registry.find(key);
  if (found == registry.end()) {
    qWarning() << "[" << "CModuleFactory::get" << "]" << "No find object";
    return {};
  }
  return found->second;
}
