/*
 * Reads a mission's bytes once, through an area reused across files. Whatever lies before bytes
 * the search has not yet decided on is spilled to the sink. The rest is written with the weapon
 * line replaced, and the remaining content is copied after it. heldFrom_ is the content offset of
 * the area's first byte, so subtracting it turns the search's offsets into area offsets. rewrite
 * expects find to have returned line.
 */
#include "launcher/MissionPass.h"

#include <cstring>
#include <utility>

HeldArea::HeldArea(size_t pieceSize, size_t heldBytes)
    : pieceSize_(pieceSize),
      capacity_(heldBytes + pieceSize),
      bytes_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

void HeldArea::keepFrom(size_t from) {
  // memmove, as the kept bytes and their new place may overlap.
  std::memmove(bytes_.get(), bytes_.get() + from, size_ - from);
  size_ -= from;
}

void HeldArea::widen() {
  std::unique_ptr<char[]> wider = std::make_unique_for_overwrite<char[]>(2 * capacity_);
  std::memcpy(wider.get(), bytes_.get(), size_);
  bytes_ = std::move(wider);
  capacity_ *= 2;
}

MissionPass::MissionPass(MissionSource& source, HeldArea& held, MissionSink& out)
    : source_(source), held_(held), out_(out) {
  held_.clear();
}

// Writes what is held up to the bytes that may yet belong to the weapon line: those stay
// held, so that the line is always replaced whole.
bool MissionPass::spill() {
  const size_t written = static_cast<size_t>(search_.undecidedFrom() - heldFrom_);
  const bool ok = out_.append(held_.view().substr(0, written));
  heldFrom_ += written;
  held_.keepFrom(written);
  return ok;
}

MissionPass::Found MissionPass::find() {
  for (bool done = false; !done;) {
    if (held_.full()) {
      if (!spill()) return Found::writeFailed;
      // Nothing was spilled, since every held byte may still belong to the line, so the area
      // doubles.
      if (held_.full()) held_.widen();
    }
    const std::span<char> room = held_.room();
    const std::optional<size_t> got = source_.read(room);
    if (!got) return Found::readFailed;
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

MissionPass::Rewritten MissionPass::rewrite(std::string_view replacement) {
  const std::string_view held = held_.view();
  // span counts from the content's start, so heldFrom_ is subtracted to index the held bytes.
  if (!out_.append(held.substr(0, span_.begin - heldFrom_)) || !out_.append(replacement) ||
      !out_.append(held.substr(span_.end - heldFrom_))) {
    return Rewritten::writeFailed;
  }
  // The rest goes through the area's first piece, which the search has already touched.
  held_.clear();
  for (;;) {
    const std::span<char> room = held_.room();
    const std::optional<size_t> got = source_.read(room);
    if (!got) return Rewritten::readFailed;
    if (*got == 0) return Rewritten::done;
    if (!out_.append({room.data(), *got})) return Rewritten::writeFailed;
  }
}
