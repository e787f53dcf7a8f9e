// The module TavimoMonitorControl: the monitor bridge's half that links the
// monitor-control library (see CMonitorControlSession.h).
#include <QDebug>

#include <exception>
#include <memory>

#include "monicore/Displayer.h"
#include "monicore/MCCSFeatureSets.h"
#include "monicore/MonicoreEntry.h"
#include "monitor/CMonitorControlSession.h"
#include "panoptel/displayinfo.h"

namespace {

// Implements the session on one library entry. Calls with an index go to that display's object,
// while the getters without one read displayInfo_, filled by the last loadDisplayInfo. The order
// is therefore init, obtainControlHandler, getDisplayCount, then loadDisplayInfo before the
// getters.
class MonicoreSession : public CMonitorControlSession {
 public:
  bool init() override {
    entry_->EnableRuntimeLog(false);
    return entry_->Init(MonicoreInitVideoPort).success;
  }

  bool obtainControlHandler() override { return entry_->ObtainControlHandler(); }

  int getDisplayCount() override { return static_cast<int>(entry_->displayer_vector.size()); }

  void loadDisplayInfo(int index) override {
    Displayer* displayer = displayerAt(index, "CConnectMonicoreEntry::loadDisplayInfo");
    // Reset first, so that an invalid index leaves default values instead of the previous
    // monitor's.
    displayInfo_ = DisplayInfoWin();
    if (displayer) displayer->GetDisplayInfo(displayInfo_);
  }

  int getWidth() override { return displayInfo_.width; }
  int getHeight() override { return displayInfo_.height; }
  QString getSerialNumber() override { return QString::fromStdWString(displayInfo_.edid.GetSN()); }
  QString getModelName() override {
    return QString::fromStdWString(displayInfo_.edid.GetModelName());
  }
  int getPositionX() override { return displayInfo_.posX; }
  int getPositionY() override { return displayInfo_.posY; }
  QString getVendorCode() override {
    return QString::fromStdWString(displayInfo_.edid.GetVenderCode());
  }

  float getVerticalFrequency(int index) override {
    Displayer* displayer = displayerAt(index, "CConnectMonicoreEntry::getVerticalFrequency");
    float hertz = 0.0f;
    // A failed read becomes 0, whatever the call left in hertz; the manager takes 0 as the sign to
    // retry.
    if (displayer && !displayer->mccsControlSet.GetVerticalFrequency(hertz)) return 0.0f;
    return hertz;
  }

  int getFirmwareVersion(int index) override {
    Displayer* displayer = displayerAt(index, "CConnectMonicoreEntry::getFirmwareVersion");
    int major = 0;
    int minor = 0;
    if (displayer) displayer->mccsControlSet.GetFirmwareVersion(major, minor);
    // Only the major number is passed on; an invalid index gives 0.
    return major;
  }

  bool getVCP(int index, uint8_t code, int* current, int* maximum) override {
    Displayer* displayer = displayerAt(index, "CConnectMonicoreEntry::getVCP");
    // The pointers are checked here because the library call takes references.
    if (!displayer || !current || !maximum) return false;
    return displayer->mccsOtherSet.GetVCP(code, *current, *maximum);
  }

 private:
  // The monitor object at `index`, or null (logged) for an index the last
  // handler run did not produce.
  Displayer* displayerAt(int index, const char* caller) const {
    // The range test comes first, since the null test already indexes the vector.
    if (index < 0 || index >= static_cast<int>(entry_->displayer_vector.size()) ||
        entry_->displayer_vector[static_cast<size_t>(index)] == nullptr) {
      qWarning() << "[" << caller << "]" << "Index:" << index << " is not valid";
      return nullptr;
    }
    return entry_->displayer_vector[static_cast<size_t>(index)];
  }

  // Built together with the session, so an exception from its constructor leaves through new
  // MonicoreSession and is caught in the factory function below.
  std::unique_ptr<MonicoreEntry> entry_ = std::make_unique<MonicoreEntry>();
  DisplayInfoWin displayInfo_;
};

}  // namespace

// C linkage keeps the symbol equal to kCreateMonitorControlSession, by which it is looked up, and
// default visibility exports it. Rename both together.
extern "C" __attribute__((visibility("default"))) CMonitorControlSession*
tavimoCreateMonitorControlSession() {
  // Exceptions end here and become null, the failure value the header promises the caller.
  try {
    return new MonicoreSession();
  } catch (const std::exception& error) {
    qWarning() << "[ CConnectMonicoreEntry::createEntry ] Cannot create the entry:"
               << error.what();
  } catch (...) {
    qWarning() << "[ CConnectMonicoreEntry::createEntry ] Cannot create the entry";
  }
  return nullptr;
}
