/*
 * fill walks the pattern once and hands each piece to a sink. The buffer overload's sink copies
 * until the buffer is full and then ignores the rest; the string overload's sink appends
 * everything.
 */
#include "services/TextPattern.h"

#include <cstring>

namespace {

// Gives the filled pattern piece by piece to append.
template <typename Append>
void fill(Append&& append, std::string_view pattern,
          std::initializer_list<std::string_view> values) {
  const std::string_view* next = values.begin();
  size_t at = 0;
  while (at < pattern.size()) {
    const size_t percent = pattern.find('%', at);
    if (percent == std::string_view::npos) {
      append(pattern.substr(at));
      return;
    }
    append(pattern.substr(at, percent - at));
    if (percent + 1 == pattern.size()) return;
    if (pattern[percent + 1] == '%') {
      append(std::string_view("%"));
    } else if (next != values.end()) {
      append(*next++);
    }
    // The byte after any '%' is taken as the conversion letter and skipped. For example, "a%db"
    // with value "7" gives "a", "7", "b".
    at = percent + 2;
  }
}

}  // namespace

size_t fillPattern(char* out, size_t capacity, std::string_view pattern,
                   std::initializer_list<std::string_view> values) {
  // With no room there is nothing written, not even the zero.
  if (capacity == 0) return 0;
  size_t length = 0;
  fill(
      [&](std::string_view bytes) {
        // One byte is kept for the zero. For example, capacity 4 with "abcdef" keeps "abc" and
        // returns 3; length never passes capacity - 1.
        const size_t room = capacity - 1 - length;
        const size_t take = bytes.size() < room ? bytes.size() : room;
        std::memcpy(out + length, bytes.data(), take);
        length += take;
      },
      pattern, values);
  out[length] = '\0';
  return length;
}

std::string fillPattern(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  fill([&](std::string_view bytes) { text += bytes; }, pattern, values);
  return text;
}
