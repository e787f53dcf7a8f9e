#pragma once
// Local copies of the explore videos. The multimedia back end would otherwise
// stream a catalogue address with its own network stack, which checks no
// certificate; instead each video is fetched once per run through the
// transfer helper (HTTPS, peer and host verified, the extra CA honoured) into
// a folder of ours, and the player is given the local file.
//
// Thread: localUrlFor may be called from any thread (a mutex guards the
// table of this run's copies; two callers of one address fetch it once).

#include <QHash>
#include <QString>

#include <cstdint>
#include <mutex>

class ExploreMediaStore {
 public:
  // kFolder: where the copies are kept (created when needed).
  explicit ExploreMediaStore(QString kFolder);
  virtual ~ExploreMediaStore();

  // The "file:" URL of the local copy of kUrl. The first call of a run
  // fetches it; when that fails a copy from an earlier run serves. Empty
  // (logged) when kUrl is not an https address or no copy can be had.
  virtual QString localUrlFor(const QString& kUrl);

  // Largest video accepted, in bytes; a larger one is abandoned mid-transfer.
  static constexpr int64_t kMaximumBytes = 512LL * 1024 * 1024;

 private:
  QString pathFor(const QString& kUrl) const;

  const QString folder_;
  std::mutex mutex_;
  QHash<QString, QString> fetched_;  // address -> local URL, this run
};
