#pragma once
// The running operating system.

#include <QString>

class CQOperatingSystemVersionConnector {
 public:
  virtual ~CQOperatingSystemVersionConnector() = default;

  // Its name directly followed by its major version ("Windows10").
  virtual QString currentVersion();
};
