/*
 * Collects Qt's log lines and plays back scripted monitor readings. Qt takes a plain function as
 * message handler, so the lines go to one process-wide list under a mutex, and starting a new
 * capture clears what an earlier one held. The scripted entry hands out queued results in order
 * and counts the calls, which lets a test check retries.
 */
#include "MonitorTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/desk.h"
#include "platform/process.h"
#include "platform/testing/testenv.h"

namespace {
std::mutex gMutex;
QStringList gMessages;
}  // namespace

MessageCapture::MessageCapture() {
  std::lock_guard<std::mutex> lock(gMutex);
  gMessages.clear();
  previous_ = qInstallMessageHandler(&MessageCapture::handler);
}

// The list is left as it is; only the earlier handler is put back, so captures must end in the
// reverse order of their start.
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
  // An empty script means success. With a single false queued, the first init fails and later ones
  // succeed.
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
  frequencyTimes.push_back(std::chrono::steady_clock::now());
  auto& queue = monitors.at(static_cast<size_t>(index)).frequencies;
  const float value = queue.front();
  // The last value stays: a queue of 0 and 144 reads 0, 144, 144. A queue must hold at least one
  // value.
  if (queue.size() > 1) queue.pop_front();
  return value;
}

int ScriptedMonicoreEntry::getFirmwareVersion(const int& index) {
  // Looks at the next reading without using it up: 0x0F00 >> 8 gives 15.
  return monitors.at(static_cast<size_t>(index)).firmware.front().current >> 8;
}

bool ScriptedMonicoreEntry::getVCP(const int& index, const uint8_t& code, int* current,
                                   int* maximum) {
  // Counted before the code is checked, so refused codes count too.
  ++vcpCalls;
  vcpTimes.push_back(std::chrono::steady_clock::now());
  if (code != 0xC9) return false;
  auto& queue = monitors.at(static_cast<size_t>(index)).firmware;
  const ScriptedMonitor::FirmwareRead read = queue.front();
  if (queue.size() > 1) queue.pop_front();
  // On a failed read the caller's variables keep their old values.
  if (read.ok) {
    *current = read.current;
    *maximum = 0;
  }
  return read.ok;
}

std::chrono::microseconds scaledRetryWait() {
  // 1000 ms times the scale, in microseconds: a scale of 0.1 gives 100000.
  return std::chrono::microseconds(static_cast<int64_t>(1000.0 * platform::timeScale() * 1000.0));
}

int endLeftoverServices(const std::string& image, int graceMs) {
  return platform::testing::endServicesOfThisTest(graceMs, image);
}
