// A display shows the desktop and feeds it the user's input. Two exist: the
// headless one that tests drive, and the SDL window for people. Both turn their
// events into the platform's input calls (platform/window/Input.h) and show
// frames composed with ComposeDesktop; nothing above them knows which one runs.
#pragma once

#include "platform/graphics/Surface.h"

namespace platform {

class Display {
public:
    virtual ~Display() = default;
    // Sets the screen size and makes the display ready; false when it cannot open.
    virtual bool Open(int width, int height) = 0;
    // Turns what the user did since the last call into input; false once the
    // user closed the display.
    virtual bool PumpEvents(unsigned timeoutMilliseconds) = 0;
    // Shows the desktop as it is now.
    virtual void Present() = 0;
};

} // namespace platform
