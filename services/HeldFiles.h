// The wait for files that another program holds for a moment (a virus scanner, the search
// indexer, a backup or sync client that opens a file just after it changed): which failures
// are waited out, the growing pauses between tries and the one bound of a whole press. Pure
// logic over a clock, so that it is tested without files or time; the clock of the program
// is HeldFileWait (services/HeldFileWait.h).
#pragma once

#include <cstdint>
#include <optional>

#include "services/FileFault.h"

// How long one press waits, in all, for the files that other programs hold, counted from the
// first hold it meets: a hold of up to 5 s is waited out, and a lasting one is told well
// within 15 s of the press, however many files are held.
inline constexpr uint32_t kHeldFileWaitMs = 8000;
// The pauses between tries: from a few milliseconds, doubled after each, up to this.
inline constexpr uint32_t kFirstHoldPauseMs = 4;
inline constexpr uint32_t kLongestHoldPauseMs = 250;

// Whether a failure may end by itself: the file is held by another program (a sharing or lock
// violation, or an access denial that a probe of the file showed to be one). A read-only
// file, a folder in a file's place, a missing file, a full disk or a lack of permission is
// told at once.
constexpr bool waitsOut(FileFault fault) { return fault == FileFault::inUse; }

// Time as the wait sees it: milliseconds from any start, and a pause.
class WaitClock {
 public:
  virtual ~WaitClock() = default;
  virtual uint64_t nowMs() = 0;
  virtual void pause(uint32_t ms) = 0;
};

// The one bound of a press's waits for held files. Each step that meets a hold asks for a
// pause before it tries again; the pauses grow, and all of them together stay within the
// bound, which begins with the first pause asked for. Held files that are tried again in the
// same round share each pause, so twenty files held at once cost the time of one.
class HoldDeadline {
 public:
  explicit HoldDeadline(WaitClock& clock, uint32_t boundMs = kHeldFileWaitMs)
      : clock_(clock), boundMs_(boundMs) {}

  // Pauses for the next delay (no longer than what is left of the bound) and returns true, so
  // that the held step is tried again; false, at once, when the bound has passed.
  bool pauseAfterHold();
  // The bound has passed: every hold from now on is told without a pause.
  bool ranOut() const { return ranOut_; }

 private:
  WaitClock& clock_;
  uint32_t boundMs_;
  std::optional<uint64_t> start_;
  uint32_t nextPauseMs_ = kFirstHoldPauseMs;
  bool ranOut_ = false;
};
