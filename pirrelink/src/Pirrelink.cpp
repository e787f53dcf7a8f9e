#include "pirrelink/Pirrelink.h"

class PirrelinkImpl {};

Pirrelink::Pirrelink() : impl_(std::make_unique<PirrelinkImpl>()) {}
Pirrelink::~Pirrelink() = default;

void Pirrelink::UpdateDisplay() {}
int Pirrelink::GetAllDisplayEDID(std::vector<DisplayEDIDInfo>& out) {
  out.clear();
  return -1;
}
int Pirrelink::ProcessVCP(DisplayEDIDInfo&, JobData&) { return -1; }
int Pirrelink::GetCapabilityString(DisplayEDIDInfo&, std::string&) { return -1; }
int Pirrelink::GetMonitorRotationByOSApi(DisplayEDIDInfo&, RotationAngle&) { return -1; }
int Pirrelink::SetMonitorRotationByOSApi(DisplayEDIDInfo&, RotationAngle) { return -1; }
int Pirrelink::SetPanelBrightness(DisplayEDIDInfo&, int) { return -1; }
