// Whole-file writing: the new content of a file put in the target's place in one step, and
// the removal of what writers that were ended left behind. The reading is in FileReading,
// the causes of failures in FileFaults.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "services/FileFault.h"
#include "services/Path.h"
#include "services/Text.h"

// Threads of the system's pool on which replacements flush their new content while the
// caller writes the next file: two at most, so that the disk may take two flushes in one
// step; more would only cost memory. The replacements that flush on them go before them.
class FlushThreads {
 public:
  FlushThreads();
  ~FlushThreads();
  FlushThreads(const FlushThreads&) = delete;
  FlushThreads& operator=(const FlushThreads&) = delete;

 private:
  friend class FileReplacement;
  struct Pool;
  std::unique_ptr<Pool> pool_;  // null when the system gave no pool: flushes wait instead
};

// The bytes written into the new contents of every FileReplacement of this process so far,
// committed or not: what a test compares with the sizes of the files an apply writes.
uint64_t bytesAppendedToReplacements();

// The new content of a file, written piece by piece into a temporary file beside it (named
// as services/TemporaryName.h tells, hidden and a system file until just before the
// rename) that replaces the file in one step on commit. The target is untouched until
// then. A replacement that goes without commit, a failed one and
// one whose process is ended while it writes leave the target as it was; the temporary
// file is delete-pending while it is written, so that its closing removes it.
class FileReplacement {
 public:
  explicit FileReplacement(const Path& name);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Appends bytes to the new content; false once a write has failed.
  bool append(std::string_view bytes);
  // Begins the flush of the new content to the disk on one of `threads` and returns at
  // once: a caller with several files to write goes on with the next while the disk takes
  // this one. An append waits for it first. False, as append, once anything failed.
  bool startFlush(FlushThreads& threads);
  // Waits for the flush that startFlush began, or flushes now when none was begun (or the
  // content changed since); true once the whole new content is on the disk.
  bool flushed();
  // Flushes the new content to the disk, unless flushed since the last append, and puts it
  // in place of the target. False, with the
  // target unchanged and the temporary file gone, when anything failed or the target may
  // not be replaced: a folder or read-only. A target held by another program gives false
  // with fault() FileFault::inUse and keeps the new content for another commit (the
  // destructor removes it, should none follow).
  bool commit();
  // Why the replacement failed; FileFault::none while it has not. Asked after the caller
  // has closed its own handles to the target.
  FileFault fault();

 private:
  bool fail(FileFault fault);
  bool heldBack();
  void discard();
  // Waits for a flush begun on the pool's thread, if one was, and takes its result: true
  // when it reached the disk.
  bool collectFlush();
  // The flush on the pool's thread: the one place that thread touches the replacement.
  friend void flushOnPoolThread(FileReplacement& replacement);

  std::wstring target_;  // in the form the file calls take
  std::wstring tempName_;
  void* temp_;
  bool pending_ = false;          // the temporary file is delete-pending
  bool flushed_ = false;          // nothing was appended since the last flush
  void* flushWork_ = nullptr;     // the flush on the pool's thread, while one is under way
  unsigned long flushError_ = 0;  // its result: 0 when the content reached the disk
  bool ok_ = false;
  FileFault fault_ = FileFault::none;
  bool askTarget_ = false;        // a refused new file: whether the target itself is writable
  uint32_t finalAttributes_ = 0;  // the attributes the new file takes in the target's place
};

// Removes the temporary files of replacements of the files `targets` (full paths) whose
// writing process is no longer running (one that another program holds for a moment is
// tried again within the press's wait): what a writer ended at the wrong instant (before its
// file was delete-pending, or after that was cleared for the rename) left behind, each
// looked for in its target's folder. Only a file that carries the whole signature of a
// temporary file, a name of its form made for one of the targets in that folder and its
// hidden and system attributes, is removed, and only when the name's process id is one a
// writer can have (never 0); files of running processes, leftovers of other files, any other
// file, folders and read-only files stay. Returns how many were removed.
int removeLeftoverTemporaries(std::span<const Path> targets);

// Replaces the whole content with the buffers written back to back. The new content goes
// to a temporary file in the same folder which then replaces the target in one step, so on
// any failure the target keeps its old content byte for byte and no temporary file is left.
// A read-only target gives false at once and stays unchanged; one held open by another
// program is tried again within the wait of the press under way (services/HeldFileWait.h),
// and gives false, unchanged, when the wait runs out or there is none.
// fault, when given, receives why the file could not be written (FileFault::none when it was).
bool writeFile(const Path& name, std::initializer_list<const ByteBuffer*> buffers,
               FileFault* fault = nullptr);
inline bool writeFile(const Path& name, const ByteBuffer& buffer, FileFault* fault = nullptr) {
  return writeFile(name, {&buffer}, fault);
}
