// One mission file read once, in pieces, through one area of memory reused from file to
// file: its weapon line is found, and the file may then be written anew with another line
// in that one's place, from the same pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "launcher/WeaponLineSearch.h"
#include "services/FileReading.h"
#include "services/FileReplacement.h"
#include "services/Path.h"

// Mission files are read a quarter of a megabyte at a time, straight into the apply's held
// area.
inline constexpr size_t kPieceSize = 256 << 10;
// What is held in memory of a mission before its weapon line is found. Past it the new file
// is begun with those bytes, so that a line far into a large file costs no second read. It
// is small because memory the process has not touched yet costs more than reading and
// writing the same bytes: a large area made the first missions of every apply slower than
// a copy of them. A mission that then needs no change only loses its unfinished new file,
// which is removed without ever being flushed.
inline constexpr size_t kHeldBytes = 256 << 10;

// The bytes of a mission read and not yet written, one area for the whole apply: made once
// at its largest, so that it never grows by a copy of what it holds, and read into
// directly. Memory is touched only as far as a mission fills it, and fresh memory costs
// more than reading: the area is reused from file to file.
class HeldArea {
 public:
  HeldArea() : bytes_(std::make_unique_for_overwrite<char[]>(kHeldBytes + kPieceSize)) {}

  std::string_view view() const { return {bytes_.get(), size_}; }
  // Where the next piece is read to; `full` says when there is no room for one.
  std::span<char> room() { return {bytes_.get() + size_, kPieceSize}; }
  bool full() const { return size_ + kPieceSize > capacity_; }
  void filled(size_t bytes) { size_ += bytes; }
  void clear() { size_ = 0; }
  // Keeps only the bytes from `from` on, moved to the area's start.
  void keepFrom(size_t from) {
    std::memmove(bytes_.get(), bytes_.get() + from, size_ - from);
    size_ -= from;
  }
  // Twice the room, for a weapon line longer than the area: the one case it grows.
  void widen() {
    std::unique_ptr<char[]> wider = std::make_unique_for_overwrite<char[]>(2 * capacity_);
    std::memcpy(wider.get(), bytes_.get(), size_);
    bytes_ = std::move(wider);
    capacity_ *= 2;
  }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t capacity_ = kHeldBytes + kPieceSize;
  size_t size_ = 0;
};

// One mission file, read once: its weapon line is found, and the file may then be written
// anew, with another line in that one's place, from the same pieces.
class MissionPass {
 public:
  MissionPass(FileReader& reader, HeldArea& held, Path name)
      : reader_(reader), held_(held), name_(std::move(name)) {
    held_.clear();
  }
  MissionPass(const MissionPass&) = delete;
  MissionPass& operator=(const MissionPass&) = delete;
  ~MissionPass() { reader_.close(); }

  enum class Found { unreadable, noLine, line };
  // Reads the file up to its weapon line. `unreadable`, with the cause in `fault`, when the
  // file could not be read (held by another program, a folder of that name).
  Found find(FileFault& fault);
  const WeaponLineSpan& span() const { return span_; }
  const std::string& line() const { return search_.text(); }
  // The file begins with a byte-order mark right before a line like the weapon line.
  bool lineAfterByteOrderMark() const { return search_.lineAfterByteOrderMark(); }
  const Path& name() const { return name_; }

  // Writes the file anew with `replacement` in place of its weapon line and the rest read to
  // the end, and begins its flush to the disk on `flushes`; the new content is in place
  // once committed.
  // Null, with the cause in `fault`, when it could not be written or the file could not be
  // read to its end.
  std::unique_ptr<FileReplacement> rewrite(std::string_view replacement, FlushThreads& flushes,
                                           FileFault& fault);

 private:
  bool spill();

  FileReader& reader_;
  HeldArea& held_;  // the bytes read and not yet written, from heldFrom_ on
  Path name_;
  WeaponLineSearch search_;
  WeaponLineSpan span_;
  uint64_t heldFrom_ = 0;
  std::unique_ptr<FileReplacement> out_;
};
