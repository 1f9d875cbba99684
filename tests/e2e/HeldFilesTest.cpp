// Files that another program holds for a moment, as a virus scanner, the search indexer or a
// sync client does just after a file changed: the real program under Wine, the files held
// by a program of their own (tests/support/file_holder.cpp). A hold that ends while the
// program waits is never seen by the user, a lasting one is told with nothing lost, and a
// file that cannot be written for another reason is told without a wait.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "GbkTexts.h"
#include "tests/faults/FaultRun.h"
#include "tests/support/FileHolder.h"
#include "tests/support/GameFolder.h"
#include "tests/support/LaunchRecord.h"
#include "tests/support/TopWindows.h"

namespace {

const int kMissions[] = {1, 2, 7, 20};
constexpr int kOriginals = 12;  // 各关原版

// The sample game after an apply of 忍刀, 速度属性（风） (weapon number 58) and 1024*788: the
// record holds every mission's original, so that another apply and 各关原版 both have every
// kind of file to read and write.
FolderFiles appliedGameFiles() {
  FolderFiles files = sampleGameFiles();
  files["wdpz.ini"] = profileText(11, 3, 1, false);
  files[originalsRecordName()] = originalsRecord(firstApplyEntries({1, 2, 7, 20}, 58));
  for (const int n : kMissions) files[missionPath(n)] = patchedMission(n, 58);
  files["config.ini"] = patchedConfig(1024, 768);
  return files;
}

// The two presses the tests make on that game: another weapon (飞镖, 速度属性（风）, number
// 28) and 800*600, or 各关原版 and 800*600.
const LauncherChoice kAnotherWeapon = {.weapon = 0, .attribute = 3, .resolution = 0};
const LauncherChoice kOriginalWeapons = {.weapon = kOriginals, .attribute = 3, .resolution = 0};

struct PressOutcome {
  bool windowShown = false;
  // The window was seen disabled before any message box: the program waited for a file.
  bool waited = false;
  std::vector<std::wstring> boxes;  // the message of each box, in order shown
  DWORD msToFirstBox = 0;
  DWORD exitCode = 0xDEAD0001;
};

bool anyBox(DWORD processId) { return !topWindows(processId, L"#32770").empty(); }

// Starts the launcher in the game folder, makes the choice and presses the button; then, until
// the program ends, reads and dismisses every message box and, once the program is seen
// waiting (its window disabled while no box is up), runs `whenWaiting` once.
PressOutcome press(const GameFolder& game, const LauncherChoice& choice,
                   const std::function<void(HWND window)>& whenWaiting = {}) {
  PressOutcome outcome;
  LauncherRun run;
  outcome.windowShown = run.start(game.launcherPath(), game.path());
  if (!outcome.windowShown) return outcome;
  chooseInLauncher(run.window, choice);
  const DWORD pressedAt = GetTickCount();
  pressStart(run.window);
  const DWORD processId = run.program.processId();
  while (GetTickCount() - pressedAt < kPatienceMs) {
    DWORD code = 0;
    if (run.program.waitExit(5, &code)) {
      outcome.exitCode = code;
      break;
    }
    // A message box disables the window too, in the instant before it shows: a disabled window
    // counts only while none is up, and a window seen disabled by a box about to show may be
    // taken for a wait (no test expects the absence of a wait here).
    if (outcome.boxes.empty() && !outcome.waited && !anyBox(processId) && IsWindow(run.window) &&
        !IsWindowEnabled(run.window) && !anyBox(processId)) {
      outcome.waited = true;
      if (whenWaiting) whenWaiting(run.window);
    }
    for (HWND box : topWindows(processId, L"#32770")) {
      if (outcome.boxes.empty()) outcome.msToFirstBox = GetTickCount() - pressedAt;
      outcome.boxes.push_back(readMessageBox(box).text);
      dismissMessageBox(box);
      waitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kPatienceMs);
    }
  }
  return outcome;
}

// Every file of the folder but the stand-in game's record of its starts, which names the
// folder.
FolderFiles filesWithoutLaunchRecord(const GameFolder& game) {
  FolderFiles files = readFolder(game.path());
  files.erase("launch-record.txt");
  return files;
}

// What the press leaves when nothing holds a file: the same press on a folder of its own.
FolderFiles pressedWithoutHolds(const LauncherChoice& choice) {
  GameFolder game("unheld", appliedGameFiles());
  const PressOutcome outcome = press(game, choice);
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_TRUE(outcome.boxes.empty()) << testing::PrintToString(outcome.boxes);
  EXPECT_FALSE(outcome.waited);
  return filesWithoutLaunchRecord(game);
}

std::vector<std::string> missionPaths(const GameFolder& game) {
  std::vector<std::string> paths;
  for (const int n : kMissions) paths.push_back(game / missionPath(n));
  return paths;
}

