#include "tests/support/LaunchRecord.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cwctype>

#include "tests/support/TempFolder.h"

namespace {

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search resumes one past each hit, so overlapping hits count: "aa" appears twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// True when the record holds `starts` starts or more, each written whole.
bool complete(const std::string& record, size_t starts) {
  // For example, "cmdline=a\r\ncwd=b\r\n" has one of each line and ends in CR LF, so it is
  // complete for one start.
  const size_t written = occurrences(record, "cmdline=");
  return record != "<missing>" && record.size() >= 2 &&
         record.compare(record.size() - 2, 2, "\r\n") == 0 && written >= starts &&
         written == occurrences(record, "\r\ncwd=");
}

// Whether a program other than the launcher runs from the folder: a game started there that
// may not have written its start yet.
bool gameRuns(const std::wstring& folder) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  const auto lower = [](std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
  };
  const std::wstring prefix = lower(folder + L"\\");
  bool runs = false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !runs;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) continue;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (process == nullptr) continue;
    wchar_t image[MAX_PATH * 4];
    DWORD size = MAX_PATH * 4;
    if (QueryFullProcessImageNameW(process, 0, image, &size)) {
      // Both sides are lowercased, so the prefix test ignores case; size now holds the characters
      // written.
      const std::wstring name = lower(std::wstring(image, size));
      // Only images directly in the folder count, and not one whose name begins with "launcher".
      runs = name.compare(0, prefix.size(), prefix) == 0 &&
             name.find(L'\\', prefix.size()) == std::wstring::npos &&
             name.compare(prefix.size(), 8, L"launcher") != 0;
    }
    CloseHandle(process);
  }
  CloseHandle(snapshot);
  return runs;
}

}  // namespace

std::string waitForLaunchRecord(const std::string& folder, size_t starts) {
  const std::string path = folder + "\\launch-record.txt";
  const DWORD start = GetTickCount();
  for (;;) {
    std::string record = readBytes(path);
    if (complete(record, starts)) {
      // Reads again after the scan, so a start written between the first read and the scan is
      // returned too.
      if (!gameRuns(widePath(folder))) return readBytes(path);
    }
    // The unsigned subtraction stays right across a wrap of the tick count; on timeout the last
    // read, possibly incomplete, is returned.
    if (GetTickCount() - start >= kPatienceMs) return record;
    Sleep(20);
  }
}

std::string recordedPath(const std::string& path) {
  std::wstring wide = widePath(path);
  int size = static_cast<int>(wide.size());
  // The first call only measures; a zero or failed length gives an empty string.
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}
