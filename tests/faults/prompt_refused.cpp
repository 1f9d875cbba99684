// The lookup of system functions as the program has it (services/SystemLibrary.cpp), over a
// system on which the user refuses every prompt for administrator rights: the shell's start
// (ShellExecuteExW) fails with ERROR_CANCELLED, as the system reports a refused prompt.
// Linked in its place into a copy of the program (launcher_prompt_refused.exe); every other
// function is the system's own, looked up as the program looks it up.
#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "services/SystemLibrary.h"

namespace {

BOOL WINAPI refusedStart(SHELLEXECUTEINFOW* start) {
  if (start != nullptr) start->hProcess = nullptr;
  SetLastError(ERROR_CANCELLED);
  return FALSE;
}

}  // namespace

void* systemFunctionAddress(const wchar_t* library, const char* name) {
  if (std::wcscmp(library, L"shell32.dll") == 0 && std::strcmp(name, "ShellExecuteExW") == 0) {
    return reinterpret_cast<void*>(&refusedStart);
  }
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\" + library;
  HMODULE module = LoadLibraryW(path.c_str());
  return module == nullptr ? nullptr : reinterpret_cast<void*>(GetProcAddress(module, name));
}
