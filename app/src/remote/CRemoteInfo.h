#pragma once
// Every address on the catalogue server:
//   root + channel ("/official" or "/test") + "/windows" + "/" + document
//   root + channel + "/explore/exploreContent.json"
// The bases are built on first use and then kept; the configuration sets the
// channel and the root before any address is taken. Application names are
// percent-encoded as one path segment.
//
// Thread: the first address is taken by one thread before concurrent use;
// afterwards the object is only read.

#include <QString>

class CRemoteInfo {
 public:
  // The built-in root address of the catalogue server (no trailing "/").
  static const char* const kDefaultRootUrl;

  CRemoteInfo();
  virtual ~CRemoteInfo();

  virtual QString getApplicationListUrl();
  virtual QString getApplicationInfoUrl(const QString& kApplicationName);
  virtual QString getSupportMonitorUrl(const QString& kApplicationName);
  virtual QString getSoftwareUpdateInfoUrl();
  virtual QString getExploreContentUrl();

  // Sets the channel flag only; bases already built keep their channel.
  void setTestMode(bool kIsTestMode);
  // Builds both bases from this root and the current channel, as given (a
  // trailing "/" stays and doubles the slash).
  void setRootUrl(const QString& kRootUrl);

 private:
  const QString& platformBase();
  const QString& exploreBase();
  QString channel() const;

  bool isTestMode_ = false;
  QString platformBase_;
  QString exploreBase_;
};
