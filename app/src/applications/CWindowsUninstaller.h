#pragma once
// Removal through the sibling uninstaller "Purgent.exe", delivered in the
// program's own folder: it is started from there (never from the current
// folder) with the product code as its one argument.

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class CHyperExecutableRunner;

class CHyperUninstaller {
 public:
  // Runs the removal and waits; its exit code, -1 when it cannot start.
  // Any thread.
  virtual int uninstall() = 0;
  virtual ~CHyperUninstaller() = default;
};

class CHyperUninstallerFactory {
 public:
  // A new uninstaller for the product code set last. Main thread.
  virtual std::shared_ptr<CHyperUninstaller> create() = 0;
  // "productCode" stores the value's text; other names are ignored.
  virtual void setProperty(const QString& name, const QVariant& value) = 0;
  virtual ~CHyperUninstallerFactory() = default;
};

class CWindowsUninstaller : public CHyperUninstaller {
 public:
  CWindowsUninstaller(const QString& productCode, std::shared_ptr<CHyperExecutableRunner> runner);
  int uninstall() override;

  // "<folder of the running program>/Purgent.exe".
  static QString uninstallerProgram();

 private:
  QString productCode_;
  std::shared_ptr<CHyperExecutableRunner> runner_;
};

class CWindowsUninstallerFactory : public CHyperUninstallerFactory {
 public:
  explicit CWindowsUninstallerFactory(std::shared_ptr<CHyperExecutableRunner> runner);
  std::shared_ptr<CHyperUninstaller> create() override;
  void setProperty(const QString& name, const QVariant& value) override;

 private:
  std::shared_ptr<CHyperExecutableRunner> runner_;
  QString productCode_;
  QHash<QString, std::function<void(const QVariant&)>> setters_;
};
