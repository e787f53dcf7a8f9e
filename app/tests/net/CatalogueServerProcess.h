#pragma once
// Test helper: one sample catalogue server (tools/catalogue_server.py) of a
// test's own, on 127.0.0.1 with a fresh CA, in its own state folder. Start()
// waits until it listens; the destructor ends the process and waits for it,
// so no test leaves a server behind.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

class CatalogueServerProcess {
 public:
  CatalogueServerProcess();
  ~CatalogueServerProcess();
  CatalogueServerProcess(const CatalogueServerProcess&) = delete;
  CatalogueServerProcess& operator=(const CatalogueServerProcess&) = delete;

  // Extra arguments for the server (e.g. "--cert-host", "wrong.example").
  // Returns false when the server did not come up within 30 s.
  bool start(const QStringList& extraArguments = {});
  void stop();
  bool running() const { return pid_ > 0; }

  QString url() const { return url_; }       // "https://127.0.0.1:<port>"
  QString caFile() const { return ca_; }     // PEM of the throw-away CA
  QString stateDir() const { return stateDir_; }

  // Replaces faults.json: URL path (or glob) -> fault object.
  void setFaults(const QJsonObject& faults);
  // The request log so far, one object per request.
  std::vector<QJsonObject> requests() const;
  // Paths requested so far, in order.
  QStringList requestedPaths() const;

  // Points TAVIMO_EXTRA_CA at this server's CA (and restores it afterwards).
  void trustCa();

 private:
  int pid_ = -1;
  QString stateDir_;
  QString url_;
  QString ca_;
  bool hadCa_ = false;
  bool setCa_ = false;
  QByteArray previousCa_;
};
