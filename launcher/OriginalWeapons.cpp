#include "launcher/OriginalWeapons.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "GbkTexts.h"
#include "launcher/MissionContent.h"
#include "launcher/RecordLines.h"
#include "services/NumberText.h"

namespace {

constexpr std::string_view kOriginalKind = "original";
constexpr std::string_view kWrittenKind = "written";
constexpr std::string_view kEndName = "end";
// The lines the launcher wrote that it still knows as its own, per mission: the last one,
// and the one before it, which the mission still holds when the launcher was ended after
// the record was written and before the mission was.
constexpr size_t kWrittenKept = 2;

// The mission's name in the record: its file name without the folder ("sn01_.pst").
std::string_view recordName(const Text& fileName) {
  constexpr std::string_view folder = gbk::levelFolderName;
  return fileName.view().substr(folder.size() + 1);
}

// The mission a record line names before its tab, or 0.
int32_t missionOfName(std::string_view name) {
  for (int32_t n = 1; n <= kMissionCount; ++n) {
    if (recordName(missionFileName(n)) == name) return n;
  }
  return 0;
}

// An entry of the present form as read: its number, mission, kind and line.
struct ReadEntry {
  uint32_t number = 0;
  int32_t mission = 0;
  EntryKind kind = EntryKind::original;
  std::string line;
  size_t place = 0;
};

// The entry a line of the present form holds (its fields after the name); no value when
// its check, number, kind or line is not right.
std::optional<ReadEntry> readEntry(std::string_view line, int32_t mission) {
  const std::optional<std::string_view> checked = checkedPart(line);
  if (!checked) return std::nullopt;
  const std::vector<std::string_view> fields = fieldsOf(*checked);
  if (fields.size() != 4) return std::nullopt;
  ReadEntry entry;
  entry.mission = mission;
  const std::optional<uint32_t> number = readEntryNumber(fields[1]);
  if (!number) return std::nullopt;
  entry.number = *number;
  if (fields[2] == kOriginalKind) {
    entry.kind = EntryKind::original;
  } else if (fields[2] == kWrittenKind) {
    entry.kind = EntryKind::written;
  } else {
    return std::nullopt;
  }
  std::optional<std::string> weaponLine = unescapeOriginalLine(fields[3]);
  if (!weaponLine || !isRecordableLine(*weaponLine)) return std::nullopt;
  entry.line = std::move(*weaponLine);
  return entry;
}

// A damaged entry: where it stands (its line number) and its number, when still readable.
struct DamagedEntry {
  size_t place = 0;
  std::optional<uint32_t> number;
};

// The entry numbers not found, as ranges that never overlap: as many as the lines read, at
// most, whatever numbers the record holds.
class NumberGaps {
 public:
  void add(uint32_t first, uint32_t last) { ranges_[first] = last; }
  // Takes the lowest missing number from first to last; false when none is missing there.
  bool take(uint32_t first, uint32_t last) {
    auto range = ranges_.upper_bound(first);
    if (range != ranges_.begin() && std::prev(range)->second >= first) --range;
    if (range == ranges_.end() || range->first > last) return false;
    const uint32_t from = range->first;
    const uint32_t to = range->second;
    const uint32_t taken = std::max(from, first);
    ranges_.erase(range);
    if (from < taken) ranges_[from] = taken - 1;
    if (taken < to) ranges_[taken + 1] = to;
    return true;
  }
  // The highest missing number; 0 for none.
  uint32_t highest() const { return ranges_.empty() ? 0 : ranges_.rbegin()->second; }

 private:
  std::map<uint32_t, uint32_t> ranges_;  // first number -> last number
};

std::string entryLine(uint32_t number, const RecordEntry& entry) {
  std::string line(recordName(missionFileName(entry.mission)));
  char digits[12];
  line += '\t';
  line += formatUnsigned(number, digits);
  line += '\t';
  line += entry.kind == EntryKind::original ? kOriginalKind : kWrittenKind;
  line += '\t';
  line += escapeOriginalLine(entry.line);
  line += '\t' + checkField(line) + "\r\n";
  return line;
}

std::string endLine(uint32_t last) {
  std::string line(kEndName);
  char digits[12];
  line += '\t';
  line += formatUnsigned(last, digits);
  line += '\t' + checkField(line) + "\r\n";
  return line;
}

}  // namespace

