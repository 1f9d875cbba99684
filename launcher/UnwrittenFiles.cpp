/*
 * Builds the message shown when some files could not be written. It starts with a heading, then
 * gives one line per file with its name and the reason for its fault. It then adds one combined
 * sentence of hints, each hint given once and in a fixed order, followed by an optional note that
 * the record was kept and an optional request to restart as administrator. administratorMayHelp
 * reports whether any fault is one that more rights might overcome, using the same test that
 * drives the request.
 */
#include "launcher/UnwrittenFiles.h"

#include <string>
#include <string_view>

#include "GbkTexts.h"
#include "launcher/MissionContent.h"
#include "launcher/OriginalWeapons.h"
#include "services/NumberText.h"
#include "services/TextPattern.h"
#include "services/Wide.h"

namespace {

bool needsPermission(FileFault fault) {
  return fault == FileFault::noPermission || fault == FileFault::folderRefusesNewFiles;
}

std::string_view reasonOf(FileFault fault) {
  switch (fault) {
    case FileFault::readOnly:
      return gbk::reasonReadOnly;
    case FileFault::inUse:
      return gbk::reasonInUse;
    case FileFault::noPermission:
      return gbk::reasonNoPermission;
    case FileFault::diskFull:
      return gbk::reasonDiskFull;
    case FileFault::folderInPlace:
      return gbk::reasonFolderInPlace;
    case FileFault::folderRefusesNewFiles:
      return gbk::reasonFolderRefusesNewFiles;
    case FileFault::unreadable:
      return gbk::reasonUnreadable;
    case FileFault::recordDamaged:
      return gbk::reasonRecordDamaged;
    case FileFault::recordUnavailable:
      return gbk::reasonRecordUnavailable;
    case FileFault::weaponLineMissing:
      return gbk::reasonWeaponLineMissing;
    case FileFault::recordLinesMissing:
      return gbk::reasonRecordLinesMissing;
    case FileFault::lineBreaks:
      return gbk::reasonLineBreaks;
    case FileFault::recordFull:
      return gbk::reasonRecordFull;
    case FileFault::originalNotRecorded:
      return gbk::reasonOriginalNotRecorded;
    case FileFault::weaponLineAfterMark:
      return gbk::reasonWeaponLineAfterMark;
    case FileFault::recordLineDamaged:  // said with its line, below
    case FileFault::byteOrderMark:
      return gbk::reasonByteOrderMark;
    case FileFault::none:
    case FileFault::other:
      break;
  }
  return gbk::reasonOther;
}

// The test is a plain function pointer, so both the named functions and the instances of the is<>
// template can be passed, and both fill the Hint table.
bool anyWith(const std::vector<UnwrittenFile>& files, bool (*test)(FileFault)) {
  for (const UnwrittenFile& file : files) {
    if (test(file.fault)) return true;
  }
  return false;
}

// One instance per fault gives a plain function whose address fits Hint::present.
template <FileFault wanted>
bool is(FileFault fault) {
  return fault == wanted;
}

// Missions whose original the record does not hold (any more): the game's own files have it.
bool putBackFromTheGame(FileFault fault) {
  return fault == FileFault::recordDamaged || fault == FileFault::originalNotRecorded;
}

// "（第N行已损坏：sn02_.pst）", or with "不属于任何一关" for a line that names no mission.
std::string damagedLineReason(const UnwrittenFile& file) {
  // This stays when the line names mission 0 or a number outside 1 to 20.
  std::string mission = gbk::recordLineOfNoMission;
  if (file.recordMission >= 1 && file.recordMission <= kMissionCount) {
    const Text name = missionFileName(file.recordMission);
    // Only the part after the last backslash is kept, so a path ending in "\sn02_.pst" gives
    // "sn02_.pst". With no backslash, npos + 1 wraps to 0 and the whole name is kept.
    mission = name.view().substr(name.view().rfind('\\') + 1);
  }
  char digits[12];
  return fillPattern(gbk::reasonRecordLineDamaged,
                     {formatDecimal(file.recordLine, digits), mission});
}

}  // namespace

bool administratorMayHelp(const std::vector<UnwrittenFile>& files) {
  return anyWith(files, &needsPermission);
}

std::wstring unwrittenFilesMessage(const std::vector<UnwrittenFile>& files, bool askAdministrator) {
  std::wstring message = gbkToWide(gbk::filesNotWritten);
  for (const UnwrittenFile& file : files) {
    message += L"\r\n";
    message += file.name.wide();
    // A damaged record line gets its own text with the line number and mission, and every other
    // fault gets the shared reason.
    message += gbkToWide(file.fault == FileFault::recordLineDamaged ? damagedLineReason(file)
                                                                    : reasonOf(file.fault));
  }

  // One hint per cause present, in a fixed order, each once.
  struct Hint {
    bool (*present)(FileFault);
    const char* text;
  };
  // A record that takes no new line asks for every mission back and the record gone, which
  // says more than the advice for missions in doubt and the note that the record is kept.
  const bool recordFull = anyWith(files, &is<FileFault::recordFull>);
  // A null text drops that hint. The permission hint is left out when the administrator request
  // follows, since that request covers the same files.
  const Hint hints[] = {
      {&is<FileFault::readOnly>, gbk::hintReadOnly},
      {&is<FileFault::inUse>, gbk::hintInUse},
      {&is<FileFault::diskFull>, gbk::hintDiskFull},
      {&is<FileFault::folderInPlace>, gbk::hintFolderInPlace},
      {&putBackFromTheGame, recordFull ? nullptr : gbk::hintRecordDamaged},
      {&is<FileFault::recordFull>, gbk::hintRecordFull},
      {&is<FileFault::weaponLineMissing>, gbk::hintWeaponLineMissing},
      {&is<FileFault::lineBreaks>, gbk::hintLineBreaks},
      {&is<FileFault::byteOrderMark>, gbk::hintByteOrderMark},
      {&is<FileFault::weaponLineAfterMark>, gbk::hintWeaponLineAfterMark},
      {&needsPermission, askAdministrator ? nullptr : gbk::hintNoPermission},
  };
  std::string line;
  for (const Hint& hint : hints) {
    if (hint.text == nullptr || !anyWith(files, hint.present)) continue;
    // With two hints A and B present, the line reads hintStart A hintSeparator B hintEnd, and with
    // no hint present nothing is added.
    line += line.empty() ? gbk::hintStart : gbk::hintSeparator;
    line += hint.text;
  }
  if (!line.empty()) message += gbkToWide(line + gbk::hintEnd);
  // The note that the record is kept is left out when the record is full, because the full-record
  // hint asks for the record to be removed.
  if (!recordFull && anyWith(files, &is<FileFault::recordDamaged>)) {
    message += gbkToWide(gbk::recordKept);
  }
  if (askAdministrator && administratorMayHelp(files)) message += gbkToWide(gbk::askAdministrator);
  return message;
}

std::wstring administratorStartFailedMessage(uint32_t error, const std::wstring& reason) {
  char digits[12];
  // The error is placed in the pattern as an unsigned decimal, and the reason, already wide, is
  // appended unchanged.
  return gbkToWide(fillPattern(gbk::administratorStartFailed, {formatUnsigned(error, digits)})) +
         reason;
}
