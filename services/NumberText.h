// Decimal and hexadecimal text of integers, written into a caller's buffer without
// allocating, so that the fatal error report can use them too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// As printf's "%u" gives it: no leading zeros.
inline std::string_view formatUnsigned(uint32_t value, char (&digits)[12]) {
  char* end = digits + sizeof digits;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + value % 10u);
    value /= 10u;
  } while (value != 0);
  return std::string_view(p, static_cast<size_t>(end - p));
}

// As printf's "%d" gives it: a minus sign for negative values, no leading zeros.
inline std::string_view formatDecimal(int32_t value, char (&digits)[12]) {
  const uint32_t magnitude =
      value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  std::string_view text = formatUnsigned(magnitude, digits);
  if (value >= 0) return text;
  char* sign = digits + (sizeof digits - text.size() - 1);
  *sign = '-';
  return std::string_view(sign, text.size() + 1);
}

// Lower-case hexadecimal digits, at least minDigits of them (zeros in front; 16 at most), as
// printf's "%llx" gives it for a minDigits of 1.
inline std::string_view formatHex(uint64_t value, int minDigits, char (&digits)[16]) {
  static constexpr char kDigits[] = "0123456789abcdef";
  char* end = digits + sizeof digits;
  char* p = end;
  do {
    *--p = kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0 || (p != digits && end - p < minDigits));
  return std::string_view(p, static_cast<size_t>(end - p));
}
