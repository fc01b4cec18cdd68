#include "platform/display/Headless.h"

#include "platform/core/Kernel.h"
#include "platform/core/Sjis.h"
#include "platform/graphics/Png.h"
#include "platform/window/Desktop.h"
#include "platform/window/Input.h"

#include <mutex>
#include <utility>

namespace platform {

namespace headless {

namespace {

std::mutex g_beepsLock;
std::vector<UINT> g_beeps;

void HearBeep(UINT type) {
    std::lock_guard lock(g_beepsLock);
    g_beeps.push_back(type);
}

} // namespace

void Start(int width, int height) {
    UseManualClock(true);
    SetScreenSize(width, height);
    SetBeepListener(HearBeep);
}

std::vector<UINT> TakeBeeps() {
    std::lock_guard lock(g_beepsLock);
    return std::exchange(g_beeps, {});
}

void MoveMouse(int x, int y) {
    InjectMouseMove(x, y);
}

void MouseDown(int x, int y, int button) {
    InjectMouseMove(x, y);
    InjectMouseButton(button, true, x, y);
}

void MouseUp(int x, int y, int button) {
    InjectMouseButton(button, false, x, y);
}

void Click(int x, int y, int button) {
    MouseDown(x, y, button);
    MouseUp(x, y, button);
}

void DoubleClick(int x, int y) {
    Click(x, y);
    Click(x, y);
}

void KeyDown(int virtualKey) {
    InjectKey(virtualKey, true);
}
void KeyUp(int virtualKey) {
    InjectKey(virtualKey, false);
}

void PressKey(int virtualKey) {
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void PressKeyWith(int modifier, int virtualKey) {
    KeyDown(modifier);
    PressKey(virtualKey);
    KeyUp(modifier);
}

void TypeText(const char* utf8) {
    InjectTypedText(utf8 ? utf8 : "");
}
void TypeText(const char8_t* utf8) {
    TypeText(reinterpret_cast<const char*>(utf8));
}

void Advance(unsigned milliseconds) {
    AdvanceClock(milliseconds);
}

void WaitForIdle() {
    WaitUntilIdle();
}

Surface Snapshot() {
    Surface desktop;
    ComposeDesktop(desktop);
    return desktop;
}

std::uint32_t Pixel(int x, int y) {
    return Snapshot().Pixel(x, y);
}

bool SaveDesktopPng(const std::string& path, int newFileMode) {
    return SavePng(Snapshot(), path.c_str(), newFileMode);
}

} // namespace headless

} // namespace platform
