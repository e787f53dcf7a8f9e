/*
 * Holds a copy of one monitor's properties and answers list-model roles through a hash from role
 * number to a small reader function. A lookup runs the stored function, which wraps the matching
 * field in a QVariant.
 */
#include "monitor/CMonitorInfo.h"

#include <QDebug>
#include <functional>

// The readers capture this, so the object must stay at one address; CMonitorInfo keeps it behind a
// unique_ptr and does not copy it.
class CMonitorInfoPrivate {
 public:
  explicit CMonitorInfoPrivate(const CMonitorBasicProperties& p) : properties(p) {
    using R = CMonitorInfoEnum;
    // A new role needs an entry here and a name in CMonitorListModel::roleNames, or QML cannot
    // read it.
    roleValues = {
        {R::ModelNameRole, [this] { return QVariant(properties.modelName); }},
        {R::ResolutionXRole, [this] { return QVariant(properties.resolutionX); }},
        {R::ResolutionYRole, [this] { return QVariant(properties.resolutionY); }},
        {R::VerticalFrequencyRole, [this] { return QVariant(properties.verticalFrequency); }},
        {R::SerialNumberRole, [this] { return QVariant(properties.serialNumber); }},
        {R::FirmwareVersionRole, [this] { return QVariant(properties.firmwareVersion); }},
        {R::PositionXRole, [this] { return QVariant(properties.positionX); }},
        {R::PositionYRole, [this] { return QVariant(properties.positionY); }},
    };
  }

  CMonitorBasicProperties properties;
  QHash<int, std::function<QVariant()>> roleValues;
};

CMonitorInfo::CMonitorInfo(const CMonitorBasicProperties& properties, QObject* parent)
    : QObject(parent), d(std::make_unique<CMonitorInfoPrivate>(properties)) {}

CMonitorInfo::~CMonitorInfo() = default;

QVariant CMonitorInfo::getListModelRoleValue(int role) {
  const auto it = d->roleValues.constFind(role);
  if (it == d->roleValues.constEnd()) {
    // Roles such as Qt::DisplayRole (0) have no entry and end here.
    qWarning() << "[" << "CMonitorInfo::getListModelRoleValue" << "]" << "Role:" << role
               << " not found in hash";
    return QVariant();
  }
  return it.value()();
}

const CMonitorBasicProperties& CMonitorInfo::properties() const { return d->properties; }
