// The program's own code over a disk that refuses to flush the new file of one mission:
// FlushFileBuffers fails with ERROR_IO_DEVICE for the temporary file that is to replace
// sn02_.pst, and flushes every other file as the system does. Linked in its place into a copy
// of the program (launcher_flush_fails.exe): the program's calls of FlushFileBuffers go
// through the import entry defined here, which the linker takes before the system library's.
#include <windows.h>

#include <cwchar>

namespace {

using FlushFunction = BOOL(WINAPI*)(HANDLE);

BOOL WINAPI flushOrFail(HANDLE file) {
  wchar_t path[1024] = L"";
  const DWORD length = GetFinalPathNameByHandleW(file, path, 1024, FILE_NAME_NORMALIZED);
  // The temporary file carries the name of the file it is to replace (services/TemporaryName.h).
  if (length > 0 && length < 1024 && std::wcsstr(path, L".sn02_.pst.tmp") != nullptr) {
    SetLastError(ERROR_IO_DEVICE);
    return FALSE;
  }
  static const auto system = reinterpret_cast<FlushFunction>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "FlushFileBuffers")));
  return system != nullptr && system(file);
}

}  // namespace

// The import entry of FlushFileBuffers, as the compiler names it for calls of a function
// declared as imported.
#if defined(_WIN64)
#define LAUNCHER_FLUSH_IMPORT "__imp_FlushFileBuffers"
#else
#define LAUNCHER_FLUSH_IMPORT "__imp__FlushFileBuffers@4"
#endif
extern "C" {
FlushFunction flushEntry __asm__(LAUNCHER_FLUSH_IMPORT) = &flushOrFail;
}
