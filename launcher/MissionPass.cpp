#include "launcher/MissionPass.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

// Writes what is held to the new file, begun if need be, up to the bytes that may yet belong
// to the weapon line: those stay held, so that the line is always replaced whole.
bool MissionPass::spill() {
  if (!out_) out_ = std::make_unique<FileReplacement>(name_);
  const size_t written = static_cast<size_t>(search_.undecidedFrom() - heldFrom_);
  const bool ok = out_->append(held_.view().substr(0, written));
  heldFrom_ += written;
  held_.keepFrom(written);
  return ok;
}

MissionPass::Found MissionPass::find(FileFault& fault) {
  fault = FileFault::none;
  if (!reader_.open(name_, &fault)) {
    if (fault == FileFault::none) fault = FileFault::unreadable;
    return Found::unreadable;
  }
  for (bool done = false; !done;) {
    if (held_.full()) {
      if (!spill()) {
        fault = out_->fault();
        return Found::unreadable;
      }
      if (held_.full()) held_.widen();
    }
    const std::span<char> room = held_.room();
    const std::optional<size_t> got = reader_.read(room);
    if (!got) {
      fault = FileFault::unreadable;
      return Found::unreadable;
    }
    if (*got == 0) {
      search_.finish();
      break;
    }
    done = search_.take({room.data(), *got});
    held_.filled(*got);
  }
  const std::optional<WeaponLineSpan> span = search_.line();
  if (!span) return Found::noLine;
  span_ = *span;
  return Found::line;
}

std::unique_ptr<FileReplacement> MissionPass::rewrite(std::string_view replacement,
                                                      FlushThreads& flushes, FileFault& fault) {
  if (!out_) out_ = std::make_unique<FileReplacement>(name_);
  const std::string_view held = held_.view();
  bool copied = out_->append(held.substr(0, span_.begin - heldFrom_)) &&
                out_->append(replacement) && out_->append(held.substr(span_.end - heldFrom_));
  // The rest goes through the area's first piece, which the search has already touched.
  held_.clear();
  bool readFailed = false;
  while (copied) {
    const std::span<char> room = held_.room();
    const std::optional<size_t> got = reader_.read(room);
    readFailed = !got;
    if (!got || *got == 0) break;
    copied = out_->append({room.data(), *got});
  }
  reader_.close();
  // Flushed while the next mission is read and written: the disk takes one file while the
  // program works on the next.
  copied = copied && !readFailed && out_->startFlush(flushes);
  // A read that failed part-way leaves the file as it was, as one that could not be read.
  if (readFailed || !copied) {
    fault = readFailed ? FileFault::unreadable : out_->fault();
    return nullptr;
  }
  return std::move(out_);
}
