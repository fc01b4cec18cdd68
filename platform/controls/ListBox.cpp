// The list box ("LISTBOX") and the drop-down list of combo boxes ("ComboLBox"),
// in the classic look: one line of Shift-JIS text per item, the selection white
// on the highlight colour, a dotted focus rectangle on the caret line, and a
// vertical scroll bar drawn inside the client area when the lines do not fit
// (ListBoxBar.cpp).
//
// With LBS_OWNERDRAWFIXED the parent draws each line (WM_DRAWITEM, clipped to the
// line) and may choose the line height when the list is made (WM_MEASUREITEM);
// the lines keep their strings as with LBS_HASSTRINGS.
//
// The drop-down list is the same control in combo mode: a popup that never
// takes the focus or activation, holds the capture while it is open, highlights
// the line under the pointer and tells its combo box what the mouse did; the
// combo box does its keyboard and keeps its selection.
#include "platform/controls/ButtonControls.h" // the WM_GETDLGCODE answers, owner drawing
#include "platform/controls/Classes.h"
#include "platform/controls/ListBoxState.h"
#include "platform/graphics/Gdi.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace platform::controls::list;
using platform::controls::ScrollPart;

// Pixels left free before the text in both drawing paths of Paint; the highlight and the focus
// rectangle still span the whole line.
constexpr int kTextIndent = 2;

// ---------------------------------------------------------------------------
// Texts

