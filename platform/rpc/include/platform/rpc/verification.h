#pragma once
// The bounds both services put on a peer's verified VCP write: its pause
// between read-backs, its number of rounds, and the time the whole
// verification may take. The job keeps what the peer sent; only the worker's
// use of it is bounded. Any thread; a budget belongs to one job.

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace platform::rpc {

constexpr int kMaxRetryDelayMs = 10000;
constexpr int kMaxRetryCount = 100;
// A verified write ends within this time in all (first write, read-backs,
// pauses and further writes), so one peer's job never holds its monitor, and
// every caller queued behind it, for the 100 x 10 s the bounds allow.
constexpr int64_t kMaxVerifyMs = 30000;

inline int boundedRetryDelayMs(int retryDelayMs) { return std::clamp(retryDelayMs, 0, kMaxRetryDelayMs); }
inline int boundedRetryCount(int retryCount) { return std::clamp(retryCount, 0, kMaxRetryCount); }

// The time one verification has spent since it was made (before the first
// write): pauses count as asked (whatever TAVIMO_TIME_SCALE makes of them),
// the exchanges with the monitor as long as they took.
class VerifyBudget {
 public:
  VerifyBudget() : started_(std::chrono::steady_clock::now()) {}

  // Whether a pause of `delayMs` still fits within kMaxVerifyMs.
  bool allowsPause(int delayMs) const { return spentMs() + delayMs <= kMaxVerifyMs; }

  // Sleeps `delayMs` (scaled) and counts it as asked.
  void pause(int delayMs);

 private:
  int64_t spentMs() const;

  std::chrono::steady_clock::time_point started_;
  int64_t pausedMs_ = 0;
};

}  // namespace platform::rpc
