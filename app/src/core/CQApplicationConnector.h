#pragma once
// The program's own identity.

#include <QString>

class CQApplicationConnector {
 public:
  virtual ~CQApplicationConnector() = default;

  virtual QString applicationVersion();
};
