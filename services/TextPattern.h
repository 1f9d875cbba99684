// The program's texts with a number or a name in them ("第%d行", "错误代码 %u") are patterns:
// each conversion, a '%' and one letter, is replaced in turn by the next of the values given,
// already written as text (formatDecimal, formatUnsigned). "%%" is one '%'. In GBK a '%'
// byte is always the character itself: no character's second byte is 0x25.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// Writes the filled pattern into out, cutting what does not fit, and zero-ends it; returns
// the bytes written. A conversion with no value left, or a '%' at the end, is dropped.
// Allocates nothing, so that the fatal report of a failed allocation can use it.
size_t fillPattern(char* out, size_t capacity, std::string_view pattern,
                   std::initializer_list<std::string_view> values);

std::string fillPattern(std::string_view pattern, std::initializer_list<std::string_view> values);
