/*
 * Makes the press's wait the current one for its whole life and gives the previous one back when
 * it ends. waitOutHold reaches it through that pointer, and its HoldDeadline calls back into nowMs
 * and pause. The first pause disables the thread's enabled windows, and every pause pumps messages
 * until its time is up. restoreWindows undoes all of this and reposts a held quit.
 */
#include "services/HeldFileWait.h"

#include <windows.h>

namespace {

// The innermost live wait; each wait's previous_ links to the one it replaced.
HeldFileWait* currentWait = nullptr;

BOOL CALLBACK collectEnabledWindow(HWND window, LPARAM list) {
  if (IsWindowVisible(window) && IsWindowEnabled(window)) {
    reinterpret_cast<std::vector<void*>*>(list)->push_back(window);
  }
  return TRUE;
}

}  // namespace

HeldFileWait::HeldFileWait(uint32_t boundMs) : deadline_(*this, boundMs), previous_(currentWait) {
  currentWait = this;
}

HeldFileWait::~HeldFileWait() {
  restoreWindows();
  currentWait = previous_;
}

uint64_t HeldFileWait::nowMs() { return GetTickCount64(); }

void HeldFileWait::pause(uint32_t ms) {
  // Windows are collected and disabled only once; later pauses find disabled_ filled and skip this
  // step.
  if (disabled_.empty()) {
    EnumThreadWindows(GetCurrentThreadId(), &collectEnabledWindow,
                      reinterpret_cast<LPARAM>(&disabled_));
    for (void* window : disabled_) EnableWindow(static_cast<HWND>(window), FALSE);
  }
  const HCURSOR waitCursor = LoadCursorA(nullptr, IDC_WAIT);
  SetCursor(waitCursor);
  const ULONGLONG end = GetTickCount64() + ms;
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    // A quit request is kept for after the press; until then only the clock is waited on.
    if (quit_) {
      Sleep(static_cast<DWORD>(end - now));
      break;
    }
    // MWMO_INPUTAVAILABLE also returns when input is already queued, so the loop never sleeps past
    // waiting messages; the remaining time is computed again each round.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // WM_QUIT is taken off the queue and kept, so the press is not cut short; restoreWindows
      // posts it again afterwards.
      if (message.message == WM_QUIT) {
        quit_ = true;
        quitCode_ = message.wParam;
        break;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Dispatched messages may have set another cursor, so the wait cursor is shown again.
    SetCursor(waitCursor);
  }
}

void HeldFileWait::restoreWindows() {
  if (!disabled_.empty()) {
    for (auto window = disabled_.rbegin(); window != disabled_.rend(); ++window) {
      // IsWindow skips windows destroyed during the pause.
      if (IsWindow(static_cast<HWND>(*window))) EnableWindow(static_cast<HWND>(*window), TRUE);
    }
    disabled_.clear();
    POINT at;
    // The cursor of whatever lies under it, in place of the wait cursor.
    if (GetCursorPos(&at)) SetCursorPos(at.x, at.y);
  }
  if (quit_) PostQuitMessage(static_cast<int>(quitCode_));
  quit_ = false;
}

bool waitOutHold(FileFault fault) {
  // A fault that is no hold never pauses, and neither does one with no wait current.
  return waitsOut(fault) && currentWait != nullptr && currentWait->pauseAfterHold();
}
