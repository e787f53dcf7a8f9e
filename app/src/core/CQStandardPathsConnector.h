#pragma once
// Standard folders of the user.

#include <QString>

class CQStandardPathsConnector {
 public:
  virtual ~CQStandardPathsConnector() = default;

  // The writable application-local data folder (it may not exist yet).
  virtual QString appLocalDataLocation();
};
