#pragma once
// A settings store (QSettings), opened by path and format: 0 an INI file,
// anything else the native store. The native store of a path under
// "HKEY_LOCAL_MACHINE\" is the machine's registry, whose values are the keys
// and whose sub-keys are the groups. Reports what the store reports; logs
// nothing. Before open() every read answers its default and writes are
// dropped. One thread at a time.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;
class CRegistrySettings;

class CQSettingConnector : public QObject {
  Q_OBJECT

 public:
  explicit CQSettingConnector(QObject* parent = nullptr);
  ~CQSettingConnector() override;

  // Replaces the store held by a new one for `path` in `format`.
  virtual void open(const QString& path, const int& format);
  virtual QVariant value(const QString& key, const QVariant& defaultValue = QVariant());
  virtual void setValue(const QString& key, const QVariant& value);
  virtual void sync();
  virtual void beginGroup(const QString& prefix);
  virtual void remove(const QString& key);
  virtual QStringList childGroups();
  virtual QStringList childKeys();

 private:
  std::shared_ptr<QSettings> settings_;
  std::shared_ptr<CRegistrySettings> registry_;
};
