/*
 * Pairs incoming bytes into Shift-JIS characters, holding a lead byte between calls.
 */
#include "platform/core/DoubleByteInput.h"

namespace platform {

std::string DoubleByteInput::Feed(BYTE byte) {
    if (m_lead) {
        const char lead = static_cast<char>(m_lead);
        // Cleared first, so a byte that cannot trail may itself start a character.
        m_lead = 0;
        if (IsDBCSTrailByte(byte)) return std::string{lead, static_cast<char>(byte)};
    }
    if (IsDBCSLeadByte(byte)) {
        m_lead = byte;
        return {};
    }
    return std::string(1, static_cast<char>(byte));
}

} // namespace platform
