// The search's rule for a line, the plain way: each space-separated word is an
// alternative, and a word occurs where one of the line's characters begins. The
// fast word finder is held to this walk by the tests and the fuzzer.
#pragma once

#include "platform/core/Sjis.h"

#include <string_view>

// The word occurs in the line where one of its characters begins, found by walking
// the characters from the line's start.
inline bool ContainsAtCharacterStart(std::string_view line, std::string_view word) {
    for (std::size_t i = 0; i < line.size();) {
        if (line.substr(i).starts_with(word)) return true;
        const bool pair = IsDBCSLeadByte(static_cast<BYTE>(line[i])) && i + 1 < line.size();
        i += pair ? 2 : 1;
    }
    return false;
}

// Each word before a space is an alternative, then what remains; nothing left matches nothing.
inline bool PlainMatch(std::string_view line, std::string_view text) {
    for (std::size_t space; (space = text.find(' ')) != std::string_view::npos && space > 0;
         text.remove_prefix(space + 1)) {
        if (ContainsAtCharacterStart(line, text.substr(0, space))) return true;
    }
    return !text.empty() && ContainsAtCharacterStart(line, text);
}
