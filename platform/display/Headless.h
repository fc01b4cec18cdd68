// The headless display: the desktop in memory, driven by tests as a user would
// drive it. Start() takes over the platform clock, so time moves only by
// Advance(); WaitForIdle() returns once every thread waits with nothing to do.
#pragma once

#include "platform/graphics/Surface.h"
#include "platform/window/Window.h"

#include <string>
#include <vector>

namespace platform {

namespace headless {

// Opens the headless display (1280 x 800 unless said) on the manual clock.
void Start(int width = 1280, int height = 800);

void MoveMouse(int x, int y);
void MouseDown(int x, int y, int button = 0);
void MouseUp(int x, int y, int button = 0);
void Click(int x, int y, int button = 0);
void DoubleClick(int x, int y);
void KeyDown(int virtualKey);
void KeyUp(int virtualKey);
void PressKey(int virtualKey);                   // down and up
void PressKeyWith(int modifier, int virtualKey); // e.g. VK_SHIFT, VK_TAB
// UTF-8 text, as a text input method would commit it. Sources compiled to
// Shift-JIS pass u8"..." literals.
void TypeText(const char* utf8);
void TypeText(const char8_t* utf8);
void Advance(unsigned milliseconds);
// The sounds of the MessageBeeps since the last call (or the start), in order.
std::vector<UINT> TakeBeeps();
void WaitForIdle();

// The desktop as it would be shown now.
Surface Snapshot();
std::uint32_t Pixel(int x, int y); // 0x00RRGGBB
// The desktop as a PNG; a file made new gets newFileMode (as SavePng).
bool SaveDesktopPng(const std::string& path, int newFileMode = -1);

} // namespace headless

} // namespace platform
