// A program that holds files open as a virus scanner, an indexer or a sync client does just
// after a file changed: file_holder SHARING EVENT MS FILE...
//   SHARING  "readers": opened for reading, shared with readers only (the file can be read,
//            not written, replaced or deleted); "nothing": opened for reading, shared with
//            nobody (not even read).
//   EVENT    the name of a manual-reset event the caller made: set once every file is held.
//            EVENT + ".letgo", when the caller made it too, tells the holder to let go.
//   MS       how long to hold, in milliseconds, or "-" until told to let go.
// It lets go of every file at once and ends: exit code 0, or 1 when a file could not be held
// (then nothing is held and EVENT is never set). It also says "held" and "released" on its
// standard output, for a person who runs it by hand.
#include <windows.h>
// After windows.h, on which it builds.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count < 5) {
    std::fputs("usage: file_holder readers|nothing EVENT MS|- FILE...\n", stderr);
    return 2;
  }
  const std::wstring sharing = arguments[1];
  const std::wstring event = arguments[2];
  const std::wstring ms = arguments[3];
  const DWORD share = sharing == L"nothing" ? 0 : FILE_SHARE_READ;
  std::vector<HANDLE> held;
  bool all = true;
  for (int i = 4; i < count && all; ++i) {
    HANDLE file = CreateFileW(arguments[i], GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "cannot hold %ls: error %lu\n", arguments[i], GetLastError());
      all = false;
    } else {
      held.push_back(file);
    }
  }
  HANDLE letGo = OpenEventW(SYNCHRONIZE, FALSE, (event + L".letgo").c_str());
  if (all) {
    HANDLE holding = OpenEventW(EVENT_MODIFY_STATE, FALSE, event.c_str());
    if (holding != nullptr) {
      SetEvent(holding);
      CloseHandle(holding);
    }
    std::puts("held");
    std::fflush(stdout);
    const DWORD forMs =
        ms == L"-" ? INFINITE : static_cast<DWORD>(std::wcstoul(ms.c_str(), nullptr, 10));
    if (letGo != nullptr) {
      WaitForSingleObject(letGo, forMs);
    } else {
      Sleep(forMs);
    }
  }
  for (HANDLE file : held) CloseHandle(file);
  if (letGo != nullptr) CloseHandle(letGo);
  if (all) std::puts("released");
  LocalFree(arguments);
  return all ? 0 : 1;
}