bool mentions(const std::vector<std::wstring>& boxes, const std::wstring& part) {
  for (const std::wstring& box : boxes) {
    if (box.find(part) != std::wstring::npos) return true;
  }
  return false;
}

struct BriefHold {
  const char* name;
  const LauncherChoice* choice;
  std::function<std::vector<std::string>(const GameFolder&)> files;
  FileHolder::Sharing sharing;
};

std::function<std::vector<std::string>(const GameFolder&)> one(const std::string& name) {
  return [name](const GameFolder& game) { return std::vector<std::string>{game / name}; };
}

std::vector<std::string> everyFile(const GameFolder& game) {
  std::vector<std::string> paths = missionPaths(game);
  for (const std::string& name :
       {std::string("config.ini"), std::string("wdpz.ini"), originalsRecordName()}) {
    paths.push_back(game / name);
  }
  return paths;
}

// Shared with readers, a file can be read but not replaced: the wait is at the replacement.
// Shared with nobody, it cannot even be read: the wait is at the read.
const BriefHold kBriefHolds[] = {
    {"apply: every mission, shared with readers", &kAnotherWeapon, missionPaths,
     FileHolder::readers},
    {"apply: every mission, shared with nobody", &kAnotherWeapon, missionPaths,
     FileHolder::nothing},
    {"apply: config.ini, shared with readers", &kAnotherWeapon, one("config.ini"),
     FileHolder::readers},
    {"apply: config.ini, shared with nobody", &kAnotherWeapon, one("config.ini"),
     FileHolder::nothing},
    {"apply: wdpz.ini, shared with readers", &kAnotherWeapon, one("wdpz.ini"), FileHolder::readers},
    {"apply: the record, shared with readers", &kAnotherWeapon, one(originalsRecordName()),
     FileHolder::readers},
    {"apply: the record, shared with nobody", &kAnotherWeapon, one(originalsRecordName()),
     FileHolder::nothing},
    {"apply: every file at once, shared with readers", &kAnotherWeapon, everyFile,
     FileHolder::readers},
    {"各关原版: every mission, shared with readers", &kOriginalWeapons, missionPaths,
     FileHolder::readers},
    {"各关原版: every mission, shared with nobody", &kOriginalWeapons, missionPaths,
     FileHolder::nothing},
    {"各关原版: the record, shared with nobody", &kOriginalWeapons, one(originalsRecordName()),
     FileHolder::nothing},
    {"各关原版: config.ini and wdpz.ini, shared with readers", &kOriginalWeapons,
     [](const GameFolder& game) {
       return std::vector<std::string>{game / "config.ini", game / "wdpz.ini"};
     },
     FileHolder::readers},
};

// Each kind of file held from before the press and let go while the program waits for it:
// the press ends as if nothing had held it, with no box and every file as an unheld press
// leaves it.
TEST(HeldFiles, ABriefHoldOnEachKindOfFileIsWaitedOut) {
  const FolderFiles appliedUnheld = pressedWithoutHolds(kAnotherWeapon);
  const FolderFiles restoredUnheld = pressedWithoutHolds(kOriginalWeapons);
  for (const int n : kMissions) EXPECT_EQ(restoredUnheld.at(missionPath(n)), sampleMission(n));
  for (const BriefHold& c : kBriefHolds) {
    SCOPED_TRACE(c.name);
    GameFolder game("held", appliedGameFiles());
    FileHolder holder(c.files(game), c.sharing);
    ASSERT_TRUE(holder.held());
    const PressOutcome outcome = press(game, *c.choice, [&](HWND) { holder.letGo(); });
    EXPECT_TRUE(outcome.waited);
    EXPECT_TRUE(outcome.boxes.empty()) << testing::PrintToString(outcome.boxes);
    EXPECT_EQ(outcome.exitCode, 0u);
    expectFolder(filesWithoutLaunchRecord(game),
                 c.choice == &kAnotherWeapon ? appliedUnheld : restoredUnheld);
    EXPECT_EQ(waitForLaunchRecord(game.path()), launchRecord(game.path(), false));
  }
}

