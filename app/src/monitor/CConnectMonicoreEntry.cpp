/*
 * Loads the monitor-control module at run time and forwards each question to a session object that
 * the module creates. createEntry must come first; until then, after releaseEntry, or when the
 * module could not be loaded, calls return false, zero or an empty string. The module is loaded
 * once per process and shared by all objects of this class, whereas each object owns its own
 * session. isEntryNull tells a missing session apart from a real zero answer.
 */
#include "monitor/CConnectMonicoreEntry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

#include <mutex>

#include <dlfcn.h>

#include "monitor/CMonitorControlSession.h"

namespace {

// Loads the module once per process and keeps it (the library's services and
// threads outlive any one session). Null, logged once, when it cannot load.
CreateMonitorControlSession sessionFactory() {
  static std::once_flag loaded;
  static CreateMonitorControlSession factory = nullptr;
  // The flag counts as done even when the lambda returns early, so a failed load is not tried
  // again and later calls get null without another warning. The first createEntry therefore has to
  // run after the QCoreApplication exists, or the folder stays unknown for the whole process.
  std::call_once(loaded, [] {
    // Only the file beside the program, by its full path: a bare name would
    // be looked up on the library search path, where another file of that
    // name could stand.
    const QString folder = QCoreApplication::instance() != nullptr
                               ? QCoreApplication::applicationDirPath()
                               : QString();
    if (folder.isEmpty()) {
      qWarning() << "[ CConnectMonicoreEntry::createEntry ] Cannot load"
                 << kMonitorControlModule << "the program's folder is unknown";
      return;
    }
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(kMonitorControlModule);
    // RTLD_NOW resolves the module's undefined functions here, so a missing one shows up as a
    // failed load and not in the middle of a later call. RTLD_LOCAL keeps its symbols from being
    // used to resolve libraries loaded afterwards. The handle is never closed, which keeps the
    // factory pointer valid.
    void* module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      qWarning() << "[ CConnectMonicoreEntry::createEntry ] Cannot load" << path << ::dlerror();
      return;
    }
    factory = reinterpret_cast<CreateMonitorControlSession>(
        ::dlsym(module, kCreateMonitorControlSession));
    if (factory == nullptr) {
      qWarning() << "[ CConnectMonicoreEntry::createEntry ] No entry point in" << path;
    }
  });
  return factory;
}

}  // namespace

class CConnectMonicoreEntryPrivate {
 public:
  std::unique_ptr<CMonitorControlSession> session;  // empty until createEntry
};

CConnectMonicoreEntry::CConnectMonicoreEntry()
    : d(std::make_unique<CConnectMonicoreEntryPrivate>()) {}

CConnectMonicoreEntry::~CConnectMonicoreEntry() = default;

bool CConnectMonicoreEntry::init() { return d->session && d->session->init(); }

bool CConnectMonicoreEntry::obtainControlHandler() {
  return d->session && d->session->obtainControlHandler();
}

int CConnectMonicoreEntry::getDisplayCount() {
  return d->session ? d->session->getDisplayCount() : 0;
}

// Selects the display that the getters without an index then describe, so it has to be called
// before them for each monitor.
void CConnectMonicoreEntry::loadDisplayInfo(const int& index) {
  if (d->session) {
    d->session->loadDisplayInfo(index);
  } else {
    qWarning() << "[ CConnectMonicoreEntry::loadDisplayInfo ]" << "Index:" << index
               << " is not valid";
  }
}

int CConnectMonicoreEntry::getWidth() { return d->session ? d->session->getWidth() : 0; }

int CConnectMonicoreEntry::getHeight() { return d->session ? d->session->getHeight() : 0; }

QString CConnectMonicoreEntry::getSerialNumber() {
  return d->session ? d->session->getSerialNumber() : QString();
}

QString CConnectMonicoreEntry::getModelName() {
  return d->session ? d->session->getModelName() : QString();
}

int CConnectMonicoreEntry::getPositionX() { return d->session ? d->session->getPositionX() : 0; }

int CConnectMonicoreEntry::getPositionY() { return d->session ? d->session->getPositionY() : 0; }

void CConnectMonicoreEntry::createEntry() {
  CreateMonitorControlSession factory = sessionFactory();
  // The factory runs before reset deletes the held session, so on a repeated call the old and the
  // new session exist together for a moment. The unique_ptr owns the result; a null one leaves the
  // object without a session.
  d->session.reset(factory != nullptr ? factory() : nullptr);
}

// Ends the session only; the module stays loaded, so a later createEntry can make a new session
// without loading it again.
void CConnectMonicoreEntry::releaseEntry() { d->session.reset(); }

bool CConnectMonicoreEntry::isEntryNull() { return d->session == nullptr; }

QString CConnectMonicoreEntry::getVendorCode() {
  return d->session ? d->session->getVendorCode() : QString();
}

float CConnectMonicoreEntry::getVerticalFrequency(const int& index) {
  return d->session ? d->session->getVerticalFrequency(index) : 0.0f;
}

int CConnectMonicoreEntry::getFirmwareVersion(const int& index) {
  return d->session ? d->session->getFirmwareVersion(index) : 0;
}

// Without a session it returns false and leaves current and maximum unwritten, so read them only
// after true.
bool CConnectMonicoreEntry::getVCP(const int& index, const uint8_t& code, int* current,
                                   int* maximum) {
  return d->session && d->session->getVCP(index, code, current, maximum);
}
