// Files held open by another program for as long as a test wants, as a virus scanner or a
// sync client holds a file just after it changed: tests/support/file_holder.cpp, started
// and told to let go from here.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class FileHolder {
 public:
  enum Sharing { readers, nothing };

  // Starts the holder on `paths` and waits until it holds them all. It holds them until
  // letGo(), or, with `holdMs`, for that long.
  FileHolder(const std::vector<std::string>& paths, Sharing sharing, DWORD holdMs = INFINITE);
  // Lets go, if it still holds, and waits for the holder's end.
  ~FileHolder();
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

  // It held every file (false: it could not hold one, or did not start).
  bool held() const { return held_; }
  // Tells it to let go and waits until it has let go of every file (its end).
  bool letGo();
  // Waits until it let go by itself (a hold of `holdMs`): true when it has.
  bool waitLetGo();

 private:
  PROCESS_INFORMATION process_{};
  HANDLE holding_ = nullptr;
  HANDLE letGo_ = nullptr;
  bool held_ = false;
};
