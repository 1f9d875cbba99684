/*
 * The bound is counted from the first hold, and each pause is capped at what is left of it.
 */
#include "services/HeldFiles.h"

#include <algorithm>

bool HoldDeadline::pauseAfterHold() {
  if (ranOut_) return false;
  const uint64_t now = clock_.nowMs();
  if (!start_) start_ = now;
  const uint64_t spent = now - *start_;
  if (spent >= boundMs_) {
    ranOut_ = true;
    return false;
  }
  const uint32_t pause = static_cast<uint32_t>(std::min<uint64_t>(nextPauseMs_, boundMs_ - spent));
  clock_.pause(pause);
  // Pauses go 4, 8, 16, 32, 64, 128, then 250 ms each.
  nextPauseMs_ = std::min(nextPauseMs_ * 2, uint32_t{kLongestHoldPauseMs});
  return true;
}
