#pragma once
// Local copies of the explore videos. The multimedia back end would otherwise
// stream a catalogue address with its own network stack, which checks no
// certificate; instead each video is fetched through the transfer helper
// (HTTPS, peer and host verified, the extra CA honoured) into a folder of
// ours, and the player is given the local file. As with the cached icons, an
// address already copied is not fetched again, so only a new video delays a
// catalogue connection.
//
// Thread: localUrlFor may be called from any thread (a mutex serialises the
// fetches, so two callers of one address fetch it once).

#include <QString>

#include <cstdint>
#include <mutex>

class ExploreMediaStore {
 public:
  // kFolder: where the copies are kept (created when needed).
  explicit ExploreMediaStore(QString kFolder);
  virtual ~ExploreMediaStore();

  // The "file:" URL of the local copy of kUrl, fetched first when there is
  // none yet. Empty (logged) when kUrl is not an https address or the fetch
  // fails.
  virtual QString localUrlFor(const QString& kUrl);

  // Largest video accepted, in bytes, and the longest its transfer may take:
  // a larger or slower one is abandoned (and tried again at the next
  // connection), so a server cannot hold the catalogue connection.
  static constexpr int64_t kMaximumBytes = int64_t(256) * 1024 * 1024;
  static constexpr long kMaximumSeconds = 300;

 private:
  QString pathFor(const QString& kUrl) const;

  const QString folder_;
  std::mutex mutex_;
};
