#include "MonitorTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/desk.h"
#include "platform/process.h"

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
  frequencyTimes.push_back(std::chrono::steady_clock::now());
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
  vcpTimes.push_back(std::chrono::steady_clock::now());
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

std::chrono::microseconds scaledRetryWait() {
  return std::chrono::microseconds(static_cast<int64_t>(1000.0 * platform::timeScale() * 1000.0));
}

namespace {

// Whether process `pid` runs with our TAVIMO_RPC_DIR (Linux: its environment).
bool sharesOurRpcFolder(int pid) {
  const char* ours = std::getenv("TAVIMO_RPC_DIR");
  if (!ours) return false;
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  const std::string environment((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  const std::string wanted = std::string("TAVIMO_RPC_DIR=") + ours;
  size_t start = 0;
  while (start < environment.size()) {
    const size_t end = environment.find('\0', start);
    const std::string entry = environment.substr(start, end == std::string::npos ? end : end - start);
    if (entry == wanted) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

std::vector<int> ourServices(const std::string& image) {
  std::vector<int> found;
  for (int pid : platform::process::runningProcessIds()) {
    if (platform::process::imageName(pid).value_or("") == image && sharesOurRpcFolder(pid)) {
      found.push_back(pid);
    }
  }
  return found;
}

}  // namespace

int endLeftoverServices(const std::string& image, int graceMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
  std::vector<int> left = ourServices(image);
  while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    left = ourServices(image);
  }
  for (int pid : left) platform::process::terminate(pid, true);
  return static_cast<int>(left.size());
}
