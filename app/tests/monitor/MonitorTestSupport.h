#pragma once
// Shared pieces of the monitor and status tests: a capture of the program's
// log lines and a scripted stand-in for the monitor-control bridge.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "monitor/CConnectMonicoreEntry.h"

// Collects every Qt message (any thread) while it lives.
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  QStringList messages() const;
  int count(const QString& text) const;  // messages that contain text

 private:
  static void handler(QtMsgType, const QMessageLogContext&, const QString&);
  QtMessageHandler previous_;
};

// Ends the service processes (by Windows image name, "Pirrel.exe") that were
// started for this test process's RPC folder and are still running after
// `graceMs`; returns how many had to be ended. A safety net so that no test
// leaves a service behind.
int endLeftoverServices(const std::string& image, int graceMs);

// The discovery's 1 s retry wait as this process's time scale makes it.
std::chrono::microseconds scaledRetryWait();

// One monitor object of the scripted library.
struct ScriptedMonitor {
  QString vendor = QStringLiteral("KWZ");
  QString model = QStringLiteral("KW27Q Series");
  QString serial = QStringLiteral("KWZ27Q0012345");
  int width = 2560, height = 1440, x = 0, y = 0;
  std::deque<float> frequencies{144.0f};  // one per try; the last one repeats
  struct FirmwareRead {
    bool ok;
    int current;
  };
  std::deque<FirmwareRead> firmware{{true, 0x0F00}};
};

class ScriptedMonicoreEntry : public CConnectMonicoreEntry {
 public:
  std::vector<ScriptedMonitor> monitors;
  std::deque<bool> initResults;  // one per init; true when empty
  int initCalls = 0, createCalls = 0, frequencyCalls = 0, vcpCalls = 0;
  std::vector<int> loaded;
  // When each frequency and VCP read was made, to place the retry waits.
  std::vector<std::chrono::steady_clock::time_point> frequencyTimes, vcpTimes;

  bool init() override;
  bool obtainControlHandler() override { return true; }
  int getDisplayCount() override { return static_cast<int>(monitors.size()); }
  void loadDisplayInfo(const int& index) override;
  int getWidth() override { return current().width; }
  int getHeight() override { return current().height; }
  QString getSerialNumber() override { return current().serial; }
  QString getModelName() override { return current().model; }
  int getPositionX() override { return current().x; }
  int getPositionY() override { return current().y; }
  void createEntry() override;
  void releaseEntry() override { created_ = false; }
  bool isEntryNull() override { return !created_; }
  QString getVendorCode() override { return current().vendor; }
  float getVerticalFrequency(const int& index) override;
  int getFirmwareVersion(const int& index) override;
  bool getVCP(const int& index, const uint8_t& code, int* current, int* maximum) override;

 private:
  ScriptedMonitor& current() { return monitors.at(static_cast<size_t>(loadedIndex_)); }
  bool created_ = false;
  int loadedIndex_ = 0;
};
