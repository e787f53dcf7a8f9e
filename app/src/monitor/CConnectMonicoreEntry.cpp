#include "monitor/CConnectMonicoreEntry.h"

#include <QDebug>

#include "monicore/Displayer.h"
#include "monicore/MCCSFeatureSets.h"
#include "monicore/MonicoreEntry.h"
#include "panoptel/displayinfo.h"

class CConnectMonicoreEntryPrivate {
 public:
  // The monitor object at `index`, or null (logged) for an index the last
  // handler run did not produce.
  Displayer* displayerAt(int index, const char* caller) const {
    if (!entry || index < 0 || index >= static_cast<int>(entry->displayer_vector.size()) ||
        entry->displayer_vector[static_cast<size_t>(index)] == nullptr) {
      qWarning() << "[" << caller << "]" << "Index:" << index << " is not valid";
      return nullptr;
    }
    return entry->displayer_vector[static_cast<size_t>(index)];
  }

  std::shared_ptr<MonicoreEntry> entry;
  DisplayInfoWin displayInfo;
};

CConnectMonicoreEntry::CConnectMonicoreEntry()
    : d(std::make_unique<CConnectMonicoreEntryPrivate>()) {}

CConnectMonicoreEntry::~CConnectMonicoreEntry() = default;

bool CConnectMonicoreEntry::init() {
  if (!d->entry) return false;
  d->entry->EnableRuntimeLog(false);
  return d->entry->Init(MonicoreInitVideoPort).success;
}

bool CConnectMonicoreEntry::obtainControlHandler() {
  return d->entry && d->entry->ObtainControlHandler();
}

int CConnectMonicoreEntry::getDisplayCount() {
  return d->entry ? static_cast<int>(d->entry->displayer_vector.size()) : 0;
}

void CConnectMonicoreEntry::loadDisplayInfo(const int& index) {
  Displayer* displayer = d->displayerAt(index, "CConnectMonicoreEntry::loadDisplayInfo");
  d->displayInfo = DisplayInfoWin();
  if (displayer) displayer->GetDisplayInfo(d->displayInfo);
}

int CConnectMonicoreEntry::getWidth() { return d->displayInfo.width; }

int CConnectMonicoreEntry::getHeight() { return d->displayInfo.height; }

QString CConnectMonicoreEntry::getSerialNumber() {
  return QString::fromStdWString(d->displayInfo.edid.GetSN());
}

QString CConnectMonicoreEntry::getModelName() {
  return QString::fromStdWString(d->displayInfo.edid.GetModelName());
}

int CConnectMonicoreEntry::getPositionX() { return d->displayInfo.posX; }

int CConnectMonicoreEntry::getPositionY() { return d->displayInfo.posY; }

void CConnectMonicoreEntry::createEntry() { d->entry = std::make_shared<MonicoreEntry>(); }

void CConnectMonicoreEntry::releaseEntry() { d->entry.reset(); }

bool CConnectMonicoreEntry::isEntryNull() { return d->entry == nullptr; }

QString CConnectMonicoreEntry::getVendorCode() {
  return QString::fromStdWString(d->displayInfo.edid.GetVenderCode());
}

float CConnectMonicoreEntry::getVerticalFrequency(const int& index) {
  Displayer* displayer = d->displayerAt(index, "CConnectMonicoreEntry::getVerticalFrequency");
  float hertz = 0.0f;
  if (displayer && !displayer->mccsControlSet.GetVerticalFrequency(hertz)) return 0.0f;
  return hertz;
}

int CConnectMonicoreEntry::getFirmwareVersion(const int& index) {
  Displayer* displayer = d->displayerAt(index, "CConnectMonicoreEntry::getFirmwareVersion");
  int major = 0;
  int minor = 0;
  if (displayer) displayer->mccsControlSet.GetFirmwareVersion(major, minor);
  return major;
}

bool CConnectMonicoreEntry::getVCP(const int& index, const uint8_t& code, int* current,
                                   int* maximum) {
  Displayer* displayer = d->displayerAt(index, "CConnectMonicoreEntry::getVCP");
  if (!displayer || !current || !maximum) return false;
  return displayer->mccsOtherSet.GetVCP(code, *current, *maximum);
}
