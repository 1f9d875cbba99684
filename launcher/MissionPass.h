// The single pass over one mission file, over bytes alone: where they come from and go to is
// the caller's (launcher/MissionFile.h binds them to the file and its replacement).
//
// How each byte is read once and shared by the three steps:
// - finding the line: `find` reads the content piece by piece into one held area
//   (`HeldArea`), and the search (`WeaponLineSearch`) looks at each piece as it arrives.
//   What lies before any byte that may yet belong to the weapon line is not kept: once the
//   area is full it is spilled to `out`, the start of the new file. The rest stays held.
// - checking it: `line` and `span` are the weapon line found in those same bytes; the caller
//   decides from them alone (whose the line is, what goes in its place) and reads nothing.
// - writing the new file: `rewrite` appends what is still held before the line, the
//   replacement, what is held after it, and then copies the rest of the content from the
//   source to `out` through the area's first piece. A mission that needs no change is never
//   rewritten: the caller drops its unfinished new file, and what was spilled is lost with it.
// So the source is read from its start to its end exactly once, whichever step it serves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "launcher/WeaponLineSearch.h"

// Where a mission's bytes come from: the next ones into `into`, as many as it gives (at
// most its size), 0 at the end, no value when reading failed.
class MissionSource {
 public:
  virtual ~MissionSource() = default;
  virtual std::optional<size_t> read(std::span<char> into) = 0;
};

// Where the new content goes, begun at its first append: false once a write has failed.
class MissionSink {
 public:
  virtual ~MissionSink() = default;
  virtual bool append(std::string_view bytes) = 0;
};

// The bytes of a mission read and not yet written, one area for a whole apply: made once at
// its largest, so that it never grows by a copy of what it holds, and read into directly.
// Memory is touched only as far as a mission fills it, and fresh memory costs more than
// reading: the area is reused from file to file.
class HeldArea {
 public:
  // Mission files are read a quarter of a megabyte at a time. What is held before the
  // weapon line is found is small too, as memory the process has not touched yet costs more
  // than reading and writing the same bytes; past it the new file is begun with those
  // bytes, so that a line far into a large file costs no second read.
  static constexpr size_t kPieceSize = 256 << 10;
  static constexpr size_t kHeldBytes = 256 << 10;

  explicit HeldArea(size_t pieceSize = kPieceSize, size_t heldBytes = kHeldBytes);

  std::string_view view() const { return {bytes_.get(), size_}; }
  // Where the next piece is read to; `full` says when there is no room for one.
  std::span<char> room() { return {bytes_.get() + size_, pieceSize_}; }
  bool full() const { return size_ + pieceSize_ > capacity_; }
  void filled(size_t bytes) { size_ += bytes; }
  void clear() { size_ = 0; }
  // Keeps only the bytes from `from` on, moved to the area's start.
  void keepFrom(size_t from);
  // Twice the room, for a weapon line longer than the area: the one case it grows.
  void widen();

 private:
  size_t pieceSize_;
  size_t capacity_;
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
};

class MissionPass {
 public:
  // `held` is cleared for this mission.
  MissionPass(MissionSource& source, HeldArea& held, MissionSink& out);
  MissionPass(const MissionPass&) = delete;
  MissionPass& operator=(const MissionPass&) = delete;

  enum class Found { readFailed, writeFailed, noLine, line };
  // Reads the content up to its weapon line; what need not be held is written to `out`
  // meanwhile (`writeFailed` when that failed).
  Found find();
  const WeaponLineSpan& span() const { return span_; }
  const std::string& line() const { return search_.text(); }
  // The content begins with a byte-order mark right before a line like the weapon line.
  bool lineAfterByteOrderMark() const { return search_.lineAfterByteOrderMark(); }

  enum class Rewritten { done, readFailed, writeFailed };
  // After `find` gave `line`: writes to `out` the content with `replacement` in place of its
  // weapon line and the rest read to the end.
  Rewritten rewrite(std::string_view replacement);

 private:
  bool spill();

  MissionSource& source_;
  HeldArea& held_;  // the bytes read and not yet written, from heldFrom_ on
  MissionSink& out_;
  WeaponLineSearch search_;
  WeaponLineSpan span_;
  uint64_t heldFrom_ = 0;
};