bool hasLauncherForm(std::string_view line) {
  constexpr std::string_view kPrefix = gbk::weaponLinePrefix;
  constexpr std::string_view kEquals = " = ";
  if (!line.starts_with(kPrefix) || !line.ends_with(';')) return false;
  line.remove_prefix(kPrefix.size());
  if (!line.starts_with(kEquals)) return false;
  std::string_view number = line.substr(kEquals.size(), line.size() - kEquals.size() - 1);
  if (number.starts_with('-')) number.remove_prefix(1);
  return !number.empty() && number.size() <= 10 &&
         std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const std::string* OriginalWeapons::original(int32_t n) const {
  const std::optional<std::string>& line = mission(n).original;
  return line ? &*line : nullptr;
}

bool OriginalWeapons::inDoubt(int32_t n) const {
  const Mission& m = mission(n);
  if (allInDoubt_ || endMissing_) return true;
  // An older record's lines that contradict each other, unless an original was recorded
  // after them.
  if (m.doubt && m.originalNumber == 0) return true;
  // A lost or damaged line counts unless the mission's original was recorded after it: what
  // was recorded before an original no longer tells anything about the mission.
  if (highestMissing_ > m.originalNumber) return true;
  for (const DamagedRecordLine& line : damagedLines_) {
    if ((line.mission == n || line.mission == 0) &&
        static_cast<size_t>(line.number) > m.originalPlace) {
      return true;
    }
  }
  return false;
}

LineOwner OriginalWeapons::owner(int32_t n, std::string_view line) const {
  // A line of another form the launcher never wrote, whatever the record says.
  if (!hasLauncherForm(line)) return LineOwner::other;
  if (inDoubt(n)) return LineOwner::unknown;
  const Mission& m = mission(n);
  if (m.hasEntries) {
    return std::find(m.written.begin(), m.written.end(), line) != m.written.end()
               ? LineOwner::launcher
               : LineOwner::other;
  }
  // Only an older record's line: the launcher changed the mission, and its own form is the
  // launcher's, as that record has always been read.
  return m.original ? LineOwner::launcher : LineOwner::other;
}

bool OriginalWeapons::sound() const {
  // Damaged or lost lines that came before each mission's original tell nothing any more.
  for (int32_t n = 1; n <= kMissionCount; ++n) {
    if (inDoubt(n)) return false;
  }
  return true;
}

OriginalWeapons readOriginalWeapons(std::string_view content) {
  OriginalWeapons record;
  // The content's lines; a line there twice, byte for byte, says what it says once.
  std::vector<std::string_view> lines;
  for (std::string_view rest = content; !rest.empty();) lines.push_back(takeLine(rest));
  std::vector<size_t> order(lines.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Equal lines in the order they stand, so the first of them is the one read.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int c = lines[a].compare(lines[b]);
    return c < 0 || (c == 0 && a < b);
  });
  std::vector<bool> repeated(lines.size());
  for (size_t k = 1; k < order.size(); ++k) {
    if (lines[order[k]] == lines[order[k - 1]]) repeated[order[k]] = true;
  }
  std::vector<ReadEntry> entries;
  std::optional<uint32_t> end;
  bool anyEntry = false;
  struct OlderLine {
    int32_t number;
    int32_t mission;
    std::string_view line;
  };
  std::vector<OlderLine> olderLines;
  std::vector<DamagedEntry> damagedEntries;
  for (size_t at = 0; at < lines.size(); ++at) {
    const std::string_view line = lines[at];
    const auto number = static_cast<int32_t>(at + 1);
    if (line.empty() || line.starts_with('#') || repeated[at]) continue;
    const size_t tab = line.find('\t');
    const std::string_view name = line.substr(0, tab);
    if (name == kEndName) {
      anyEntry = true;
      const std::optional<std::string_view> checked = checkedPart(line);
      const std::vector<std::string_view> fields =
          checked ? fieldsOf(*checked) : std::vector<std::string_view>{};
      const std::optional<uint32_t> last =
          fields.size() == 2 ? readEntryNumber(fields[1]) : std::nullopt;
      if (!last) {
        record.damagedLines_.push_back({number, 0});
        continue;
      }
      end = std::max(end.value_or(0), *last);
      continue;
    }
    const int32_t n = tab == std::string_view::npos ? 0 : missionOfName(name);
    if (n == 0) {
      // A line that names no mission may be the damaged line of any of them.
      record.damagedLines_.push_back({number, 0});
      continue;
    }
    const std::string_view rest = line.substr(tab + 1);
    if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') {
      // An entry of the present form: it begins with its number.
      anyEntry = true;
      std::optional<ReadEntry> entry = readEntry(line, n);
      if (!entry) {
        record.damagedLines_.push_back({number, n});
        damagedEntries.push_back(
            {static_cast<size_t>(number), readEntryNumber(rest.substr(0, rest.find('\t')))});
        continue;
      }
      entry->place = static_cast<size_t>(number);
      entries.push_back(std::move(*entry));
      continue;
    }
    olderLines.push_back({number, n, line});
  }
  // Lines of the older forms are read as before in a record of those forms alone. Beside
  // entries of the present form they can only be damaged entries (or lines the launcher has
  // since recorded anew as entries), since every write of the record takes them over.
  for (const OlderLine& older : olderLines) {
    OriginalWeapons::Mission& m = record.missions_[static_cast<size_t>(older.mission - 1)];
    std::optional<std::pair<std::string, std::string>> read =
        anyEntry ? std::nullopt : readOlderLine(older.line.substr(older.line.find('\t') + 1));
    if (!read) {
      record.damagedLines_.push_back({older.number, older.mission});
      // Beside entries, a damaged entry whose number has lost its form.
      if (anyEntry) damagedEntries.push_back({static_cast<size_t>(older.number), std::nullopt});
      continue;
    }
    // A second older line supersedes the first only when both carry marks and the marks
    // differ (a new version of the mission); any other leaves the mission in doubt.
    if (m.olderLine &&
        (m.olderMark.empty() || read->second.empty() || read->second == m.olderMark)) {
      m.doubt = true;
      record.damagedLines_.push_back({older.number, older.mission});
      continue;
    }
    m.olderLine = std::string(older.line);
    m.olderMark = read->second;
    m.original = std::move(read->first);
  }
  std::sort(
      record.damagedLines_.begin(), record.damagedLines_.end(),
      [](const DamagedRecordLine& a, const DamagedRecordLine& b) { return a.number < b.number; });
  // The entries in the order of their numbers; a number given to two different entries
  // tells neither apart from the other, and counts as missing (so the order among them is
  // of no account). Only the numbers of entries that pass their check count: a line that
  // fails its own check tells nothing, its number neither.
  std::sort(entries.begin(), entries.end(), [](const ReadEntry& a, const ReadEntry& b) {
    return a.number < b.number || (a.number == b.number && a.place < b.place);
  });
  NumberGaps gaps;
  uint32_t expected = 1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const uint32_t entryNumber = entries[i].number;
    if (entryNumber > expected) gaps.add(expected, entryNumber - 1);
    expected = entryNumber + 1;
    record.lastNumber_ = entryNumber;
    if (i + 1 < entries.size() && entries[i + 1].number == entryNumber) {
      gaps.add(entryNumber, entryNumber);
      while (i + 1 < entries.size() && entries[i + 1].number == entryNumber) ++i;
      continue;
    }
    ReadEntry& entry = entries[i];
    OriginalWeapons::Mission& m = record.missions_[static_cast<size_t>(entry.mission - 1)];
    m.hasEntries = true;
    if (entry.kind == EntryKind::original) {
      m.original = std::move(entry.line);
      m.originalNumber = entry.number;
      m.originalPlace = entry.place;
    } else {
      m.written.push_back(std::move(entry.line));
      if (m.written.size() > kWrittenKept) m.written.erase(m.written.begin());
    }
  }
  if (anyEntry && end && expected <= *end) gaps.add(expected, *end);
  record.lastNumber_ = std::max(record.lastNumber_, end.value_or(0));
  // Each damaged entry stands for one missing number, so that a line that is damaged is not
  // told a second time as a lost one: its own number when that is still readable and
  // missing, else a number missing between the entries that stand around it in the file.
  std::sort(entries.begin(), entries.end(),
            [](const ReadEntry& a, const ReadEntry& b) { return a.place < b.place; });
  std::sort(damagedEntries.begin(), damagedEntries.end(),
            [](const DamagedEntry& a, const DamagedEntry& b) { return a.place < b.place; });
  for (const DamagedEntry& damaged : damagedEntries) {
    if (damaged.number && gaps.take(*damaged.number, *damaged.number)) continue;
    const auto after =
        std::lower_bound(entries.begin(), entries.end(), damaged.place,
                         [](const ReadEntry& entry, size_t place) { return entry.place < place; });
    const uint32_t before = after == entries.begin() ? 0 : std::prev(after)->number;
    const uint32_t next = after == entries.end() ? record.lastNumber_ + 1 : after->number;
    if (before + 1 < next) {
      gaps.take(before + 1, next - 1);
    } else if (next + 1 < before) {
      gaps.take(next + 1, before - 1);
    }
  }
  record.highestMissing_ = gaps.highest();
  record.damagedEntries_ = static_cast<uint32_t>(damagedEntries.size());
  // Without an "end" line at or after the last entry, entries after it may have been lost.
  record.endMissing_ = anyEntry && (!end || (!entries.empty() && record.lastNumber_ > *end));
  record.holdsNothing_ = !anyEntry && olderLines.empty() && record.damagedLines_.empty();
  return record;
}

