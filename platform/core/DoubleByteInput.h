// Typed Shift-JIS characters put back together: WM_CHAR brings a two-byte
// character as its lead byte, then its trail byte, in two messages.
#pragma once

#include "platform/core/Sjis.h"

#include <string>

// True for the bytes that may follow a lead byte in a two-byte CP932 character:
// 0x40-0x7E and 0x80-0xFC.
constexpr BOOL IsDBCSTrailByte(BYTE b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

namespace platform {

// Keeps a lead byte until the next byte comes. A byte that cannot be a trail
// byte drops the waiting lead byte (half a character never gets in) and counts
// on its own.
class DoubleByteInput {
public:
    // The character the byte completes: one byte, a lead byte with its trail
    // byte, or nothing while a lead byte waits.
    std::string Feed(BYTE byte);

    // Forgets a waiting lead byte (the focus left, the text was replaced).
    void Reset() { m_lead = 0; }
    bool Waiting() const { return m_lead != 0; }

private:
    BYTE m_lead = 0;
};

} // namespace platform
