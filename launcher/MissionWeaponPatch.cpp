#include "launcher/MissionWeaponPatch.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GbkTexts.h"
#include "launcher/MissionContent.h"
#include "launcher/OriginalWeapons.h"
#include "launcher/WeaponLineSearch.h"
#include "services/FileReading.h"
#include "services/FileReplacement.h"
#include "services/HeldFileWait.h"
#include "services/Wide.h"

namespace {

// Mission files are read a quarter of a megabyte at a time, straight into the apply's held
// area.
constexpr size_t kPieceSize = 256 << 10;
// What is held in memory of a mission before its weapon line is found. Past it the new file
// is begun with those bytes, so that a line far into a large file costs no second read. It
// is small because memory the process has not touched yet costs more than reading and
// writing the same bytes: a large area made the first missions of every apply slower than
// a copy of them. A mission that then needs no change only loses its unfinished new file,
// which is removed without ever being flushed.
constexpr size_t kHeldBytes = 256 << 10;

int32_t chosenItem(LauncherControls& controls, LauncherList list) {
  return controls.itemValue(list, controls.selection(list));
}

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

// The record of the originals as the apply found it.
struct Record {
  Path name;
  std::string content;
  OriginalWeapons originals;
  bool unreadable = false;
};

Record readRecord(const Path& runDirectory, std::vector<UnwrittenFile>& unwritten) {
  Record record{withName(runDirectory, gbk::originalWeaponsFileName), {}, {}, false};
  if (!fileExists(record.name)) return record;
  FileFault fault = FileFault::none;
  std::optional<ByteBuffer> content = tryReadFile(record.name, &fault);
  if (!content) {
    record.unreadable = true;
    record.originals.doubtAll();
    unwritten.push_back({record.name, fault});
    return record;
  }
  record.content = std::move(content->bytes);
  record.originals = readOriginalWeapons(record.content);
  return record;
}

// Why a mission whose line is to change is left as it is, or FileFault::none.
FileFault keptBecause(const Record& record, LineOwner owner, const WeaponLineSpan& span) {
  if (record.unreadable) return FileFault::recordUnavailable;
  if (owner == LineOwner::unknown) return FileFault::recordDamaged;
  if (span.loneCr) return FileFault::lineBreaks;
  return FileFault::none;
}

// A mission written anew, waiting to take its file's place, and the record's entries
// that name its new line: added[firstEntry] up to added[endEntry].
struct PendingMission {
  Path name;
  std::unique_ptr<FileReplacement> file;
  size_t firstEntry = 0;
  size_t endEntry = 0;
};

// Waits until every new mission is on the disk. One that could not be flushed is listed
// with its cause and stays as it is, and its entries leave `added`, which keeps its order.
void settleFlushes(std::vector<PendingMission>& pending, std::vector<RecordEntry>& added,
                   std::vector<UnwrittenFile>& unwritten) {
  std::vector<bool> dropped(added.size(), false);
  std::erase_if(pending, [&](PendingMission& mission) {
    if (mission.file->flushed()) return false;
    unwritten.push_back({mission.name, mission.file->fault()});
    for (size_t i = mission.firstEntry; i < mission.endEntry; ++i) dropped[i] = true;
    return true;
  });
  std::vector<RecordEntry> kept;
  for (size_t i = 0; i < added.size(); ++i) {
    if (!dropped[i]) kept.push_back(std::move(added[i]));
  }
  added = std::move(kept);
}

// Each new mission in its file's place; those held by another program are waited for side
// by side, within the press's wait.
void commitAll(std::vector<PendingMission>& pending, std::vector<UnwrittenFile>& unwritten) {
  std::vector<PendingMission*> missions;
  missions.reserve(pending.size());
  for (PendingMission& mission : pending) missions.push_back(&mission);
  attemptWaitingOutHolds(std::move(missions), [&](PendingMission* mission, bool last) {
    if (mission->file->commit()) return true;
    if (waitsOut(mission->file->fault()) && !last) return false;
    unwritten.push_back({mission->name, mission->file->fault()});
    return true;
  });
}

// Each mission file that exists, read up to its weapon line through one reader and one area
// for the whole apply: `visit(n, pass, found)`. One that cannot be read is listed with its
// cause and not visited. One held by another program is passed over and visited once it is
// let go, after the others, within the press's wait.
template <typename Visit>
void eachMission(const Path& runDirectory, std::vector<UnwrittenFile>& unwritten, Visit visit) {
  FileReader reader;
  HeldArea held;
  std::vector<int32_t> missions(kMissionCount);
  for (int32_t n = 1; n <= kMissionCount; ++n) missions[n - 1] = n;
  attemptWaitingOutHolds(std::move(missions), [&](int32_t n, bool last) {
    MissionPass pass(reader, held, withName(runDirectory, missionFileName(n)));
    FileFault fault = FileFault::none;
    const MissionPass::Found found = pass.find(fault);
    if (found == MissionPass::Found::unreadable) {
      if (waitsOut(fault) && !last) return false;
      // Asked only of a file that could not be opened: a mission that is not there stays so.
      if (fileExists(pass.name())) unwritten.push_back({pass.name(), fault});
      return true;
    }
    visit(n, pass, found);
    return true;
  });
}

// Writes one weapon line into every mission. Before any mission is replaced, the record
// holds, durably, the line the launcher writes to it and, when the line it replaces is not
// one the launcher wrote, that line as the mission's original.
void writeWeapon(const Path& runDirectory, const Record& record, std::string_view replacement,
                 std::vector<UnwrittenFile>& unwritten) {
  FlushThreads flushes;  // outlives the missions that flush on it
  std::vector<PendingMission> pending;
  std::vector<RecordEntry> added;
  eachMission(runDirectory, unwritten, [&](int32_t n, MissionPass& pass, MissionPass::Found found) {
    const bool hasLine = found == MissionPass::Found::line;
    const LineOwner owner = hasLine ? record.originals.owner(n, pass.line()) : LineOwner::other;
    if (record.originals.olderOnly(n) && (!hasLine || owner == LineOwner::launcher)) {
      // An older record's original is taken over as an entry by the record's next write,
      // with the line the launcher is taken to have written.
      added.push_back({n, EntryKind::original, *record.originals.original(n)});
      if (hasLine) added.push_back({n, EntryKind::written, pass.line()});
    }
    // A mission without a weapon line, or whose line is already the one chosen, stays.
    if (!hasLine || pass.line() == replacement) return;
    FileFault fault = keptBecause(record, owner, pass.span());
    std::unique_ptr<FileReplacement> file =
        fault == FileFault::none ? pass.rewrite(replacement, flushes, fault) : nullptr;
    if (!file) {
      unwritten.push_back({pass.name(), fault});
      return;
    }
    const size_t firstEntry = added.size();
    if (owner == LineOwner::other) {
      added.push_back({n, EntryKind::original, pass.line()});
    } else if (!record.originals.olderOnly(n) && !record.originals.lastWritten(n, pass.line())) {
      // The launcher's line that the mission still holds, while applies that could not
      // replace it recorded others since, is written again: the record keeps the last two
      // lines, and the one the mission holds must stay among them until it is replaced.
      added.push_back({n, EntryKind::written, pass.line()});
    }
    added.push_back({n, EntryKind::written, std::string(replacement)});
    pending.push_back({pass.name(), std::move(file), firstEntry, added.size()});
  });
  settleFlushes(pending, added, unwritten);
  if (pending.empty()) return;
  FileFault fault = FileFault::none;
  const ByteBuffer content{recordWith(record.content, record.originals, added)};
  if (!writeFile(record.name, content, &fault)) {
    unwritten.push_back({record.name, fault});
    for (const PendingMission& mission : pending) {
      unwritten.push_back({mission.name, FileFault::recordUnavailable});
    }
    return;
  }
  commitAll(pending, unwritten);
}

// Writes each mission's recorded original back over the weapon line the launcher wrote. A
// line the launcher did not write is the mission's own and stays; a mission without a record
// was never changed and stays as it is.
void restoreOriginals(const Path& runDirectory, const Record& record,
                      std::vector<UnwrittenFile>& unwritten) {
  FlushThreads flushes;  // outlives the missions that flush on it
  std::vector<PendingMission> pending;
  eachMission(runDirectory, unwritten, [&](int32_t n, MissionPass& pass, MissionPass::Found found) {
    const std::string* original = record.originals.original(n);
    if (found == MissionPass::Found::noLine) {
      // A recorded mission that has lost its weapon line cannot take its original back.
      if (original != nullptr) unwritten.push_back({pass.name(), FileFault::weaponLineMissing});
      return;
    }
    const LineOwner owner = record.originals.owner(n, pass.line());
    if (owner == LineOwner::other || (original != nullptr && pass.line() == *original)) return;
    FileFault fault = keptBecause(record, owner, pass.span());
    // The launcher's line without an original to put back: the record has lost it.
    if (fault == FileFault::none && original == nullptr) fault = FileFault::recordDamaged;
    std::unique_ptr<FileReplacement> file =
        fault == FileFault::none ? pass.rewrite(*original, flushes, fault) : nullptr;
    if (!file) {
      unwritten.push_back({pass.name(), fault});
      return;
    }
    pending.push_back({pass.name(), std::move(file)});
  });
  commitAll(pending, unwritten);
}

// What is wrong with the record, listed after the missions it kept as they were: its damaged
// lines (the first few: enough to find them) and lost ones.
void listRecordFaults(const Record& record, std::vector<UnwrittenFile>& unwritten) {
  constexpr size_t kShown = 3;
  bool anyKept = false;
  for (const UnwrittenFile& file : unwritten) anyKept |= file.fault == FileFault::recordDamaged;
  if (!anyKept) return;
  const std::vector<DamagedRecordLine>& lines = record.originals.damagedLines();
  for (size_t i = 0; i < lines.size() && i < kShown; ++i) {
    unwritten.push_back(
        {record.name, FileFault::recordLineDamaged, lines[i].number, lines[i].mission});
  }
  if (record.originals.linesMissing()) {
    unwritten.push_back({record.name, FileFault::recordLinesMissing});
  }
}

}  // namespace

LevelFolder patchMissionWeapon(LauncherControls& controls, LauncherHost& host,
                               std::vector<UnwrittenFile>& unwritten) {
  const Path runDirectory = host.runDirectory();
  if (!fileExists(withName(runDirectory, gbk::levelFolderName))) return LevelFolder::missing;
  const int32_t weaponItem = chosenItem(controls, LauncherList::weapon);
  const Record record = readRecord(runDirectory, unwritten);
  if (weaponItem == originalWeaponsItem) {
    restoreOriginals(runDirectory, record, unwritten);
  } else {
    const Text replacement =
        weaponLine(weaponNumber(weaponItem, chosenItem(controls, LauncherList::attribute)));
    writeWeapon(runDirectory, record, replacement.view(), unwritten);
  }
  listRecordFaults(record, unwritten);
  return LevelFolder::present;
}
