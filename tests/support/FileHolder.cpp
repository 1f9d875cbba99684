/*
 * Starts file_holder.exe on the files with two manual-reset events named for this process and
 * holder. The child sets the first once it holds every file and waits on the ".letgo" one. The
 * destructor always lets go and waits for the child's end before closing handles.
 */
#include "tests/support/FileHolder.h"

#include <atomic>

#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"

FileHolder::FileHolder(const std::vector<std::string>& paths, Sharing sharing, DWORD holdMs) {
  // Names of this test process and holder alone, so that tests running at once never share.
  static std::atomic<int> count{0};
  const std::wstring event =
      L"file-holder-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++count);
  holding_ = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
  letGo_ = CreateEventW(nullptr, TRUE, FALSE, (event + L".letgo").c_str());
  // Without both events no holder is started, so held() stays false and waitLetGo() returns false.
  if (holding_ == nullptr || letGo_ == nullptr) return;
  std::wstring command = L"\"" + widePath(testProgramFolder() + "\\file_holder.exe") + L"\" " +
                         (sharing == readers ? L"readers " : L"nothing ") + event + L" " +
                         (holdMs == INFINITE ? std::wstring(L"-") : std::to_wstring(holdMs));
  for (const std::string& path : paths) command += L" \"" + widePath(path) + L"\"";
  if (!startProcess(nullptr, command, nullptr, 0, nullptr, process_)) {
    // A cleared handle tells the destructor and waitLetGo() that there is no process to wait for.
    process_ = {};
    return;
  }
  // Held, or ended without holding: whichever comes first.
  const HANDLE either[] = {holding_, process_.hProcess};
  // Index 0 wins when both are signalled; a holder that ended first (it could not open a file), or
  // a timeout, leaves held_ false.
  held_ = WaitForMultipleObjects(2, either, FALSE, kPatienceMs) == WAIT_OBJECT_0;
}

FileHolder::~FileHolder() {
  letGo();
  if (process_.hProcess != nullptr) {
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  if (holding_ != nullptr) CloseHandle(holding_);
  if (letGo_ != nullptr) CloseHandle(letGo_);
}

bool FileHolder::letGo() {
  if (letGo_ != nullptr) SetEvent(letGo_);
  return waitLetGo();
}

bool FileHolder::waitLetGo() {
  return process_.hProcess != nullptr &&
         WaitForSingleObject(process_.hProcess, kPatienceMs) == WAIT_OBJECT_0;
}
