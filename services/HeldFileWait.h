// The wait of one press for files that other programs hold for a moment, on the window's
// thread: the press makes one HeldFileWait, and each file step that meets a hold asks it for
// a pause (waitOutHold) before it tries again. While it pauses, the thread's windows are
// disabled, show the wait cursor and go on handling their messages, as a modal call's do, so
// that the window never stops answering and no click or key reaches it. Windows only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "services/FileFault.h"
#include "services/HeldFiles.h"

// The press's wait, the thread's current one from its construction to its end (one at a
// time; a second one made meanwhile takes over and gives the first back when it goes). It
// costs nothing until a step meets a hold: only then is the clock read and a window touched.
class HeldFileWait final : public WaitClock {
 public:
  explicit HeldFileWait(uint32_t boundMs = kHeldFileWaitMs);
  ~HeldFileWait() override;
  HeldFileWait(const HeldFileWait&) = delete;
  HeldFileWait& operator=(const HeldFileWait&) = delete;

  uint64_t nowMs() override;
  // Handles the thread's messages for `ms`, its windows disabled and the wait cursor shown.
  void pause(uint32_t ms) override;
  // The windows enabled again and the cursor back: before a message box in the middle of the
  // press, and at its end. A quit request that came during a pause is made again.
  void restoreWindows();

  bool pauseAfterHold() { return deadline_.pauseAfterHold(); }

 private:
  HoldDeadline deadline_;
  HeldFileWait* previous_;
  std::vector<void*> disabled_;  // the windows this wait disabled
  bool quit_ = false;
  uintptr_t quitCode_ = 0;
};

// Asked by a step that failed with `fault`: true when the fault is a hold and the current
// press's wait paused for it, so that the step is tried again; false when it is no hold, the
// thread has no press under way, or the press's bound has passed.
bool waitOutHold(FileFault fault);

// Tries each item (`attempt(item, last)` returns false for one that met a hold and may be
// tried again) and then, after each pause of the press's wait, those held, all within its
// one bound: held files are waited for side by side, not one after another. The last try,
// once the bound has passed, has `last` true: a hold then is told as the item's failure.
template <typename Item, typename Attempt>
void attemptWaitingOutHolds(std::vector<Item> items, Attempt attempt) {
  std::erase_if(items, [&](Item& item) { return attempt(item, false); });
  while (!items.empty()) {
    const bool last = !waitOutHold(FileFault::inUse);
    std::erase_if(items, [&](Item& item) { return attempt(item, last) || last; });
  }
}
