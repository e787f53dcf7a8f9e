#pragma once
// Local copies of the explore videos. The multimedia back end would otherwise
// stream a catalogue address with its own network stack, which checks no
// certificate; instead each video is fetched through the transfer helper
// (HTTPS, peer and host verified, the extra CA honoured) into a folder of
// ours, and the player is given the local file. As with the cached icons, an
// address already copied is not fetched again. A copy can take minutes, so it
// is made in the background (ExploreVideoCopyTask) and never inside a
// catalogue connection.
//
// Thread: any. localUrlFor serialises the fetches (two callers of one address
// fetch it once); copiedUrlFor never waits for them.

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/CHyperThreadTask.h"

class ExploreMediaStore {
 public:
  // kFolder: where the copies are kept (created when needed).
  explicit ExploreMediaStore(QString kFolder);
  virtual ~ExploreMediaStore();

  // The "file:" URL of the local copy of kUrl, fetched first when there is
  // none yet. Empty (logged) when kUrl is not an https address or the fetch
  // fails or is stopped (kStop set, or the program quits).
  virtual QString localUrlFor(const QString& kUrl, const std::atomic<bool>* kStop = nullptr);
  // The "file:" URL of a finished copy of kUrl; empty while there is none.
  // Never fetches.
  virtual QString copiedUrlFor(const QString& kUrl);

  // Largest video accepted, in bytes, and the longest its transfer may take:
  // a larger or slower one is abandoned (and tried again at the next
  // connection).
  static constexpr int64_t kMaximumBytes = int64_t(256) * 1024 * 1024;
  static constexpr long kMaximumSeconds = 300;

 private:
  QString pathFor(const QString& kUrl) const;

  const QString folder_;
  std::mutex mutex_;
};

// Copies one explore video into the store on a pool thread; a stop request
// abandons the transfer. A copy that fails is logged; the video stays out
// until a later connection copies it.
class ExploreVideoCopyTask : public CHyperThreadTask {
  Q_OBJECT

 public:
  ExploreVideoCopyTask(std::shared_ptr<ExploreMediaStore> kStore, QString kUrl);

  void runTask() override;

 private:
  std::shared_ptr<ExploreMediaStore> store_;
  const QString url_;
};
