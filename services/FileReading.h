// Whole-file reading: existence test, whole read, and reading piece by piece. The writing is
// in FileReplacement, the causes of failures in FileFaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "services/FileFault.h"
#include "services/Path.h"
#include "services/Text.h"

// True when a directory search finds the name: a file or a folder. The empty text, a
// drive root and a name ending in a backslash give false.
bool fileExists(const Path& name);

// The whole file; no value when it cannot be read (missing, a folder, unreadable or held
// open for writing), which an empty file is told apart from. fault, when given, receives
// why (FileFault::none when it was read). A file held by another program is tried again
// within the wait of the press under way (services/HeldFileWait.h), if there is one.
std::optional<ByteBuffer> tryReadFile(const Path& name, FileFault* fault = nullptr);
// The whole file, and empty content when it cannot be read: for a caller to whom an
// unreadable file and an empty one are the same.
ByteBuffer readFileOrEmpty(const Path& name);

// The bytes read piece by piece by every FileReader of this process so far: what a test
// compares with the sizes of the files an apply looks at.
uint64_t bytesReadInPieces();

// A file read piece by piece into memory its caller gives, so that the caller reads straight
// into where the bytes are kept: no copy, and no memory of the reader's own.
class FileReader {
 public:
  FileReader();
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Opens a file for reading (others may read it too, none may write it) in place of the
  // one before. False when it cannot be read: missing, a folder, or held open for writing
  // by another program. Tried once: a caller with many files waits out the held ones side
  // by side (attemptWaitingOutHolds, services/HeldFileWait.h).
  bool open(const Path& name, FileFault* fault = nullptr);
  // Reads the next bytes of the open file into `into`, as many as fit: how many were read,
  // 0 at the end of the file, no value when reading failed.
  std::optional<size_t> read(std::span<char> into);
  void close();

 private:
  void* file_;
};
