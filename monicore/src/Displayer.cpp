#include "monicore/Displayer.h"

#include "DisplayCommander.h"
#include "DisplayFunctioner.h"
#include "RuntimeLog.h"

using monicore::RuntimeLog;

Displayer::Displayer() = default;

Displayer::Displayer(DisplayInfoWin info, DisplayVideoPortCommander* videoPort, DisplayCommander*,
                     DisplayUSBHubCommander* usbHub)
    : videoPortCommander(videoPort), usbHubCommander(usbHub), displayInfo(std::move(info)) {
  controlCommandPath = ControlCommandPathVideoPort;
  currentCommander = videoPortCommander;
  dispatcher = std::make_unique<DisplayFunctioner>();
  RuntimeLog("[Monicore] new DisplayFunctioner");
  dispatcher->SetPath(ControlCommandPathVideoPort);
  dispatcher->SetCurrentCommander(currentCommander);
  dispatcher->GetOperationThread().SetCommander(currentCommander);
  BindSets();
}

Displayer::~Displayer() {
  if (dispatcher) {
    dispatcher->GetOperationThread().ExitThread();
    dispatcher.reset();
  }
}

void Displayer::BindSets() {
  DisplayFunctioner* d = dispatcher.get();
  mccsAudioSet.SetDisplayFunctioner(d);
  mccsControlSet.SetDisplayFunctioner(d);
  mccsGeometrySet.SetDisplayFunctioner(d);
  mccsImageSet.SetDisplayFunctioner(d);
  mccsManufacturerSpecificSet.SetDisplayFunctioner(d);
  mccsMiscellaneousSet.SetDisplayFunctioner(d);
  mccsPresetSet.SetDisplayFunctioner(d);
  mccsOtherSet.SetDisplayFunctioner(d);
  scalarControlSet.SetDisplayFunctioner(d);
  firmwareUpdate.SetDisplayFunctioner(d);
  firmwareUpdateAUXPath.SetDisplayFunctioner(d);
}

bool Displayer::Switch(ControlCommandPath path) {
  DisplayCommander* next = nullptr;
  if (path == ControlCommandPathUSBHub) {
    next = usbHubCommander;
  } else if (path == ControlCommandPathVideoPort) {
    next = videoPortCommander;
  } else {
    return false;
  }
  if (!next || !next->HasClient()) return false;
  currentCommander = next;
  controlCommandPath = path;
  if (dispatcher) {
    dispatcher->SetPath(path);
    dispatcher->SetCurrentCommander(next);
    dispatcher->GetOperationThread().SetCommander(next);
    if (path == ControlCommandPathUSBHub) dispatcher->SetFirmwareCommander(next);
  }
  return true;
}

ControlCommandPath Displayer::GetCurrentControlCommandPath() const { return controlCommandPath; }

void Displayer::SetDisplayInfo(DisplayInfoWin info) { displayInfo = std::move(info); }

void Displayer::GetDisplayInfo(DisplayInfoWin& info) const { info = displayInfo; }

void Displayer::SetOperationQueueSetting(OperationQueueSetting* setting) {
  if (dispatcher && setting) dispatcher->SetQueueSetting(*setting);
}

void Displayer::GetOperationQueueSetting(OperationQueueSetting* setting) const {
  if (dispatcher && setting) dispatcher->GetQueueSetting(*setting);
}

int Displayer::SetMonitorRotationByOSApi(DisplayRotationType rotation) {
  DisplayCommander* commander = dispatcher ? dispatcher->GetCurrentCommander() : nullptr;
  if (!commander) return 1;
  if (!commander->videoPortClient) return 0;
  auto angle = static_cast<Pirrelink::RotationAngle>(static_cast<int32_t>(rotation));
  return commander->videoPortClient->SetMonitorRotationByOSApi(commander->videoPortRecord, angle);
}

int Displayer::GetMonitorRotationByOSApi(DisplayRotationType& rotation) {
  DisplayCommander* commander = dispatcher ? dispatcher->GetCurrentCommander() : nullptr;
  if (!commander || !commander->videoPortClient) {
    rotation = static_cast<DisplayRotationType>(0);
    return commander ? 0 : 1;
  }
  Pirrelink::RotationAngle angle{};
  const int result =
      commander->videoPortClient->GetMonitorRotationByOSApi(commander->videoPortRecord, angle);
  rotation = static_cast<DisplayRotationType>(static_cast<int32_t>(angle));
  return result;
}