// One mission held past the wait: the box names it as held by another program; every other
// file is written, the held one is byte for byte as it was, and the record stays true, so
// that 各关原版 restores every mission once it is let go.
TEST(HeldFiles, ALastingHoldIsToldWithNothingLost) {
  const FolderFiles appliedUnheld = pressedWithoutHolds(kAnotherWeapon);
  GameFolder game("lasting", appliedGameFiles());
  const std::string held = game / missionPath(2);
  const std::string before = game.read(missionPath(2));
  {
    FileHolder holder({held}, FileHolder::readers);
    ASSERT_TRUE(holder.held());
    const PressOutcome outcome = press(game, kAnotherWeapon);
    EXPECT_TRUE(outcome.waited);
    ASSERT_EQ(outcome.boxes.size(), 1u) << testing::PrintToString(outcome.boxes);
    EXPECT_TRUE(mentions(outcome.boxes, widePath(held) + fromGbk(gbk::reasonInUse)))
        << testing::PrintToString(outcome.boxes);
    EXPECT_EQ(outcome.exitCode, 0u);
    std::printf("a lasting hold was told %lu ms after the press\n", outcome.msToFirstBox);
    RecordProperty("msToTheBox", static_cast<int>(outcome.msToFirstBox));
  }
  EXPECT_EQ(game.read(missionPath(2)), before);
  FolderFiles expected = appliedUnheld;
  expected[missionPath(2)] = before;
  expected[originalsRecordName()] = game.read(originalsRecordName());
  expectFolder(filesWithoutLaunchRecord(game), expected);

  const PressOutcome restored = press(game, kOriginalWeapons);
  EXPECT_TRUE(restored.boxes.empty()) << testing::PrintToString(restored.boxes);
  for (const int n : kMissions) EXPECT_EQ(game.read(missionPath(n)), sampleMission(n)) << n;
}

// A second press and Esc while the program waits do nothing: the one apply goes on and ends
// as an unheld one, with one start of the game.
TEST(HeldFiles, ASecondPressAndEscDuringTheWaitDoNoHarm) {
  const FolderFiles appliedUnheld = pressedWithoutHolds(kAnotherWeapon);
  GameFolder game("again", appliedGameFiles());
  FileHolder holder(missionPaths(game), FileHolder::readers);
  ASSERT_TRUE(holder.held());
  const PressOutcome outcome = press(game, kAnotherWeapon, [&](HWND window) {
    pressStart(window);
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(window, WM_KEYUP, VK_ESCAPE, 0);
    PostMessageW(childById(window, kStartButton), WM_KEYDOWN, VK_ESCAPE, 0);
    holder.letGo();
  });
  EXPECT_TRUE(outcome.waited);
  EXPECT_TRUE(outcome.boxes.empty()) << testing::PrintToString(outcome.boxes);
  EXPECT_EQ(outcome.exitCode, 0u);
  expectFolder(filesWithoutLaunchRecord(game), appliedUnheld);
  EXPECT_EQ(waitForLaunchRecord(game.path()), launchRecord(game.path(), false));
}

// A read-only mission is told as read-only, never as held, and the rest is written. (That it
// is told without a pause is shown in-process, where the pause itself can be seen:
// launcher_flow_test, FilesThatCannotBeWrittenForGoodAreToldWithoutAWait.)
TEST(HeldFiles, AReadOnlyMissionIsToldAsReadOnly) {
  GameFolder game("readonly", appliedGameFiles());
  const std::string target = game / missionPath(1);
  const std::string before = game.read(missionPath(1));
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
  const PressOutcome outcome = press(game, kAnotherWeapon);
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_EQ(outcome.boxes.size(), 1u) << testing::PrintToString(outcome.boxes);
  EXPECT_TRUE(mentions(outcome.boxes, widePath(target) + fromGbk(gbk::reasonReadOnly)))
      << testing::PrintToString(outcome.boxes);
  EXPECT_FALSE(mentions(outcome.boxes, fromGbk(gbk::reasonInUse)))
      << testing::PrintToString(outcome.boxes);
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(game.read(missionPath(1)), before);
  EXPECT_EQ(game.read(missionPath(2)), patchedMission(2, 28));
}

// config.ini held past the wait, shared with nobody: the box says that it is in use, not
// missing, and the game is not started.
TEST(HeldFiles, ConfigIniHeldPastTheWaitIsToldAsInUse) {
  GameFolder game("config", appliedGameFiles());
  const std::string before = game.read("config.ini");
  PressOutcome outcome;
  {
    FileHolder holder({game / "config.ini"}, FileHolder::nothing);
    ASSERT_TRUE(holder.held());
    outcome = press(game, kAnotherWeapon);
  }
  EXPECT_TRUE(outcome.waited);
  ASSERT_EQ(outcome.boxes.size(), 1u) << testing::PrintToString(outcome.boxes);
  EXPECT_TRUE(mentions(outcome.boxes, fromGbk(gbk::configInUse) + widePath(game / "config.ini")))
      << testing::PrintToString(outcome.boxes);
  EXPECT_EQ(outcome.exitCode, 0xFFFFFFFFu);
  EXPECT_EQ(game.read("config.ini"), before);
  EXPECT_EQ(game.read(missionPath(1)), patchedMission(1, 28));
}

}  // namespace