std::optional<std::string> recordWith(std::string_view content, const OriginalWeapons& record,
                                      const std::vector<RecordEntry>& added) {
  std::string out;
  uint32_t number = 0;
  if (!record.sound()) {
    // Kept byte for byte: a line it cannot understand may be a mission's lost original.
    out = content;
    if (out.ends_with('\r')) {
      out += '\n';  // the CR already there ends the last line
    } else if (!out.empty() && !out.ends_with('\n')) {
      out += "\r\n";
    }
    // After lines lost at the end, numbers are left out: missions recorded before the loss
    // stay in doubt (their lost entries may have come after) until they are recorded anew.
    // One more than the damaged entries, as each of those stands for a missing number when
    // the record is read again.
    const uint64_t leftOut = record.endMissing_ ? uint64_t{record.damagedEntries_} + 1 : 0;
    // Numbers past the largest the reader takes would make the record unreadable.
    if (record.lastNumber_ + leftOut + added.size() > kLargestEntryNumber) return std::nullopt;
    number = static_cast<uint32_t>(record.lastNumber_ + leftOut);
    for (const RecordEntry& entry : added) out += entryLine(++number, entry);
    return out + endLine(number);
  }
  out = gbk::originalWeaponsComment;
  out += "\r\n";
  for (int32_t n = 1; n <= kMissionCount; ++n) {
    const OriginalWeapons::Mission& m = record.mission(n);
    std::optional<std::string> original = m.originalNumber > 0 ? m.original : std::nullopt;
    std::vector<std::string> written = m.written;
    for (const RecordEntry& entry : added) {
      if (entry.mission != n) continue;
      if (entry.kind == EntryKind::original) {
        original = entry.line;
      } else {
        written.push_back(entry.line);
      }
    }
    if (written.size() > kWrittenKept) {
      written.erase(written.begin(), written.end() - static_cast<std::ptrdiff_t>(kWrittenKept));
    }
    // An older record's line stays as it stands while no entry has taken its place.
    if (!original && m.olderLine) out += *m.olderLine + "\r\n";
    if (original) out += entryLine(++number, {n, EntryKind::original, *original});
    for (const std::string& line : written)
      out += entryLine(++number, {n, EntryKind::written, line});
  }
  return out + endLine(number);
}
