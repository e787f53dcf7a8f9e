#include "core/CQSettingConnector.h"

#include <QHash>
#include <QSettings>

#include <string>

#include "platform/registry.h"

namespace {

const QString kMachineRoot = QStringLiteral("HKEY_LOCAL_MACHINE\\");

QSettings::Format settingsFormat(int format) {
  static const QHash<int, QSettings::Format> kFormats = {
      {0, QSettings::IniFormat},
      {1, QSettings::NativeFormat},
  };
  return kFormats.value(format, QSettings::NativeFormat);
}

QString joinKey(const QString& left, const QString& right) {
  if (left.isEmpty()) return right;
  if (right.isEmpty()) return left;
  return left + QLatin1Char('\\') + right;
}

QString normalised(QString key) {
  key.replace(QLatin1Char('/'), QLatin1Char('\\'));
  while (key.startsWith(QLatin1Char('\\'))) key.remove(0, 1);
  while (key.endsWith(QLatin1Char('\\'))) key.chop(1);
  return key;
}

QStringList toStringList(const std::vector<std::string>& names) {
  QStringList list;
  for (const std::string& name : names) list << QString::fromStdString(name);
  return list;
}

}  // namespace

// The native store on this platform: one key of the machine's registry and
// the groups below it.
class CRegistrySettings {
 public:
  explicit CRegistrySettings(QString keyPath) : base_(normalised(std::move(keyPath))) {}

  QVariant value(const QString& key, const QVariant& defaultValue) const {
    QString subKey;
    QString name;
    split(key, &subKey, &name);
    const auto opened = platform::registry::openKey(joinKey(group(), subKey).toStdString());
    if (!opened) return defaultValue;
    const auto stored = platform::registry::queryValue(*opened, name.toStdString());
    if (!stored) return defaultValue;
    switch (stored->type) {
      case platform::registry::Value::Type::Text:
        return QString::fromStdString(stored->text);
      case platform::registry::Value::Type::Number:
        if (stored->number <= 0xFFFFFFFFull) return static_cast<int>(stored->number);
        return static_cast<qlonglong>(stored->number);
      case platform::registry::Value::Type::Binary:
        return QByteArray(reinterpret_cast<const char*>(stored->bytes.data()),
                          static_cast<int>(stored->bytes.size()));
    }
    return defaultValue;
  }

  void setValue(const QString& key, const QVariant& value) const {
    QString subKey;
    QString name;
    split(key, &subKey, &name);
    platform::registry::Value stored;
    switch (value.typeId()) {
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Bool:
        stored = platform::registry::Value::fromNumber(value.toULongLong());
        break;
      case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        stored = platform::registry::Value::fromBytes(
            std::vector<uint8_t>(bytes.begin(), bytes.end()));
        break;
      }
      default:
        stored = platform::registry::Value::fromText(value.toString().toStdString());
    }
    platform::registry::setValue(joinKey(group(), subKey).toStdString(), name.toStdString(),
                                 stored);
  }

  void remove(const QString& key) const {
    const QString path = joinKey(group(), normalised(key));
    if (key.isEmpty()) {
      platform::registry::deleteKey(path.toStdString());
      return;
    }
    QString subKey;
    QString name;
    split(key, &subKey, &name);
    platform::registry::deleteValue(joinKey(group(), subKey).toStdString(), name.toStdString());
    platform::registry::deleteKey(path.toStdString());
  }

  QStringList childGroups() const {
    const auto opened = platform::registry::openKey(group().toStdString());
    return opened ? toStringList(platform::registry::subKeyNames(*opened)) : QStringList();
  }

  QStringList childKeys() const {
    const auto opened = platform::registry::openKey(group().toStdString());
    return opened ? toStringList(platform::registry::valueNames(*opened)) : QStringList();
  }

  void beginGroup(const QString& prefix) { groups_ = joinKey(groups_, normalised(prefix)); }

 private:
  QString group() const { return joinKey(base_, groups_); }

  static void split(const QString& key, QString* subKey, QString* name) {
    const QString path = normalised(key);
    const int last = path.lastIndexOf(QLatin1Char('\\'));
    *subKey = last < 0 ? QString() : path.left(last);
    *name = last < 0 ? path : path.mid(last + 1);
  }

  QString base_;    // relative to HKLM
  QString groups_;  // from beginGroup
};

CQSettingConnector::CQSettingConnector(QObject* parent) : QObject(parent) {}

CQSettingConnector::~CQSettingConnector() = default;

void CQSettingConnector::open(const QString& path, const int& format) {
  const QSettings::Format settings = settingsFormat(format);
  if (settings == QSettings::NativeFormat &&
      path.startsWith(kMachineRoot, Qt::CaseInsensitive)) {
    settings_.reset();
    registry_ = std::make_shared<CRegistrySettings>(path.mid(kMachineRoot.size()));
    return;
  }
  registry_.reset();
  settings_ = std::make_shared<QSettings>(path, settings);
}

QVariant CQSettingConnector::value(const QString& key, const QVariant& defaultValue) {
  if (registry_) return registry_->value(key, defaultValue);
  if (settings_) return settings_->value(key, defaultValue);
  return defaultValue;
}

void CQSettingConnector::setValue(const QString& key, const QVariant& value) {
  if (registry_) registry_->setValue(key, value);
  if (settings_) settings_->setValue(key, value);
}

void CQSettingConnector::sync() {
  if (settings_) settings_->sync();
}

void CQSettingConnector::beginGroup(const QString& prefix) {
  if (registry_) registry_->beginGroup(prefix);
  if (settings_) settings_->beginGroup(prefix);
}

void CQSettingConnector::remove(const QString& key) {
  if (registry_) registry_->remove(key);
  if (settings_) settings_->remove(key);
}

QStringList CQSettingConnector::childGroups() {
  if (registry_) return registry_->childGroups();
  if (settings_) return settings_->childGroups();
  return {};
}

QStringList CQSettingConnector::childKeys() {
  if (registry_) return registry_->childKeys();
  if (settings_) return settings_->childKeys();
  return {};
}
