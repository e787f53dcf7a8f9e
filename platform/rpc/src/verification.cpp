#include "platform/rpc/verification.h"

#include "platform/desk.h"

namespace platform::rpc {

void VerifyBudget::pause(int delayMs) {
  platform::sleepFor(delayMs);
  pausedMs_ += delayMs;
}

int64_t VerifyBudget::spentMs() const {
  const auto elapsed = std::chrono::steady_clock::now() - started_;
  return pausedMs_ + std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() -
         static_cast<int64_t>(static_cast<double>(pausedMs_) * platform::timeScale());
}

}  // namespace platform::rpc
