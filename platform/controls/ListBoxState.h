// Internal to the list box: the state of one "LISTBOX" or "ComboLBox" window,
// which ListBox.cpp (items, keys, messages) and ListBoxBar.cpp (its own scroll
// bar) share.
#pragma once

#include "platform/controls/ControlSupport.h"
#include "platform/controls/ListControls.h"
#include "platform/controls/ScrollBarEngine.h"
#include "platform/core/DoubleByteInput.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform::controls::list {

inline constexpr UINT_PTR kRepeatTimer = 1;
inline constexpr UINT kRepeatDelay = 400; // before a held scroll arrow or page area repeats
inline constexpr UINT kRepeatInterval = 50;

struct Item {
    std::string text;
    LPARAM data = 0;
};

// What a held left button works on: the items, or a part of the scroll bar.
enum class Press { None, Items, Bar };

// The bar inside the client area, its parts as rectangles of the client area.
struct BarLayout {
    bool shown = false;
    bool enabled = false; // more lines than fit
    ScrollRange range;    // the lines, a page of the lines that fit, the top line
    ScrollLayout along;   // the parts along the bar, from its top
    RECT bar{}, up{}, down{}, track{}, thumb{};
};

struct ListBox {
    HWND hwnd = nullptr;
    bool combo = false;    // the drop-down list of a combo box
    HWND notify = nullptr; // where notifications go: the parent, or the combo box
    std::vector<Item> items;
    int selection = -1;
    int caret = 0;
    int top = 0;
    HFONT font = nullptr;
    int itemHeight = 12;
    bool focused = false;
    bool redraw = true;
    bool destroyed = false;
    bool sizing = false;
    bool ownerHeight = false; // the owner chose the line height: a new font keeps it
    Press press = Press::None;
    ScrollPart barPart = ScrollPart::None; // the part of the bar a Bar press holds
    bool pressShown = false;               // the held arrow or page area drawn pushed: the pointer is on it
    POINT pointer{};
    int thumbGrab = 0; // where in the thumb the pointer holds it
    int selectionAtPress = -1;
    bool comboPressSeen = false;     // a press began inside the open drop-down list
    platform::DoubleByteInput input; // a typed lead byte waiting for its trail byte

    DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
    // The owner draws each line (WM_DRAWITEM); the list keeps the lines' strings all the same.
    bool OwnerDrawn() const { return !combo && (Style() & LBS_OWNERDRAWFIXED); }
    int Count() const { return static_cast<int>(items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    RECT Client() const {
        RECT r;
        GetClientRect(hwnd, &r);
        return r;
    }
    // Lines wholly visible, at least one so that paging and scrolling always move.
    int Rows() const {
        const RECT c = Client();
        return std::max(1, static_cast<int>(c.bottom - c.top) / std::max(1, itemHeight));
    }
    int MaxTop() const { return std::max(0, Count() - Rows()); }
    void Invalidate() const {
        if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
    }
    void Notify(int code) const { platform::controls::SendCommand(notify, hwnd, static_cast<WORD>(code)); }
    // The notifications that only a list box with LBS_NOTIFY sends.
    void NotifyIfAsked(int code) const {
        if (!combo && (Style() & LBS_NOTIFY)) Notify(code);
    }
};

inline bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Scrolls so that line `top` is the first shown, within the lines there are.
inline void SetTop(ListBox& lb, int top) {
    top = std::clamp(top, 0, lb.MaxTop());
    if (top == lb.top) return;
    lb.top = top;
    lb.Invalidate();
}

// The bar, in ListBoxBar.cpp.
BarLayout LayOutBar(const ListBox& lb);
void PaintBar(const ListBox& lb, HDC hdc, const BarLayout& b);
// Starts working the scroll bar when the press is on it; false otherwise.
bool PressBar(ListBox& lb, POINT p);
// One step of the held arrow or page area; false when the pointer is not on it.
bool StepHeldPart(ListBox& lb);
// The held arrow or page area is drawn pushed while the pointer is on it.
void UpdatePressShown(ListBox& lb);
void DragThumb(ListBox& lb);
void EndPress(ListBox& lb);

} // namespace platform::controls::list
