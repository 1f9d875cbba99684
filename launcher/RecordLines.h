// The forms of the lines of the record of the missions' weapon lines, "原版副武器.txt"
// (launcher/OriginalWeapons.h tells the whole file): the escapes of a recorded line, the
// check of a line, its fields, the entry numbers, and the lines of the older forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Entry numbers are decimal, from 1 up, without leading zeros, of nine digits at most, so
// that reading one never overflows: the largest is 999999999, and no larger one is written.
inline constexpr size_t kEntryNumberDigits = 9;
inline constexpr uint32_t kLargestEntryNumber = 999'999'999;

// An entry number as the record writes it; no value for any other text.
std::optional<uint32_t> readEntryNumber(std::string_view digits);

// The check of a line whose fields before it are `checked`: "~" and their CRC-32 in 8
// lower-case hexadecimal digits.
std::string checkField(std::string_view checked);
// The line's fields before its check, when the check after its last tab is right.
std::optional<std::string_view> checkedPart(std::string_view line);
// The fields of a line split at its tabs.
std::vector<std::string_view> fieldsOf(std::string_view line);

// Only a mission's weapon line is ever recorded, and it ends at the first CR or LF: a
// recorded line that holds one would write lines of its own into the mission.
bool isRecordableLine(std::string_view line);

// What an older record's line holds after the name and its tab: the original line and its
// version mark ("" for none). No value when it is not in either older form.
std::optional<std::pair<std::string, std::string>> readOlderLine(std::string_view field);

// The next line of the content, which loses it and its break (CR LF, CR or LF).
std::string_view takeLine(std::string_view& content);

// The original line in the form the record keeps it, and back (no value for a form that no
// line gives: a lone backslash, another letter after one, a CR or LF).
std::string escapeOriginalLine(std::string_view line);
std::optional<std::string> unescapeOriginalLine(std::string_view escaped);

// The CRC-32 (the polynomial of zip and PNG) of the bytes: the check of a record line.
uint32_t recordLineCheck(std::string_view bytes);
