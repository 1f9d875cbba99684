#include "launcher/MissionWeaponPatch.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GbkTexts.h"
#include "launcher/MissionContent.h"
#include "launcher/MissionFile.h"
#include "launcher/OriginalWeapons.h"
#include "launcher/WeaponLineSearch.h"
#include "services/FileReading.h"
#include "services/FileReplacement.h"
#include "services/HeldFileWait.h"
#include "services/Wide.h"

namespace {

int32_t chosenItem(LauncherControls& controls, LauncherList list) {
  return controls.itemValue(list, controls.selection(list));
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
    MissionFile pass(reader, held, withName(runDirectory, missionFileName(n)));
    FileFault fault = FileFault::none;
    const MissionFile::Found found = pass.find(fault);
    if (found == MissionFile::Found::unreadable) {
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
  eachMission(runDirectory, unwritten, [&](int32_t n, MissionFile& pass, MissionFile::Found found) {
    const bool hasLine = found == MissionFile::Found::line;
    const LineOwner owner = hasLine ? record.originals.owner(n, pass.line()) : LineOwner::other;
    if (record.originals.olderOnly(n) && (!hasLine || owner == LineOwner::launcher)) {
      // An older record's original is taken over as an entry by the record's next write,
      // with the line the launcher is taken to have written.
      added.push_back({n, EntryKind::original, *record.originals.original(n)});
      if (hasLine) added.push_back({n, EntryKind::written, pass.line()});
    }
    // A line the search does not take for the weapon line, as the mark is part of it: the
    // mission stays as it is, and is told.
    if (!hasLine && pass.lineAfterByteOrderMark()) {
      unwritten.push_back({pass.name(), FileFault::weaponLineAfterMark});
      return;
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
  std::optional<std::string> content = recordWith(record.content, record.originals, added);
  if (!content) fault = FileFault::recordFull;
  if (!content || !writeFile(record.name, ByteBuffer{std::move(*content)}, &fault)) {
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
  eachMission(runDirectory, unwritten, [&](int32_t n, MissionFile& pass, MissionFile::Found found) {
    const std::string* original = record.originals.original(n);
    if (found == MissionFile::Found::noLine) {
      // A recorded mission that has lost its weapon line cannot take its original back.
      if (original != nullptr) unwritten.push_back({pass.name(), FileFault::weaponLineMissing});
      return;
    }
    const LineOwner owner = record.originals.owner(n, pass.line());
    if (owner == LineOwner::other && record.originals.holdsNothing() &&
        hasLauncherForm(pass.line())) {
      // A line of the launcher's form, with a record that is missing or empty: the launcher
      // may have written it, and its original is not there to be put back.
      unwritten.push_back({pass.name(), FileFault::originalNotRecorded});
      return;
    }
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
