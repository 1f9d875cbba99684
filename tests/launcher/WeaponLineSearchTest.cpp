// The weapon line searched piece by piece: the expected line of chosen contents written out,
// and on made contents the same line as the byte-by-byte reference (tests/support/
// MissionOracle), whatever the pieces, with prefixes, CR, LF and two-byte characters across
// the pieces' borders.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "launcher/WeaponLineSearch.h"
#include "tests/support/MissionOracle.h"

namespace {

using namespace std::string_literals;

// One result shape for both the piecewise search and the reference, so each case compares them
// with ==. A default Found (any false, zeros, empty text) stands for no weapon line.
struct Found {
  bool any = false;
  // Byte offsets into the whole content, with end exclusive. For "x\r\n" followed by the 17-byte
  // prefix and " = 2;", the span is 3..25: three bytes of "x\r\n", then 22 bytes of line.
  uint64_t begin = 0;
  uint64_t end = 0;
  // Set when a CR with no LF after it touches the line, either right after it or right before it,
  // as in "x\r" + line, which starts at 2. LF-only breaks leave it false.
  bool loneCr = false;
  // The search's own copy of the line, checked so it matches the span byte for byte.
  std::string text;
  bool operator==(const Found&) const = default;
  // Lets gtest print a failing Found as its span, the lone-CR mark and its quoted text.
  friend void PrintTo(const Found& f, std::ostream* out) {
    *out << (f.any ? "line " : "none ") << f.begin << ".." << f.end
         << (f.loneCr ? " lone CR " : " ") << testing::PrintToString(f.text);
  }
};

// Feeds content to WeaponLineSearch in pieces whose sizes cycle through sizes, calls finish, then
// reads the span and the text. For a 22-byte content and sizes {16}, the pieces are 16 and 6
// bytes.
Found inPieces(const std::string& content, const std::vector<size_t>& sizes) {
  WeaponLineSearch search;
  size_t at = 0;
  for (size_t i = 0; at < content.size(); ++i) {
    // The last piece is cut to the bytes left, so sizes larger than the content send it whole.
    const size_t size = std::min(sizes[i % sizes.size()], content.size() - at);
    const bool whole = search.take(std::string_view(content).substr(at, size));
    at += size;
    // take returning true means the line is complete. The rest is then not fed, so an early answer
    // must already equal the reference.
    if (whole) break;
  }
  // Called once whether the loop ran out or stopped early, and also on empty content, where no
  // piece was taken. The cases whose line runs to the last byte or ends in a lone CR read the
  // result only after it.
  search.finish();
  Found found;
  if (const std::optional<WeaponLineSpan> line = search.line()) {
    found = {true, line->begin, line->end, line->loneCr, search.text()};
  }
  return found;
}

// The same Found from the byte-by-byte reference. Its text is cut from the content by the span, so
// equal Founds also mean the search copied the right bytes.
Found inReference(const std::string& content) {
  Found found;
  if (const std::optional<ReferenceLine> line = referenceWeaponLine(content)) {
    found = {true, line->begin, line->end, line->loneCr,
             content.substr(line->begin, line->end - line->begin)};
  }
  return found;
}

// Each chosen content is searched at every piece size and must match its written-out line, and the
// reference must give the same line.
TEST(WeaponLineSearch, ChosenContents) {
  // The prefix is 17 bytes, so its line in "first line" runs 0..22 with " = 1;".
  const std::string p = "int PlayerWeapon2";
  const struct {
    const char* name;
    std::string content;
    // A line counts only if it starts at offset 0 or right after a break and holds all 17 prefix
    // bytes. A space before it, or only 16 of its bytes, gives none. Only the first such line is
    // found ("second one": 3..21). A zero byte stays in the text, and a lead byte just before CR
    // LF does not hide the break: "a lead byte before its CR LF" ends at 27, before the CR.
    Found expected;
  } cases[] = {
      {"empty", "", {}},
      {"first line", p + " = 1;\r\nrest\r\n", {true, 0, 22, false, p + " = 1;"}},
      {"only the prefix", p, {true, 0, 17, false, p}},
      {"after a line", "x\r\n" + p + " = 2;\r\n", {true, 3, 25, false, p + " = 2;"}},
      {"no line break after it", "x\r\n" + p + " = 2;", {true, 3, 25, false, p + " = 2;"}},
      {"a CR alone after it", "x\r\n" + p + " = 2;\ry", {true, 3, 25, true, p + " = 2;"}},
      {"a CR as the last byte", "x\r\n" + p + " = 2;\r", {true, 3, 25, true, p + " = 2;"}},
      {"after a CR alone", "x\r" + p + " = 2;\r\n", {true, 2, 24, true, p + " = 2;"}},
      {"LF line breaks", "x\n" + p + " = 2;\ny\n", {true, 2, 24, false, p + " = 2;"}},
      {"ends at its LF", "x\r\n" + p + " = 2;\nb\r\n", {true, 3, 25, false, p + " = 2;"}},
      {"not at a line start", "x " + p + " = 2;\r\n", {}},
      {"blank before", " " + p + "\r\n", {}},
      {"after a lead byte and CR LF", "\x81\r\n" + p + "\r\n", {true, 3, 20, false, p}},
      {"after three lead bytes", "\xB0\xA1\xB0\r\n" + p, {true, 5, 22, false, p}},
      {"a lead byte before its CR LF",
       p + " = 6; // \xA9\r\nint E = 1;",
       {true, 0, 27, false, p + " = 6; // \xA9"}},
      {"UTF-8 before its CR LF",
       p + " = 6; // \xe6\x95\xb0\r\nx",
       {true, 0, 29, false, p + " = 6; // \xe6\x95\xb0"}},
      {"second one", "a\r\n" + p + "9\r\n" + p + "\r\n", {true, 3, 21, false, p + "9"}},
      {"cut short", "a\r\n" + p.substr(0, 16) + "\r\n", {}},
      {"zero byte inside", "a\r\n" + p + "\0 = 1;\r\n"s, {true, 3, 26, false, p + "\0 = 1;"s}},
      {"long line",
       p + std::string(5000, 'W') + "\r\nx",
       {true, 0, 5017, false, p + std::string(5000, 'W')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Size 1 separates CR from LF and the bytes of two-byte characters. Sizes 16 to 19 cut the
    // 17-byte prefix just before, at and just after its end, and 100000 holds every content in one
    // piece.
    for (size_t size : {1, 2, 3, 7, 16, 17, 18, 19, 64, 100000}) {
      EXPECT_EQ(inPieces(c.content, {size}), c.expected) << size;
    }
    EXPECT_EQ(inReference(c.content), c.expected);
  }
}

// Random contents built from parts that make near misses: the prefix one byte short, lead bytes
// before CR LF, and every kind of line break.
TEST(WeaponLineSearch, MadeContentsInRandomPiecesFindTheReferenceLine) {
  const std::vector<std::string> parts = {"int PlayerWeapon2",
                                          "int PlayerWeapon",
                                          "W",
                                          "\r\n",
                                          "\r",
                                          "\n",
                                          "\x81",
                                          "\x82\x83",
                                          "a",
                                          " = 58;",
                                          "int PlayerWeapon2 = 1;\r\n",
                                          "\xff\r\n",
                                          "\r\r\n"};
  // A fixed seed, so every run makes the same 20000 contents and piece sizes.
  std::mt19937 random(20261210);
  for (int round = 0; round < 20000; ++round) {
    std::string content;
    // From 0 to 39 parts, so empty content is among the rounds.
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) content += parts[random() % parts.size()];
    std::vector<size_t> sizes;
    // Eight sizes from 1 to 64, which inPieces uses in turn, so the borders fall in varied places
    // within one content.
    for (int i = 0; i < 8; ++i) sizes.push_back(1 + random() % 64);
    // ASSERT stops at the first mismatch, with the content printed so the round can be rebuilt.
    ASSERT_EQ(inPieces(content, sizes), inReference(content)) << testing::PrintToString(content);
  }
}

}  // namespace

// A first line that begins with a UTF-8 byte-order mark and the prefix is no weapon line, and
// is told apart, whatever the pieces.
TEST(WeaponLineSearch, ALineRightAfterAByteOrderMarkIsTold) {
  // The three-byte UTF-8 byte-order mark.
  const std::string mark = "\xEF\xBB\xBF";
  // Told only when the mark is followed directly by the whole prefix. The mark with 16 prefix
  // bytes, the mark followed by a comment line, no mark, two of its three bytes, and empty content
  // are all not told.
  const struct {
    std::string content;
    bool told;
  } cases[] = {
      {mark + "int PlayerWeapon2 = 1;\r\n", true},
      {mark + "int PlayerWeapon2", true},
      {mark + "int PlayerWeapon", false},
      {mark + "// 1\r\nint PlayerWeapon2 = 1;\r\n", false},
      {"int PlayerWeapon2 = 1;\r\n", false},
      {"\xEF\xBB"
       "int PlayerWeapon2 = 1;\r\n",
       false},
      {"", false},
  };
  for (const auto& c : cases) {
    // Pieces of 1 and 2 split the mark itself across borders, and 64 holds each content in one
    // piece.
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{64}}) {
      WeaponLineSearch search;
      // substr clips the last piece to what is left. A true from take stops the feeding, as in
      // inPieces.
      for (size_t at = 0; at < c.content.size(); at += piece) {
        if (search.take(std::string_view(c.content).substr(at, piece))) break;
      }
      search.finish();
      // Asked only after finish, for each piece size.
      EXPECT_EQ(search.lineAfterByteOrderMark(), c.told)
          << testing::PrintToString(c.content) << " in pieces of " << piece;
    }
  }
}
