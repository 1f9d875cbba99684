/*
 * Turns platform error codes and the state of a file into the FileFault causes of failed reads,
 * replacements and deletes. faultOfError maps the codes; readFault, replaceFault and deleteFault
 * first look at the file itself, by its attributes or a probe open, and only then fall back to
 * that map.
 */
#include "services/FileFaults.h"

#include "services/FileHandle.h"

FileFault faultOfError(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileFault::inUse;
    case ERROR_ACCESS_DENIED:
      return FileFault::noPermission;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FileFault::diskFull;
    default:
      return FileFault::other;
  }
}

FileFault faultOfLastError() { return faultOfError(GetLastError()); }

FileFault readFault(const std::wstring& name, DWORD error) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return FileFault::folderInPlace;
  }
  // Any cause but inUse or noPermission becomes unreadable: ERROR_DISK_FULL on a read, for
  // example, gives unreadable, not diskFull.
  const FileFault cause = faultOfError(error);
  return cause == FileFault::inUse || cause == FileFault::noPermission ? cause
                                                                       : FileFault::unreadable;
}

FileFault replaceFault(const std::wstring& name, DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileFault::none;  // a new file
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileFault::folderInPlace;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return FileFault::readOnly;
  // Share mode 0 makes this open fail while any other handle to the file is open, and that error
  // then maps to inUse.
  FileHandle probe(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  return probe.valid() ? FileFault::none : faultOfLastError();
}

FileFault deleteFault(const std::wstring& name, DWORD error) {
  if (error != ERROR_ACCESS_DENIED) return faultOfError(error);
  // Refused as a delete is refused to a file that another program holds open: asked again
  // with the delete access alone, which only a holder that shares no deletion stops.
  FileHandle probe(
      CreateFileW(name.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // A successful probe means no holder blocked deletion, so the first refusal was one of
  // permission; a failed probe's own error, such as a sharing violation, is the cause.
  return probe.valid() ? FileFault::noPermission : faultOfLastError();
}
