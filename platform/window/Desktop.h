// The desktop as a display shows it: the visible top-level windows in z-order,
// each with its frame and its children drawn over it.
#pragma once

#include "platform/graphics/Surface.h"

namespace platform {

constexpr std::uint32_t kDesktopColor = 0x3A6EA5; // the classic desktop blue

// Draws the whole desktop into out, sized to the screen.
void ComposeDesktop(Surface& out);
// Grows whenever something on screen may have changed.
unsigned long long DesktopGeneration();

} // namespace platform
