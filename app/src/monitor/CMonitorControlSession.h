#pragma once
// One session of the monitor-control library: what CConnectMonicoreEntry
// asks of it, each answered with one call of the library's exported classes.
// The session is made by the module TavimoMonitorControl, the only part of
// the program that links the library; the module is loaded at the first
// discovery, so that the program's start (its first frame) does not wait for
// the library and its RPC stack to be linked. Same threading as the bridge:
// the discovery run alone uses a session.

#include <QString>

#include <cstdint>

class CMonitorControlSession {
 public:
  virtual ~CMonitorControlSession() = default;

  virtual bool init() = 0;
  virtual bool obtainControlHandler() = 0;
  virtual int getDisplayCount() = 0;
  virtual void loadDisplayInfo(int index) = 0;
  virtual int getWidth() = 0;
  virtual int getHeight() = 0;
  virtual QString getSerialNumber() = 0;
  virtual QString getModelName() = 0;
  virtual int getPositionX() = 0;
  virtual int getPositionY() = 0;
  virtual QString getVendorCode() = 0;
  virtual float getVerticalFrequency(int index) = 0;
  virtual int getFirmwareVersion(int index) = 0;
  virtual bool getVCP(int index, uint8_t code, int* current, int* maximum) = 0;
};

// The module's file (beside the program) and its one exported function,
// which returns a new session holding a new library entry, or null when the
// entry could not be made. The caller owns the session.
inline constexpr char kMonitorControlModule[] = "libTavimoMonitorControl.so";
inline constexpr char kCreateMonitorControlSession[] = "tavimoCreateMonitorControlSession";
using CreateMonitorControlSession = CMonitorControlSession* (*)();
