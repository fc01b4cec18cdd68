// Helpers the control classes share: the state each keeps in its window's slot,
// the font it draws with, what it tells and asks its parent, and its class.
#pragma once

#include "platform/graphics/Gdi.h"
#include "platform/window/Window.h"

#include <memory>
#include <string>

namespace platform::controls {

// Every control keeps its state the same way: behind a shared pointer in its
// window bytes (cbWndExtra), from WM_NCCREATE to WM_NCDESTROY. A handler holds
// its own reference, so a parent that destroys the control while a notification
// is out does not pull the state from under it; a handler that must know whether
// its window still stands after such a call asks StateOf again.
inline constexpr int kStateSlot = 0;

// The control's state, or null before WM_NCCREATE and after WM_NCDESTROY.
template <class State> std::shared_ptr<State> StateOf(HWND hwnd) {
    auto* slot = reinterpret_cast<std::shared_ptr<State>*>(GetWindowLongPtr(hwnd, kStateSlot));
    return slot ? *slot : nullptr;
}

// Keeps the state in the window's slot, on WM_NCCREATE.
template <class State> void AttachState(HWND hwnd, std::shared_ptr<State> state) {
    SetWindowLongPtr(hwnd, kStateSlot,
                     reinterpret_cast<LONG_PTR>(new std::shared_ptr<State>(std::move(state))));
}

// Takes the state out of the slot on WM_NCDESTROY; handlers still running keep
// their own references to it.
template <class State> std::shared_ptr<State> DetachState(HWND hwnd) {
    auto* slot = reinterpret_cast<std::shared_ptr<State>*>(SetWindowLongPtr(hwnd, kStateSlot, 0));
    if (!slot) return nullptr;
    std::shared_ptr<State> state = std::move(*slot);
    delete slot;
    return state;
}

DWORD StyleOf(HWND hwnd);

// The window's whole text.
std::string WindowTextOf(HWND hwnd);

// The font set with WM_SETFONT, or the default GUI font when none was.
HFONT FontOrDefault(HFONT font);

// A line's height in the font, at least one pixel.
int FontHeight(HFONT font);

// WM_COMMAND with the control's id and the notification code, to `to` if there is one.
void SendCommand(HWND to, HWND control, WORD code);

// The notification to the control's parent.
void NotifyParent(HWND control, WORD code);

// The parent chooses the colours: it may set the DC's text colour and background
// mode and returns the background brush; a parent that answers nothing gets the
// system's answer. A control without a parent asks itself.
HBRUSH AskParentForColours(HWND control, HDC hdc, UINT message);

// The class of a control whose windows keep one pointer of state.
constexpr WNDCLASS ControlClass(const char* name, WNDPROC proc, UINT style) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = name;
    return wc;
}

} // namespace platform::controls
