// How a display feeds the desktop: the screen size and the user's input. Every
// display (the headless one for tests, the SDL window for people) calls these;
// nothing above them knows which display runs.
#pragma once

#include "platform/core/WinTypes.h"

namespace platform {

void SetScreenSize(int width, int height);
// Screen (desktop) coordinates; button 0 left, 1 right, 2 middle.
void InjectMouseMove(int x, int y);
void InjectMouseButton(int button, bool down, int x, int y);
// Virtual-key codes; Shift and Control are keys like any other.
void InjectKey(int virtualKey, bool down);
// Shift-JIS text typed or composed, delivered as WM_CHAR bytes to the focus window.
void InjectText(const char* sjis);
// Text an input method committed, in UTF-8, to the focus window: each character
// Shift-JIS holds as its WM_CHAR bytes, each it lacks as one WM_UNICHAR with the
// character's code point (which a window of the Shift-JIS code page cannot take
// and may refuse visibly); bytes that are not well-formed UTF-8 are left out.
void InjectTypedText(const char* utf8);

// Hears every MessageBeep (its sound type), on the thread that beeped; null
// removes it. The headless display keeps the beeps for tests.
using BeepListener = void (*)(UINT type);
void SetBeepListener(BeepListener listener);

// True when no thread that has a queue, or that the platform started, is
// running: each waits for a message with nothing it could be given, or is
// blocked in a kernel wait. The calling thread does not count.
bool IsIdle();
void WaitUntilIdle();
// Waits until a message sent from another thread to hwnd waits in its thread's
// queue: how a test knows a send has arrived while it keeps that thread busy.
// Returns at once when hwnd is gone.
void WaitUntilSendArrives(HWND hwnd);

} // namespace platform

// The sound that tells the user an input was refused (MB_OK, MB_ICON...).
BOOL MessageBeep(UINT type);
