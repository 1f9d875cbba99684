// The program started with the elevated-apply argument (--apply-settings=W,A,R,T), which only
// writes the files and tells what it could not: config.ini that cannot be used is told with
// the same words as after a press in the window, and the program ends with exit code 1,
// config.ini left as it was and the missions written.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GbkTexts.h"
#include "tests/faults/FaultRun.h"
#include "tests/support/FileHolder.h"
#include "tests/support/GameFolder.h"

namespace {

const std::string kMission2 = "int PlayerWeapon2 = 1; // x\r\nEnd\r\n";
const std::string kMission2Patched = "int PlayerWeapon2 = 58;\r\nEnd\r\n";

TEST(ElevatedApply, ConfigIniThatCannotBeUsedIsToldAndEndsWithExitCode1) {
  const struct {
    const char* name;
    std::optional<std::string> config;  // none: missing; "<folder>": a folder of that name
    const char* told;
    bool held;  // held by another program, shared with nobody, past the wait
  } cases[] = {
      {"missing", std::nullopt, gbk::configUnreadable, false},
      {"a folder", "<folder>", gbk::configUnreadable, false},
      {"a single line", "[Display]", gbk::configTooFewLines, false},
      {"LF line breaks", "[Display]\nWidth=800\nHeight=600\n", gbk::configTooFewLines, false},
      {"CR line breaks", "[Display]\rWidth=800\rHeight=600\r", gbk::configTooFewLines, false},
      {"held", std::string(kSampleConfig), gbk::configInUse, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FolderFiles files = {{"Level", "<folder>"}, {missionPath(2), kMission2}};
    if (c.config) files["config.ini"] = *c.config;
    GameFolder game("elevated", files);
    ApplyOutcome outcome;
    {
      std::optional<FileHolder> holder;
      if (c.held) {
        holder.emplace(std::vector<std::string>{game / "config.ini"}, FileHolder::nothing);
        ASSERT_TRUE(holder->held());
      }
      outcome = runWithArguments(game.path(), L"--apply-settings=11,3,0,0", 60000);
    }
    EXPECT_EQ(outcome.exitCode, 1U);
    EXPECT_EQ(outcome.boxes,
              std::vector<std::wstring>{fromGbk(gbk::defaultCaption) + L"\n" + fromGbk(c.told) +
                                        widePath(game / "config.ini")});
    // A folder reads as "<missing>", as a missing file does.
    EXPECT_EQ(game.read("config.ini"),
              c.config && *c.config != "<folder>" ? *c.config : "<missing>");
    EXPECT_EQ(game.read(missionPath(2)), kMission2Patched);
  }
}

}  // namespace
