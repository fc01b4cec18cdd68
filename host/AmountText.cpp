/*
 * Collects a number's digits lowest first, with commas and sign, then reverses the text.
 */
#include "host/AmountText.h"

std::string GroupDigits(long long value) {
    // The magnitude as unsigned: -LLONG_MIN has no signed form.
    unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string reversed;
    int digits = 0;
    // Runs once even for 0, which gives "0".
    do {
        // The comma waits for a further digit: 123 gets none, 1234 builds "432,1".
        if (digits > 0 && digits % 3 == 0) reversed += ',';
        reversed += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (value < 0) reversed += '-';
    return std::string(reversed.rbegin(), reversed.rend());
}
