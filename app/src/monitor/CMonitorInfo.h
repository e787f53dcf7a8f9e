#pragma once
// One discovered monitor and its list-model roles. Created on the discovery
// worker, read afterwards only through direct calls (read-only, so any thread).

#include <QHash>
#include <QObject>
#include <QVariant>
#include <memory>

#include "monitor/CMonitorBasicProperties.h"

class CMonitorInfoEnum : public QObject {
  Q_OBJECT
 public:
  enum ListModelRoles {
    ControlKeyRole = Qt::UserRole + 1,  // 257
    RoleStart,                          // 258
    ModelNameRole = RoleStart,          // 258
    ResolutionXRole,                    // 259
    ResolutionYRole,                    // 260
    VerticalFrequencyRole,              // 261
    SerialNumberRole,                   // 262
    FirmwareVersionRole,                // 263
    PositionXRole,                      // 264
    PositionYRole,                      // 265
    RoleEnd                             // 266
  };
  Q_ENUM(ListModelRoles)
};

class CMonitorInfoPrivate;

class CMonitorInfo : public QObject {
  Q_OBJECT
 public:
  explicit CMonitorInfo(const CMonitorBasicProperties& properties, QObject* parent = nullptr);
  ~CMonitorInfo() override;

  // The field of the role; an unknown role logs a warning and gives an
  // invalid QVariant.
  virtual QVariant getListModelRoleValue(int role);

  const CMonitorBasicProperties& properties() const;

 private:
  std::unique_ptr<CMonitorInfoPrivate> d;
};
