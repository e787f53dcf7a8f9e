// The bridge for a build without the monitor-control library: every
// initialisation fails, so discovery reports an empty list.
#include "monitor/CConnectMonicoreEntry.h"

#include <QDebug>

// Stands in for the library's entry. The single flag keeps the create and release protocol
// working, so CMonitorManager runs its usual path up to the failing init.
class CConnectMonicoreEntryPrivate {
 public:
  // Set by createEntry and cleared by releaseEntry; isEntryNull is its negation, so a new bridge
  // counts as null until createEntry runs.
  bool created = false;
};

CConnectMonicoreEntry::CConnectMonicoreEntry() : d(std::make_unique<CConnectMonicoreEntryPrivate>()) {}
CConnectMonicoreEntry::~CConnectMonicoreEntry() = default;

bool CConnectMonicoreEntry::init() {
  qWarning() << "[" << "CConnectMonicoreEntry::init" << "]"
             << "Built without the monitor-control library";
  // On false, catchMonitors publishes an empty list and returns before it asks for displays.
  return false;
}
bool CConnectMonicoreEntry::obtainControlHandler() { return false; }
// Zero agrees with the failed init: a loop over the displays has no index to visit.
int CConnectMonicoreEntry::getDisplayCount() { return 0; }
void CConnectMonicoreEntry::loadDisplayInfo(const int&) {}
int CConnectMonicoreEntry::getWidth() { return 0; }
int CConnectMonicoreEntry::getHeight() { return 0; }
QString CConnectMonicoreEntry::getSerialNumber() { return QString(); }
QString CConnectMonicoreEntry::getModelName() { return QString(); }
int CConnectMonicoreEntry::getPositionX() { return 0; }
int CConnectMonicoreEntry::getPositionY() { return 0; }
void CConnectMonicoreEntry::createEntry() { d->created = true; }
void CConnectMonicoreEntry::releaseEntry() { d->created = false; }
bool CConnectMonicoreEntry::isEntryNull() { return !d->created; }
QString CConnectMonicoreEntry::getVendorCode() { return QString(); }
float CConnectMonicoreEntry::getVerticalFrequency(const int&) { return 0.0f; }
int CConnectMonicoreEntry::getFirmwareVersion(const int&) { return 0; }
// The output pointers are left unwritten, so a caller must initialise its variables itself.
bool CConnectMonicoreEntry::getVCP(const int&, const uint8_t&, int*, int*) { return false; }
