// Numbers typed by the user or read from files are read as a decimal prefix:
// leading white space, an optional sign, digits up to the first other character.
// Amounts shown to be read at a glance are written in groups of three digits.
#pragma once

#include <string>

// The value of the decimal prefix of [begin, end): 0 without digits. A value
// beyond the signed 32-bit range is clamped to it, so it never turns into an
// unrelated number.
int ParseDecimalPrefix(const char* begin, const char* end);
// The same, giving the value in value and returning where the prefix ends: at
// the first byte that is no blank, sign or digit of it, or at end.
const char* ReadDecimalPrefix(const char* begin, const char* end, int& value);
// The same over a zero-terminated text.
int ParseDecimalPrefix(const char* text);

// 1234567 as "1,234,567", -1234 as "-1,234".
std::string GroupDigits(long long value);
