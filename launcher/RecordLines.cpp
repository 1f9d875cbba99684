/*
 * Reads and writes the pieces of a single record line. takeLine splits the content at CR LF, CR or
 * LF, and checkedPart checks the trailing CRC field. fieldsOf splits what remains at tabs, and
 * readEntryNumber and readOlderLine read the fields. The escapes guarantee that a recorded weapon
 * line holds no CR, LF or tab. Such a line therefore never breaks a record line and never adds a
 * field, and unescapeOriginalLine turns back exactly what escapeOriginalLine produced.
 */
#include "launcher/RecordLines.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GbkTexts.h"

namespace {

// The mark of a version in an older record's line: "#", 16 lower-case hexadecimal digits,
// "-" and a decimal length without leading zeros.
bool isVersionMark(std::string_view mark) {
  // A mark has 19 to 38 bytes: "#", 16 digits and "-" make 18, followed by a length of 1 to 20
  // decimal digits.
  constexpr size_t kHexDigits = 16;
  if (mark.size() < kHexDigits + 3 || mark.size() > kHexDigits + 22 || mark[0] != '#' ||
      mark[kHexDigits + 1] != '-') {
    return false;
  }
  for (size_t i = 1; i <= kHexDigits; ++i) {
    const char c = mark[i];
    if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'f')) return false;
  }
  const std::string_view length = mark.substr(kHexDigits + 2);
  // "0" alone is a length, but "07" is not, so each length has a single spelling.
  if (length.size() > 1 && length[0] == '0') return false;
  return std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<uint32_t> readEntryNumber(std::string_view digits) {
  // Nine digits at most keep the value at or below 999999999, which fits in uint32_t with no
  // overflow. A leading zero rejects "012", so each number has one spelling only.
  if (digits.empty() || digits.size() > kEntryNumberDigits || digits[0] == '0') {
    return std::nullopt;
  }
  uint32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

std::string checkField(std::string_view checked) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const uint32_t crc = recordLineCheck(checked);
  std::string field = "~";
  // The most significant nibble comes first, and leading zeros stay, so 0x0000abcd becomes
  // "~0000abcd", always 9 characters.
  for (int shift = 28; shift >= 0; shift -= 4) field += kDigits[(crc >> shift) & 0xF];
  return field;
}

std::optional<std::string_view> checkedPart(std::string_view line) {
  // The last tab is used, so earlier fields may be split at their own tabs while the check field
  // itself holds none.
  const size_t tab = line.rfind('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  const std::string_view checked = line.substr(0, tab);
  if (line.substr(tab + 1) != checkField(checked)) return std::nullopt;
  return checked;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  // A line with no tab gives one field, the empty line included. A trailing tab gives an empty
  // last field, so "a\t" yields "a" and "".
  for (size_t at = 0;;) {
    const size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
    if (tab == std::string_view::npos) return fields;
    at = tab + 1;
  }
}

bool isRecordableLine(std::string_view line) {
  return line.starts_with(gbk::weaponLinePrefix) &&
         line.find_first_of("\r\n") == std::string_view::npos;
}

std::optional<std::pair<std::string, std::string>> readOlderLine(std::string_view field) {
  std::string mark;
  if (field.starts_with('#')) {
    const size_t tab = field.find('\t');
    // A field starting with "#" must be a valid mark followed by a tab. Otherwise it is rejected
    // rather than read as a line, since a weapon line never starts with "#".
    if (tab == std::string_view::npos || !isVersionMark(field.substr(0, tab))) return std::nullopt;
    mark = field.substr(0, tab);
    field.remove_prefix(tab + 1);
  }
  std::optional<std::string> line = unescapeOriginalLine(field);
  // The unescaped line must still start with the weapon prefix and hold no break, or the entry is
  // not taken.
  if (!line || !isRecordableLine(*line)) return std::nullopt;
  return std::make_pair(std::move(*line), std::move(mark));
}

std::string_view takeLine(std::string_view& content) {
  const size_t end = content.find_first_of("\r\n");
  const std::string_view line = content.substr(0, end);
  if (end == std::string_view::npos) {
    content = {};
  } else {
    // Only CR directly followed by LF is taken as one break, so "a\r\rb" yields "a", then an empty
    // line, then "b". Content with no break is given whole and left empty.
    content.remove_prefix(content.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
  }
  return line;
}

uint32_t recordLineCheck(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string escapeOriginalLine(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (const char c : line) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::string> unescapeOriginalLine(std::string_view escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    // A raw CR or LF is rejected: escapeOriginalLine never leaves one, so seeing one means the
    // text was not written by it.
    if (c == '\r' || c == '\n') return std::nullopt;
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last byte escapes nothing and is rejected.
    if (++i == escaped.size()) return std::nullopt;
    switch (escaped[i]) {
      case '\\':
        out += '\\';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case '0':
        out += '\0';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}
