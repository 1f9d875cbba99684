// The message that lists unwritten files: each path as it is with the words of its cause,
// then one line of what to do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GbkTexts.h"
#include "launcher/UnwrittenFiles.h"
#include "services/Wide.h"

namespace {

// Each cause has its own words after the path; the line below says what to do for the
// causes present, each once and in a fixed order; a lack of permission is either a
// question or a hint.
TEST(UnwrittenFilesMessage, ReasonsAndOneHintLine) {
  using F = FileFault;
  // The heading line and its CR LF start every expected message. Each later file follows on a line
  // of its own after "\r\n", and no line break comes between the last reason and the hint line.
  const std::string head = std::string(gbk::filesNotWritten) + "\r\n";
  // Closes the hint line. When no cause present has a hint, as with unreadable or other alone,
  // neither hintStart nor this end appears.
  const std::string end = gbk::hintEnd;
  // Goes only between two hints. With a single hint the line is hintStart, that hint, then end.
  const std::string sep = gbk::hintSeparator;
  // Cases: the files are given in the order they are listed in the message. ask chooses whether a
  // permission fault gets askAdministrator or a hint.
  struct Case {
    const char* name;
    std::vector<UnwrittenFile> files;
    bool ask;
    // The expected GBK bytes. In the every-cause case the files are listed in their given order,
    // but the hints follow a fixed order: readOnly, inUse, diskFull, folderInPlace. Unreadable
    // adds no hint. Because ask is true, noPermission and folderRefusesNewFiles add a single
    // askAdministrator after end.
    std::string message;
  } cases[] = {
      {"read-only",
       {{Path(L"C:\\g\\a"), F::readOnly}},
       false,
       head + "C:\\g\\a" + gbk::reasonReadOnly + gbk::hintStart + gbk::hintReadOnly + end},
      {"two files in use, one hint",
       {{Path(L"a"), F::inUse}, {Path(L"b"), F::inUse}},
       false,
       head + "a" + gbk::reasonInUse + "\r\nb" + gbk::reasonInUse + gbk::hintStart +
           gbk::hintInUse + end},
      {"disk full",
       {{Path(L"a"), F::diskFull}},
       false,
       head + "a" + gbk::reasonDiskFull + gbk::hintStart + gbk::hintDiskFull + end},
      {"folder in place",
       {{Path(L"a"), F::folderInPlace}},
       false,
       head + "a" + gbk::reasonFolderInPlace + gbk::hintStart + gbk::hintFolderInPlace + end},
      {"could not be read: no hint",
       {{Path(L"a"), F::unreadable}},
       false,
       head + "a" + gbk::reasonUnreadable},
      {"saved with a byte-order mark",
       {{Path(L"a"), F::byteOrderMark}},
       false,
       head + "a" + gbk::reasonByteOrderMark + gbk::hintStart + gbk::hintByteOrderMark + end},
      {"missions in doubt and missions without an original: one advice",
       {{Path(L"a"), F::recordDamaged}, {Path(L"b"), F::originalNotRecorded}},
       false,
       head + "a" + gbk::reasonRecordDamaged + "\r\nb" + gbk::reasonOriginalNotRecorded +
           gbk::hintStart + gbk::hintRecordDamaged + end + gbk::recordKept},
      {"a record that takes no new line: its advice alone, the record not said to be kept",
       {{Path(L"a"), F::recordDamaged},
        {Path(L"r"), F::recordFull},
        {Path(L"b"), F::recordUnavailable}},
       false,
       head + "a" + gbk::reasonRecordDamaged + "\r\nr" + gbk::reasonRecordFull + "\r\nb" +
           gbk::reasonRecordUnavailable + gbk::hintStart + gbk::hintRecordFull + end},
      {"a weapon line after a byte-order mark",
       {{Path(L"a"), F::weaponLineAfterMark}},
       false,
       head + "a" + gbk::reasonWeaponLineAfterMark + gbk::hintStart + gbk::hintWeaponLineAfterMark +
           end},
      {"anything else: no hint", {{Path(L"a"), F::other}}, false, head + "a" + gbk::reasonOther},
      {"no permission, asked",
       {{Path(L"a"), F::noPermission}},
       true,
       head + "a" + gbk::reasonNoPermission + gbk::askAdministrator},
      {"no permission, not asked",
       {{Path(L"a"), F::noPermission}},
       false,
       head + "a" + gbk::reasonNoPermission + gbk::hintStart + gbk::hintNoPermission + end},
      {"folder refuses new files, asked",
       {{Path(L"a"), F::folderRefusesNewFiles}},
       true,
       head + "a" + gbk::reasonFolderRefusesNewFiles + gbk::askAdministrator},
      {"every cause, in the order of the hints",
       {{Path(L"p"), F::noPermission},
        {Path(L"d"), F::diskFull},
        {Path(L"r"), F::readOnly},
        {Path(L"n"), F::folderRefusesNewFiles},
        {Path(L"f"), F::folderInPlace},
        {Path(L"u"), F::inUse},
        {Path(L"x"), F::unreadable}},
       true,
       head + "p" + gbk::reasonNoPermission + "\r\nd" + gbk::reasonDiskFull + "\r\nr" +
           gbk::reasonReadOnly + "\r\nn" + gbk::reasonFolderRefusesNewFiles + "\r\nf" +
           gbk::reasonFolderInPlace + "\r\nu" + gbk::reasonInUse + "\r\nx" + gbk::reasonUnreadable +
           gbk::hintStart + gbk::hintReadOnly + sep + gbk::hintInUse + sep + gbk::hintDiskFull +
           sep + gbk::hintFolderInPlace + end + gbk::askAdministrator},
  };
  // The expected message is built in GBK bytes and compared after gbkToWide, so
  // unwrittenFilesMessage must yield the same wide text. The case name is printed with any
  // mismatch.
  for (const Case& c : cases) {
    EXPECT_EQ(unwrittenFilesMessage(c.files, c.ask), gbkToWide(c.message)) << c.name;
  }
  // Read-only and in-use files alone give false.
  EXPECT_FALSE(administratorMayHelp({{Path(L"a"), F::readOnly}, {Path(L"b"), F::inUse}}));
  // Adding a folder that refuses new files turns the answer to true.
  EXPECT_TRUE(
      administratorMayHelp({{Path(L"a"), F::readOnly}, {Path(L"b"), F::folderRefusesNewFiles}}));
}

}  // namespace
