#pragma once
// The bridge between the monitor module and the monitor-control library: owns
// the library's entry object and answers each question of a discovery run
// with one call of the library's exported classes. Used by the discovery run
// alone (one thread at a time); not thread-safe. An index must be one that
// getDisplayCount allowed; any other is logged and answered with a neutral
// value.

#include <QString>
#include <cstdint>
#include <memory>

class CConnectMonicoreEntryPrivate;

class CConnectMonicoreEntry {
 public:
  CConnectMonicoreEntry();
  virtual ~CConnectMonicoreEntry();
  CConnectMonicoreEntry(const CConnectMonicoreEntry&) = delete;
  CConnectMonicoreEntry& operator=(const CConnectMonicoreEntry&) = delete;

  // Runtime log off, then initialise for the video-port path; false when the
  // library says so or no entry is held.
  virtual bool init();
  virtual bool obtainControlHandler();
  virtual int getDisplayCount();
  // Loads the display record of monitor object `index` for the getters below.
  virtual void loadDisplayInfo(const int& index);
  virtual int getWidth();
  virtual int getHeight();
  virtual QString getSerialNumber();
  virtual QString getModelName();
  virtual int getPositionX();
  virtual int getPositionY();
  virtual void createEntry();
  virtual void releaseEntry();
  virtual bool isEntryNull();
  virtual QString getVendorCode();
  // Refresh rate in Hz; 0 when nothing was read.
  virtual float getVerticalFrequency(const int& index);
  // The first of the two firmware values; 0 when nothing was read.
  virtual int getFirmwareVersion(const int& index);
  virtual bool getVCP(const int& index, const uint8_t& code, int* current, int* maximum);

 private:
  // The library's entry (shared, empty until createEntry) and the display
  // record of the monitor object loaded last.
  std::unique_ptr<CConnectMonicoreEntryPrivate> d;
};
