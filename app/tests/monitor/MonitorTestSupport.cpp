#include "MonitorTestSupport.h"

namespace {
std::mutex gMutex;
QStringList gMessages;
}  // namespace

MessageCapture::MessageCapture() {
  std::lock_guard<std::mutex> lock(gMutex);
  gMessages.clear();
  previous_ = qInstallMessageHandler(&MessageCapture::handler);
}

MessageCapture::~MessageCapture() { qInstallMessageHandler(previous_); }

void MessageCapture::handler(QtMsgType, const QMessageLogContext&, const QString& message) {
  std::lock_guard<std::mutex> lock(gMutex);
  gMessages.append(message);
}

QStringList MessageCapture::messages() const {
  std::lock_guard<std::mutex> lock(gMutex);
  return gMessages;
}

int MessageCapture::count(const QString& text) const {
  std::lock_guard<std::mutex> lock(gMutex);
  int n = 0;
  for (const QString& message : gMessages) {
    if (message.contains(text)) ++n;
  }
  return n;
}

bool ScriptedMonicoreEntry::init() {
  ++initCalls;
  if (initResults.empty()) return true;
  const bool result = initResults.front();
  initResults.pop_front();
  return result;
}

void ScriptedMonicoreEntry::createEntry() {
  ++createCalls;
  created_ = true;
}

void ScriptedMonicoreEntry::loadDisplayInfo(const int& index) {
  loaded.push_back(index);
  loadedIndex_ = index;
}

float ScriptedMonicoreEntry::getVerticalFrequency(const int& index) {
  ++frequencyCalls;
  auto& queue = monitors.at(static_cast<size_t>(index)).frequencies;
  const float value = queue.front();
  if (queue.size() > 1) queue.pop_front();
  return value;
}

int ScriptedMonicoreEntry::getFirmwareVersion(const int& index) {
  return monitors.at(static_cast<size_t>(index)).firmware.front().current >> 8;
}

bool ScriptedMonicoreEntry::getVCP(const int& index, const uint8_t& code, int* current,
                                   int* maximum) {
  ++vcpCalls;
  if (code != 0xC9) return false;
  auto& queue = monitors.at(static_cast<size_t>(index)).firmware;
  const ScriptedMonitor::FirmwareRead read = queue.front();
  if (queue.size() > 1) queue.pop_front();
  if (read.ok) {
    *current = read.current;
    *maximum = 0;
  }
  return read.ok;
}
