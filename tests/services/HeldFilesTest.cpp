// The wait for held files over a clock of the test's own: which failures are waited out,
// the pauses that grow, and the one bound of a press however many files are held. No file
// and no real time.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "services/HeldFiles.h"

namespace {

// A clock that stands still but for the pauses asked of it, which it records.
class FakeClock final : public WaitClock {
 public:
  uint64_t nowMs() override { return now; }
  void pause(uint32_t ms) override {
    pauses.push_back(ms);
    now += ms;
  }
  uint64_t now = 1000;
  std::vector<uint32_t> pauses;
};

uint64_t total(const std::vector<uint32_t>& pauses) {
  uint64_t sum = 0;
  for (const uint32_t pause : pauses) sum += pause;
  return sum;
}

TEST(HeldFiles, OnlyAHoldIsWaitedOut) {
  const struct {
    FileFault fault;
    bool waits;
  } cases[] = {
      {FileFault::inUse, true},          {FileFault::none, false},
      {FileFault::readOnly, false},      {FileFault::noPermission, false},
      {FileFault::diskFull, false},      {FileFault::folderInPlace, false},
      {FileFault::unreadable, false},    {FileFault::folderRefusesNewFiles, false},
      {FileFault::recordDamaged, false}, {FileFault::other, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    EXPECT_EQ(waitsOut(c.fault), c.waits);
  }
}

TEST(HeldFiles, PausesGrowFromAFewMillisecondsToAFewHundred) {
  FakeClock clock;
  HoldDeadline deadline(clock);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(deadline.pauseAfterHold());
  const std::vector<uint32_t> expected = {4, 8, 16, 32, 64, 128, 250, 250, 250, 250};
  EXPECT_EQ(clock.pauses, expected);
}

// Every pause together stays within the bound, which begins with the first hold met, and
// once it has passed a hold is told at once, with no pause.
TEST(HeldFiles, OneBoundForThePressHoweverManyHolds) {
  FakeClock clock;
  HoldDeadline deadline(clock);
  clock.now += 60000;  // a press that met no hold for a minute has lost nothing of its wait
  int tries = 0;
  while (deadline.pauseAfterHold()) ++tries;
  EXPECT_EQ(total(clock.pauses), kHeldFileWaitMs);
  EXPECT_GT(tries, 30);  // a let-go file is seen within a quarter of a second
  EXPECT_TRUE(deadline.ranOut());
  const size_t pausesAtTheEnd = clock.pauses.size();
  for (int file = 0; file < 20; ++file) EXPECT_FALSE(deadline.pauseAfterHold());
  EXPECT_EQ(clock.pauses.size(), pausesAtTheEnd);
}

// Holds of up to 5 s are waited out with time to spare: a file let go at any moment of the
// first 5 s is tried again within a pause of the longest.
TEST(HeldFiles, AHoldOfFiveSecondsIsWaitedOut) {
  for (const uint64_t heldMs : {1u, 100u, 1500u, 4999u, 5000u}) {
    SCOPED_TRACE(heldMs);
    FakeClock clock;
    HoldDeadline deadline(clock);
    const uint64_t start = clock.now;
    bool tried = true;
    while (clock.now - start < heldMs && tried) tried = deadline.pauseAfterHold();
    EXPECT_TRUE(tried);
    EXPECT_LE(clock.now - start, heldMs + kLongestHoldPauseMs);
  }
}

// The last pause is cut to what is left of the bound, and a bound of 0 never pauses.
TEST(HeldFiles, TheLastPauseEndsAtTheBound) {
  FakeClock clock;
  HoldDeadline deadline(clock, 10);
  EXPECT_TRUE(deadline.pauseAfterHold());
  EXPECT_TRUE(deadline.pauseAfterHold());
  clock.now += 1;                           // time spent trying the held files
  EXPECT_FALSE(deadline.pauseAfterHold());  // 4 + 6 + 1 = 11 ms: past the bound
  EXPECT_EQ(clock.pauses, (std::vector<uint32_t>{4, 6}));
  FakeClock still;
  HoldDeadline none(still, 0);
  EXPECT_FALSE(none.pauseAfterHold());
  EXPECT_TRUE(still.pauses.empty());
}

}  // namespace
