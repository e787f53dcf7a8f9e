#pragma once
// The local copy of the catalogue (application-local data folder).
// Called from the catalogue connection's pool thread and the main thread,
// one at a time.

#include <QByteArray>
#include <QHash>
#include <QString>

class CLocalDataManager {
 public:
  CLocalDataManager();
  virtual ~CLocalDataManager();

  // Application name -> path of its cached icon file; empty when none.
  virtual QHash<QString, QString> loadLocalIconPathHash();
  // Stores the icons fetched from the server (application name -> bytes).
  virtual void saveIconDataHash(const QHash<QString, QByteArray>& kIconDataHash);
};
