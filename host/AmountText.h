// Amounts as the host shows them: digit groups of three, "1,234,567".
#pragma once

#include <string>

// value with a comma between each group of three digits; a minus sign in front
// of a negative one. Every 64-bit value, the smallest too.
std::string GroupDigits(long long value);
