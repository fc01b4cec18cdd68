// The toolkit's point: the Win32 record with the constructors message handlers use.
#pragma once

#include "platform/window/Window.h"

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(POINT p) : POINT(p) {}
    // From a mouse message's lParam: signed 16-bit coordinates.
    explicit CPoint(LPARAM lp) : POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)} {}
};