// Shift-JIS byte order: bytes compared as unsigned values, a shorter prefix first.
bool ByteLess(std::string_view a, std::string_view b) {
    // Plain char may be signed, which would put a lead byte such as 83 before the letter A (41);
    // as unsigned values 41 sorts first. The order is strict, equal texts giving false, as the
    // upper_bound in Insert requires.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

// Trail bytes can fall in the range of a to z (61 to 7A), so the caller must keep them away from
// this function.
unsigned char FoldAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Whether text begins with prefix (or equals it, when whole), ignoring the case of
// single-byte letters; two-byte characters compare exactly, so no trail byte is folded.
bool MatchesIgnoringCase(std::string_view text, std::string_view prefix, bool whole) {
    // This length check also keeps text[i] and text[i + 1] below within bounds. An empty prefix
    // matches each item unless whole is set, and then only an empty one.
    if (prefix.size() > text.size() || (whole && prefix.size() != text.size())) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const auto p = static_cast<unsigned char>(prefix[i]), t = static_cast<unsigned char>(text[i]);
        // Both bytes of a two-byte character are compared as they are and stepped over together.
        // Folding the second would make ヂ (83 61) equal to ア (83 41). A lead byte that ends the
        // prefix has no partner and is compared alone.
        if (IsDBCSLeadByte(p) && i + 1 < prefix.size()) {
            if (p != t || prefix[i + 1] != text[i + 1]) return false;
            ++i;
        } else if (FoldAscii(p) != FoldAscii(t)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// State

using Handle = std::shared_ptr<ListBox>;

Handle Get(HWND hwnd) {
    return platform::controls::StateOf<ListBox>(hwnd);
}

HFONT FontOf(const ListBox& lb) {
    return platform::controls::FontOrDefault(lb.font);
}

// Without LBS_NOINTEGRALHEIGHT the list box is made a whole number of lines high.
void FitIntegralHeight(ListBox& lb) {
    // Cuts off the part of a line left at the bottom: with a client height of 100 and lines of 16,
    // extra is 4 and the window shrinks by 4 to show 6 lines. Taking extra from the window's
    // height leaves the borders as they are. A client area no higher than one line is left alone.
    if (lb.combo || (lb.Style() & LBS_NOINTEGRALHEIGHT) || lb.sizing) return;
    const RECT client = lb.Client();
    const int extra = static_cast<int>(client.bottom) % lb.itemHeight;
    if (extra == 0 || client.bottom <= lb.itemHeight) return;
    RECT window;
    GetWindowRect(lb.hwnd, &window);
    // SetWindowPos sends WM_SIZE back to this window before it returns, and that handler calls
    // this function again; the flag makes the inner call return at once.
    lb.sizing = true;
    SetWindowPos(lb.hwnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - extra,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    lb.sizing = false;
}

// ---------------------------------------------------------------------------
// Geometry

RECT ItemsArea(const ListBox& lb) {
    // The bar lies inside the client area, so its width has to come off before lines are measured,
    // painted or hit.
    RECT area = lb.Client();
    const BarLayout bar = LayOutBar(lb);
    if (bar.shown) area.right = bar.bar.left;
    return area;
}

// The item under a point of the items area, or -1.
int ItemAt(const ListBox& lb, POINT p) {
    const RECT area = ItemsArea(lb);
    // This test must come before the division, which rounds toward zero: a point a few pixels
    // above the area would otherwise count as row 0. Inside, with top 3 and lines of 16, y = 40 is
    // row 2 and so item 5; below the last item the result is -1.
    if (!Inside(area, p)) return -1;
    const int i = lb.top + static_cast<int>(p.y - area.top) / lb.itemHeight;
    return lb.Valid(i) ? i : -1;
}

// ---------------------------------------------------------------------------
// Changes

void EnsureVisible(ListBox& lb, int i) {
    // Scrolls no further than needed. With 5 rows, showing item 12 from above sets the top to 8,
    // so that it becomes the last full line; an item already in view moves nothing.
    if (!lb.Valid(i)) return;
    if (i < lb.top) {
        SetTop(lb, i);
    } else if (i >= lb.top + lb.Rows()) {
        SetTop(lb, i - lb.Rows() + 1);
    }
}

// An invalid index clears the selection but leaves the caret where it was, so the keyboard can
// resume from there. No notification is sent from here: the mouse and keyboard handlers send their
// own, and a program's LB_SETCURSEL stays silent.
void Select(ListBox& lb, int i) {
    if (!lb.Valid(i)) i = -1;
    if (i >= 0) lb.caret = i;
    if (i != lb.selection) {
        lb.selection = i;
        lb.Invalidate();
    }
    EnsureVisible(lb, i);
}

// Inserts at index, or at the sorted place when index is -1 and the list sorts;
// -1 without sorting appends. The index where the text went, or an error.
LRESULT Insert(ListBox& lb, int index, const char* text, bool sorted) {
    const std::string_view value = text ? text : "";
    // The binary search holds only while the items are already in ByteLess order.
    if (sorted) {
        // After the equal items already there, so equal texts keep their arrival order.
        auto it =
            std::upper_bound(lb.items.begin(), lb.items.end(), value,
                             [](std::string_view v, const Item& item) { return ByteLess(v, item.text); });
        index = static_cast<int>(it - lb.items.begin());
    } else if (index == -1) {
        index = lb.Count();
    }
    if (index < 0 || index > lb.Count()) return LB_ERR;
    // Running out of memory is turned into a return value and a notification here, so that the
    // exception does not travel out through the window procedure. The selection and caret are
    // adjusted only after the insertion has succeeded.
    try {
        lb.items.insert(lb.items.begin() + index, Item{std::string(value), 0});
    } catch (const std::bad_alloc&) {
        lb.Notify(LBN_ERRSPACE);
        return LB_ERRSPACE;
    } catch (const std::length_error&) {
        lb.Notify(LBN_ERRSPACE);
        return LB_ERRSPACE;
    }
    // Keeps the same item selected: with item 2 selected, an insertion at 2 moves it to 3. No
    // selection is -1, which is below any index that gets here.
    if (lb.selection >= index) ++lb.selection;
    // The count already includes the new item. An empty list has its caret at 0, and the first
    // item must not push it to 1, where there is no line.
    if (lb.caret >= index && lb.Count() > 1) ++lb.caret;
    lb.Invalidate();
    return index;
}

// Returns the number of items left. Deleting the selected item leaves nothing selected, without a
// notification.
LRESULT Delete(ListBox& lb, int index) {
    if (!lb.Valid(index)) return LB_ERR;
    lb.items.erase(lb.items.begin() + index);
    if (lb.selection == index) {
        lb.selection = -1;
    } else if (lb.selection > index) {
        --lb.selection;
    }
    if (lb.caret > index) --lb.caret;
    // If the caret's own line went, its index now names the item that followed. When the last of
    // three goes, caret 2 is clamped to 1. The inner max keeps the upper bound from falling to -1
    // in an emptied list, since clamp needs bounds in order.
    lb.caret = std::clamp(lb.caret, 0, std::max(0, lb.Count() - 1));
    lb.top = std::clamp(lb.top, 0, lb.MaxTop());
    lb.Invalidate();
    return lb.Count();
}

void Reset(ListBox& lb) {
    lb.items.clear();
    lb.selection = -1;
    lb.caret = 0;
    lb.top = 0;
    lb.Invalidate();
}

// The first item after start (wrapping round, start itself last) that begins with
// or equals text; -1 searches from the first item.
int Find(const ListBox& lb, int start, const char* text, bool whole) {
    const int count = lb.Count();
    if (count == 0) return LB_ERR;
    const std::string_view value = text ? text : "";
    // A start outside the list counts as -1. From there (start + n) % count visits 0, 1, 2 and so
    // on; with start 2 of 5 items the order is 3, 4, 0, 1, 2. LB_ERR is -1, so callers test for a
    // result of at least 0.
    if (start < -1 || start >= count) start = -1;
    for (int n = 1; n <= count; ++n) {
        const int i = (start + n) % count;
        if (MatchesIgnoringCase(lb.items[static_cast<size_t>(i)].text, value, whole)) return i;
    }
    return LB_ERR;
}

// The owner draws line `item` (-1: only the focus of an empty list) in r.
void DrawOwnerLine(const ListBox& lb, HDC hdc, int item, const RECT& r, UINT action, UINT state) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(lb.hwnd));
    dis.itemID = static_cast<UINT>(item);
    dis.itemAction = action;
    dis.itemState = state | (IsWindowEnabled(lb.hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = lb.hwnd;
    dis.hDC = hdc;
    dis.rcItem = r;
    dis.itemData = lb.Valid(item) ? static_cast<ULONG_PTR>(lb.items[static_cast<size_t>(item)].data) : 0;
    // The owner may change the font, colours or clipping of the DC; restoring it afterwards gives
    // the next line and the scroll bar the same DC as before.
    const int saved = SaveDC(hdc);
    IntersectClipRect(hdc, r.left, r.top, r.right, r.bottom);
    SendMessage(lb.notify, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(hdc, saved);
}

// The owner may choose the line height once, as the list is made.
void AskOwnerForHeight(ListBox& lb) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(lb.hwnd));
    mis.itemWidth = static_cast<UINT>(lb.Client().right);
    // The font's height goes in as the proposal. If the owner answers FALSE or a height outside 1
    // to 255, it stays and ownerHeight remains false, so a later WM_SETFONT still adjusts the
    // lines.
    mis.itemHeight = static_cast<UINT>(lb.itemHeight);
    if (!SendMessage(lb.notify, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis))) return;
    if (mis.itemHeight < 1 || mis.itemHeight > 255) return;
    lb.itemHeight = static_cast<int>(mis.itemHeight);
    lb.ownerHeight = true;
}

void Paint(ListBox& lb, HDC hdc) {
    // The default colours go in before the parent is asked, so that its WM_CTLCOLORLISTBOX handler
    // can replace them.
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    auto brush = reinterpret_cast<HBRUSH>(lb.notify ? SendMessage(lb.notify, WM_CTLCOLORLISTBOX,
                                                                  reinterpret_cast<WPARAM>(hdc),
                                                                  reinterpret_cast<LPARAM>(lb.hwnd))
                                                    : 0);
    if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
    const bool enabled = IsWindowEnabled(lb.hwnd);
    // Read back after the parent's answer, to pick up a text colour it has set; a disabled list
    // ignores that and uses grey.
    const COLORREF text = enabled ? GetTextColor(hdc) : GetSysColor(COLOR_GRAYTEXT);

    const RECT area = ItemsArea(lb);
    // The whole items area is filled, including the space below the last item, because
    // WM_ERASEBKGND erases nothing.
    FillRect(hdc, &area, brush);
    HGDIOBJ oldFont = SelectObject(hdc, FontOf(lb));
    SetBkMode(hdc, TRANSPARENT);
    // The drop-down list does not take the focus, so its caret line is marked regardless.
    const bool showFocus = lb.combo || lb.focused;
    // The loop runs while a line's top edge is inside the area, so a last line that fits only in
    // part is drawn too.
    for (int i = lb.top, y = area.top; i < lb.Count() && y < area.bottom; ++i, y += lb.itemHeight) {
        const RECT r{area.left, y, area.right, y + lb.itemHeight};
        if (lb.OwnerDrawn()) {
            const UINT state =
                (i == lb.selection ? ODS_SELECTED : 0) | (showFocus && i == lb.caret ? ODS_FOCUS : 0);
            DrawOwnerLine(lb, hdc, i, r, ODA_DRAWENTIRE, state);
            continue;
        }
        if (i == lb.selection) {
            FillRect(hdc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            // Set again for each unselected line, since the selected one before it may have left
            // the highlight's text colour in the DC.
            SetTextColor(hdc, text);
        }
        const std::string& s = lb.items[static_cast<size_t>(i)].text;
        if (lb.Style() & LBS_USETABSTOPS) { // tabs reach the next stop, every eight characters
            RECT textRect{r.left + kTextIndent, r.top, r.right, r.bottom};
            DrawText(hdc, s.data(), static_cast<int>(s.size()), &textRect,
                     DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        } else {
            ExtTextOut(hdc, r.left + kTextIndent, r.top, ETO_CLIPPED, &r, s.data(),
                       static_cast<UINT>(s.size()), nullptr);
        }
        if (showFocus && i == lb.caret) DrawFocusRect(hdc, &r);
    }
    // An empty list box that has the focus shows it where the first line would be.
    if (lb.focused && !lb.combo && lb.items.empty()) {
        const RECT r{area.left, area.top, area.right, area.top + lb.itemHeight};
        if (lb.OwnerDrawn()) {
            DrawOwnerLine(lb, hdc, -1, r, ODA_FOCUS, ODS_FOCUS);
        } else {
            DrawFocusRect(hdc, &r);
        }
    }
    SelectObject(hdc, oldFont);
    const BarLayout bar = LayOutBar(lb);
    if (bar.shown) PaintBar(lb, hdc, bar);
}

// ---------------------------------------------------------------------------
// Mouse and keyboard

void OnButtonDown(const Handle& self, POINT p, bool doubleClick) {
    ListBox& lb = *self;
    if (lb.combo) {
        // With the capture held, presses anywhere on the screen can arrive here, and one outside
        // the list closes it.
        if (!Inside(lb.Client(), p)) {
            lb.Notify(platform::controls::kComboListDismissed);
            return;
        }
        // Tells OnButtonUp that a press began in the open list, as opposed to the release of the
        // press that opened it.
        lb.comboPressSeen = true;
        if (PressBar(lb, p)) return;
        lb.press = Press::Items;
        Select(lb, ItemAt(lb, p));
        return;
    }
    if (GetFocus() != lb.hwnd) SetFocus(lb.hwnd);
    // SetFocus sends messages before it returns, and their handlers may destroy this window. The
    // caller's handle keeps the state alive, so the flag can still be read.
    if (lb.destroyed) return;
    if (PressBar(lb, p)) return;
    if (!Inside(ItemsArea(lb), p)) return;
    lb.press = Press::Items;
    // Dragging changes the selection many times; OnButtonUp compares with this value and sends at
    // most one LBN_SELCHANGE, and none if the drag ends where it began.
    lb.selectionAtPress = lb.selection;
    SetCapture(lb.hwnd);
    const int i = ItemAt(lb, p);
    if (i >= 0) Select(lb, i);
    if (doubleClick && i >= 0) lb.NotifyIfAsked(LBN_DBLCLK);
}

void OnMouseMove(ListBox& lb, POINT p) {
    lb.pointer = p;
    switch (lb.press) {
    case Press::Bar:
        if (lb.barPart == ScrollPart::Thumb) {
            DragThumb(lb);
        } else {
            UpdatePressShown(lb);
        }
        return;
    case Press::Items: {
        // Dragging past the ends scrolls a line a move.
        const RECT area = ItemsArea(lb);
        // With top 4 and 6 rows, a move above the area selects item 3 and one below it selects
        // item 10, which makes Select scroll the top to 5. The limits stop this at either end of
        // the list.
        if (p.y < area.top) {
            Select(lb, std::max(0, lb.top - 1));
        } else if (p.y >= area.bottom) {
            Select(lb, std::min(lb.Count() - 1, lb.top + lb.Rows()));
        } else {
            // Only the height of the pointer matters during a drag, so x is pulled into the area
            // and a pointer beside the list still selects the line level with it.
            const int i = ItemAt(lb, {std::clamp<LONG>(p.x, area.left, area.right - 1), p.y});
            if (i >= 0) Select(lb, i);
        }
        return;
    }
    case Press::None:
        // The open drop-down list follows the pointer.
        if (lb.combo) {
            const int i = ItemAt(lb, p);
            // Between or beyond the items the last highlight stays.
            if (i >= 0) Select(lb, i);
        }
        return;
    }
}

void OnButtonUp(const Handle& self, POINT p) {
    ListBox& lb = *self;
    // Taken before EndPress, because the decisions below depend on what was pressed.
    const Press press = lb.press;
    EndPress(lb);
    if (lb.combo) {
        if (press == Press::Bar) return;
        // Any release over an item chooses it, even if the button went down on the combo box and
        // was dragged here. Released elsewhere, the press that opened the list is reported as
        // ended, while one that began in the list does nothing and leaves it open.
        if (ItemAt(lb, p) >= 0) {
            lb.Notify(platform::controls::kComboListChosen);
        } else if (!lb.comboPressSeen) {
            lb.Notify(platform::controls::kComboListPressEnded);
        }
        return;
    }
    if (press == Press::Items && lb.selection != lb.selectionAtPress) lb.NotifyIfAsked(LBN_SELCHANGE);
}

void MoveSelection(const Handle& self, int target) {
    ListBox& lb = *self;
    if (lb.items.empty()) return;
    target = std::clamp(target, 0, lb.Count() - 1);
    // A move that ends on the selected item only scrolls it into view. Down on the last line is
    // clamped to that line, for example, and sends no LBN_SELCHANGE.
    if (target == lb.selection) {
        EnsureVisible(lb, target);
        return;
    }
    Select(lb, target);
    lb.NotifyIfAsked(LBN_SELCHANGE);
}

void OnKeyDown(const Handle& self, WPARAM key) {
    ListBox& lb = *self;
    // Keys are ignored while a mouse button holds a line or the bar, so the two cannot move the
    // selection at once.
    if (lb.items.empty() || lb.press != Press::None) return;
    // One line less than a page, so a line of the old page stays in view: 10 rows move by 9. The
    // lower limit keeps the keys working in a list one line high.
    const int page = std::max(1, lb.Rows() - 1);
    const int from = lb.selection;
    // With nothing selected the first move selects the caret line.
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        MoveSelection(self, from < 0 ? lb.caret : from - 1);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        MoveSelection(self, from < 0 ? lb.caret : from + 1);
        break;
    case VK_PRIOR:
        MoveSelection(self, from < 0 ? lb.caret : from - page);
        break;
    case VK_NEXT:
        MoveSelection(self, from < 0 ? lb.caret : from + page);
        break;
    case VK_HOME:
        MoveSelection(self, 0);
        break;
    case VK_END:
        MoveSelection(self, lb.Count() - 1);
        break;
    default:
        break;
    }
}

// A typed character moves to the next line that begins with it; a two-byte
// character arrives as two messages, its lead byte first.
void OnChar(const Handle& self, WPARAM code) {
    ListBox& lb = *self;
    const std::string typed = lb.input.Feed(static_cast<BYTE>(code));
    // Empty while a lead byte waits for its trail byte.
    if (typed.empty()) return;
    if (typed.size() == 1 && static_cast<BYTE>(typed[0]) < 0x20) return; // Return, Escape, Tab: no text
    // Find begins after start. With a selection, typing the same letter again therefore walks
    // through the items that begin with it; without one, starting a line before the caret lets the
    // caret line itself match first.
    const int start = lb.selection >= 0 ? lb.selection : lb.caret - 1;
    const int found = Find(lb, start, typed.c_str(), false);
    if (found >= 0) MoveSelection(self, found);
}

// ---------------------------------------------------------------------------
// Messages

int IndexArg(WPARAM wParam) {
    // Narrowing to int yields -1 whether the caller passed a 64-bit -1 or only its low 32 bits
    // set.
    return static_cast<int>(static_cast<INT_PTR>(wParam));
}

LRESULT ListMessage(const Handle& self, UINT message, WPARAM wParam, LPARAM lParam) {
    ListBox& lb = *self;
    const int index = IndexArg(wParam);
    switch (message) {
    case LB_ADDSTRING:
        return Insert(lb, -1, reinterpret_cast<const char*>(lParam), (lb.Style() & LBS_SORT) != 0);
    // The text goes exactly where asked, even with LBS_SORT; -1 appends.
    case LB_INSERTSTRING:
        return Insert(lb, index, reinterpret_cast<const char*>(lParam), false);
    case LB_DELETESTRING:
        return Delete(lb, index);
    case LB_RESETCONTENT:
        Reset(lb);
        return LB_OKAY;
    case LB_GETCOUNT:
        return lb.Count();
    case LB_SETCURSEL:
        Select(lb, index);
        // Clearing the selection with -1 also returns LB_ERR, although it has been done.
        return lb.Valid(index) ? index : LB_ERR;
    case LB_GETCURSEL:
        return lb.selection >= 0 ? lb.selection : LB_ERR;
    case LB_GETSEL:
        return lb.Valid(index) ? (index == lb.selection ? 1 : 0) : LB_ERR;
    case LB_SETSEL:
        return LB_ERR; // a single-selection list box
    case LB_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!lb.Valid(index) || !buffer) return LB_ERR;
        const std::string& s = lb.items[static_cast<size_t>(index)].text;
        // Copies the terminating zero as well, so the caller's buffer needs one byte more than
        // LB_GETTEXTLEN reports.
        std::memcpy(buffer, s.c_str(), s.size() + 1);
        return static_cast<LRESULT>(s.size());
    }
    case LB_GETTEXTLEN:
        return lb.Valid(index) ? static_cast<LRESULT>(lb.items[static_cast<size_t>(index)].text.size())
                               : LB_ERR;
    case LB_FINDSTRING:
        return Find(lb, index, reinterpret_cast<const char*>(lParam), false);
    case LB_FINDSTRINGEXACT:
        return Find(lb, index, reinterpret_cast<const char*>(lParam), true);
    case LB_SELECTSTRING: {
        const int found = Find(lb, index, reinterpret_cast<const char*>(lParam), false);
        if (found >= 0) Select(lb, found);
        return found;
    }
    case LB_SETTOPINDEX:
        // An empty list accepts 0, the top it already has.
        if (!lb.Valid(index) && !(index == 0 && lb.items.empty())) return LB_ERR;
        SetTop(lb, index);
        return LB_OKAY;
    case LB_GETTOPINDEX:
        return lb.top;
    case LB_SETCARETINDEX:
        if (!lb.Valid(index)) return LB_ERR;
        lb.caret = index;
        EnsureVisible(lb, index);
        lb.Invalidate();
        return LB_OKAY;
    case LB_GETCARETINDEX:
        return lb.caret;
    case LB_GETITEMHEIGHT:
        return lb.itemHeight;
    case LB_SETITEMHEIGHT: {
        const int height = LOWORD(static_cast<DWORD_PTR>(lParam));
        if (height < 1 || height > 255) return LB_ERR;
        lb.itemHeight = height;
        // Only an owner-drawn list keeps this height when the font changes; in others the next
        // WM_SETFONT replaces it.
        lb.ownerHeight = lb.OwnerDrawn();
        FitIntegralHeight(lb);
        SetTop(lb, lb.top);
        lb.Invalidate();
        return LB_OKAY;
    }
    case LB_SETITEMDATA:
        if (!lb.Valid(index)) return LB_ERR;
        lb.items[static_cast<size_t>(index)].data = lParam;
        return TRUE;
    case LB_GETITEMDATA:
        return lb.Valid(index) ? lb.items[static_cast<size_t>(index)].data : LB_ERR;
    case LB_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || !lb.Valid(index)) return LB_ERR;
        const RECT area = ItemsArea(lb);
        // Lines scrolled out of view get a rectangle outside the area: with top 3 and lines of 16,
        // item 0 starts 48 pixels above it.
        const int y = area.top + (index - lb.top) * lb.itemHeight;
        *rect = {area.left, y, area.right, y + lb.itemHeight};
        return TRUE;
    }
    case LB_ITEMFROMPOINT: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (lb.items.empty()) return MAKELONG(0, 1);
        const RECT area = ItemsArea(lb);
        // The row above the area is set to -1 by hand because the division would round to 0. With
        // top 2, 5 items and lines of 16, y = 100 is row 6, item 8, which is clamped to 4 and
        // flagged as outside in the high word.
        const int row = p.y < area.top ? -1 : static_cast<int>(p.y - area.top) / lb.itemHeight;
        const int nearest = std::clamp(lb.top + row, 0, lb.Count() - 1);
        const bool outside = !Inside(area, p) || lb.top + row != nearest;
        return MAKELONG(static_cast<WORD>(nearest), outside ? 1 : 0);
    }
    case LB_INITSTORAGE:
        try {
            lb.items.reserve(lb.items.size() + wParam);
        } catch (const std::exception&) {
            return LB_ERRSPACE;
        }
        return static_cast<LRESULT>(lb.items.capacity());
    default:
        return 0;
    }
}

LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        auto lb = std::make_shared<ListBox>();
        lb->hwnd = hwnd;
        char cls[16] = {};
        GetClassName(hwnd, cls, sizeof cls);
        lb->combo = std::strcmp(cls, "ComboLBox") == 0;
        // The drop-down list is a popup, so the window it reports to is passed as its creation
        // parameter instead of being taken from the parent.
        lb->notify = lb->combo ? static_cast<HWND>(cs->lpCreateParams) : GetParent(hwnd);
        // Must be set before any later message, since the geometry divides by it.
        lb->itemHeight = platform::controls::FontHeight(FontOf(*lb));
        platform::controls::AttachState(hwnd, std::move(lb));
        return TRUE;
    }
    if (message == WM_NCDESTROY) {
        // Handlers still running further up the stack hold their own handle to the state; the flag
        // tells them that the window has gone.
        if (Handle gone = platform::controls::DetachState<ListBox>(hwnd)) gone->destroyed = true;
        return 0;
    }
    // This handle keeps the state alive until the message is finished, even if a parent destroys
    // the window while it handles a notification. Messages that arrive before WM_NCCREATE find no
    // state and get the default handling.
    const Handle self = Get(hwnd);
    if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
    ListBox& lb = *self;
    if (message >= LB_ADDSTRING && message <= LB_ITEMFROMPOINT)
        return ListMessage(self, message, wParam, lParam);
    // Meaningful only for the button and move messages; the other cases do not use it.
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_CREATE:
        // The owner's height has to be known before the window is fitted to whole lines.
        if (lb.OwnerDrawn()) AskOwnerForHeight(lb);
        FitIntegralHeight(lb);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc) Paint(lb, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the paint covers everything
    case WM_SIZE:
        FitIntegralHeight(lb);
        // A taller window shows more lines, which lowers the highest allowed top.
        lb.top = std::clamp(lb.top, 0, lb.MaxTop());
        lb.Invalidate();
        return 0;
    case WM_SETFONT:
        lb.font = reinterpret_cast<HFONT>(wParam);
        if (!lb.ownerHeight) lb.itemHeight = platform::controls::FontHeight(FontOf(lb));
        FitIntegralHeight(lb);
        lb.top = std::clamp(lb.top, 0, lb.MaxTop());
        if (LOWORD(static_cast<DWORD_PTR>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(lb.font);
    case WM_SETREDRAW:
        lb.redraw = wParam != 0;
        lb.Invalidate();
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        // Asks a dialog to leave the arrow keys and typed characters to the list instead of using
        // them for its own navigation.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEACTIVATE:
        if (lb.combo) return MA_NOACTIVATE;
        break;
    case WM_SETFOCUS:
        lb.focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        if (!lb.combo) lb.Notify(LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        lb.focused = false;
        if (lb.press != Press::None) EndPress(lb);
        InvalidateRect(hwnd, nullptr, FALSE);
        if (!lb.combo) lb.Notify(LBN_KILLFOCUS);
        return 0;
    case WM_SHOWWINDOW:
        // Each opening starts afresh, so the release of the press that opened the list can be told
        // from a press made in it.
        if (wParam) {
            lb.comboPressSeen = false;
            lb.press = Press::None;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnButtonDown(self, p, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_RBUTTONDOWN:
        if (lb.combo && !Inside(lb.Client(), p)) lb.Notify(platform::controls::kComboListDismissed);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(lb, p);
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(self, p);
        return 0;
    case WM_MOUSEWHEEL: {
        // A notch is 120 units and scrolls three lines; turning away from the user is positive, so
        // two notches take the top from 10 to 4.
        const int notches = static_cast<SHORT>(HIWORD(wParam)) / 120;
        SetTop(lb, lb.top - 3 * notches);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Setting the capture again on the window that has it also sends this message, and then
        // nothing has been lost.
        if (reinterpret_cast<HWND>(lParam) == hwnd) return 0;
        lb.press = Press::None;
        lb.pressShown = false;
        KillTimer(hwnd, kRepeatTimer);
        // A list that is already hidden has been closed, so only a visible one reports that it
        // lost the capture.
        if (lb.combo && IsWindowVisible(hwnd)) lb.Notify(platform::controls::kComboListDismissed);
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) {
            // Setting a timer with the same id replaces its period, so from the first tick on it
            // repeats at kRepeatInterval.
            SetTimer(hwnd, kRepeatTimer, kRepeatInterval, nullptr);
            StepHeldPart(lb);
            UpdatePressShown(lb);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        OnKeyDown(self, wParam);
        return 0;
    case WM_CHAR:
        OnChar(self, wParam);
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

// Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and LBN_DBLCLK would not be sent.
constinit const WNDCLASS platform::controls::kListBoxClass = ControlClass(WC_LISTBOX, ListProc, CS_DBLCLKS);
// WM_NCCREATE compares the class name with this one to switch on combo mode, so the two must stay
// the same. CS_SAVEBITS lets the system put back what the popup covered when it closes.
constinit const WNDCLASS platform::controls::kComboListClass =
    ControlClass("ComboLBox", ListProc, CS_DBLCLKS | CS_SAVEBITS);
