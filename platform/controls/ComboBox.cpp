// The combo box ("COMBOBOX") in the classic look: a sunken field with a drop-down
// button, and a drop-down list (a "ComboLBox" popup) that opens below it.
//
// A drop-down combo box (CBS_DROPDOWN) edits its text in a child of class
// "EDIT", talked to by messages only; the combo box subclasses it for the keys
// that work the list (F4, Alt+Down, the arrows, Return and Escape while open).
// A drop-down list (CBS_DROPDOWNLIST) shows the selected line in its field.
//
// The items live in the drop-down list. The combo box keeps the selection
// itself: while the list is open the list's highlight follows the pointer and
// the keys, and only a choice (a click, Return) makes it the selection; Escape,
// a click elsewhere or the focus leaving put it back. Typing into the edit
// clears the selection, as on Windows, so typed text never counts as chosen.
#include "platform/controls/Classes.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/EditControl.h"
#include "platform/controls/ListControls.h"
#include "platform/core/DoubleByteInput.h"
#include "platform/graphics/Gdi.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

using platform::controls::FontHeight;

constexpr int kEditId = 1001; // the id Windows gives the edit of a combo box
constexpr int kTextIndent = 2;

// How an open list closes.
enum class Close {
    Accept, // the highlighted line becomes the selection
    Cancel, // the selection stays as it was
    Quiet,  // closed by the program: no choice was made
};

struct Combo {
    HWND hwnd = nullptr;
    HWND edit = nullptr; // drop-down combo boxes only
    HWND list = nullptr;
    WNDPROC editProc = nullptr; // the edit's own procedure, under the subclass
    HFONT font = nullptr;
    int selection = -1;
    int droppedHeight = 0; // the combo box and its open list together, as created
    int closedHeight = 20;
    bool dropped = false;
    bool buttonPressed = false;
    bool focused = false; // the focus is on the combo box or its edit
    bool sizing = false;
    bool settingText = false; // the edit's text changed by the combo box itself
    bool sawEditUpdate = false;
    bool eatChar = false;            // the character of the Return or Escape that closed the list
    platform::DoubleByteInput input; // a typed lead byte waiting for its trail byte
    bool destroyed = false;

    bool DropDownList() const { return edit == nullptr; }
    int Count() const { return list ? static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)) : 0; }
    void Notify(int code) const { platform::controls::NotifyParent(hwnd, static_cast<WORD>(code)); }
    void Invalidate() const { InvalidateRect(hwnd, nullptr, FALSE); }
};

using Handle = std::shared_ptr<Combo>;

Handle Get(HWND hwnd) {
    return platform::controls::StateOf<Combo>(hwnd);
}

HFONT FontOf(const Combo& c) {
    return platform::controls::FontOrDefault(c.font);
}

std::string ItemText(const Combo& c, int index) {
    if (!c.list || index < 0) return {};
    const LRESULT length = SendMessage(c.list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessage(c.list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string EditText(const Combo& c) {
    if (!c.edit) return {};
    const int length = GetWindowTextLength(c.edit);
    std::string text(static_cast<size_t>(std::max(0, length)) + 1, '\0');
    GetWindowText(c.edit, text.data(), static_cast<int>(text.size()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

// ---------------------------------------------------------------------------
// Layout

struct Layout {
    RECT inner;  // inside the sunken edge
    RECT button; // the drop-down button
    RECT field;  // the text part
};

Layout LayOut(const Combo& c) {
    Layout l;
    GetClientRect(c.hwnd, &l.inner);
    InflateRect(&l.inner, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    const int width =
        std::clamp<int>(GetSystemMetrics(SM_CXVSCROLL), 0, std::max<int>(0, l.inner.right - l.inner.left));
    l.button = {l.inner.right - width, l.inner.top, l.inner.right, l.inner.bottom};
    l.field = {l.inner.left, l.inner.top, l.button.left, l.inner.bottom};
    return l;
}

void PlaceEdit(const Combo& c) {
    if (!c.edit) return;
    RECT r = LayOut(c).field;
    InflateRect(&r, -1, -1);
    MoveWindow(c.edit, r.left, r.top, std::max<int>(0, r.right - r.left), std::max<int>(0, r.bottom - r.top),
               TRUE);
}

// The closed combo box is as high as its font plus the edge and margins; a height
// asked for beyond that is the room of the open list.
void FitClosedHeight(Combo& c) {
    c.closedHeight = FontHeight(FontOf(c)) + 8;
    RECT window;
    GetWindowRect(c.hwnd, &window);
    c.sizing = true;
    SetWindowPos(c.hwnd, nullptr, 0, 0, window.right - window.left, c.closedHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    c.sizing = false;
    PlaceEdit(c);
    c.Invalidate();
}

// Where the open list goes, on the screen: below the combo box as wide as it, as
// many lines as the created height leaves room for (no more than there are),
// above the combo box when the screen has no room below.
RECT DroppedRect(const Combo& c) {
    RECT window;
    GetWindowRect(c.hwnd, &window);
    const int itemHeight = std::max(1, static_cast<int>(SendMessage(c.list, LB_GETITEMHEIGHT, 0, 0)));
    const int border = 2;
    int rows = std::max(1, (c.droppedHeight - c.closedHeight - border) / itemHeight);
    rows = std::max(1, std::min(rows, c.Count()));
    const int height = rows * itemHeight + border;
    int top = window.bottom;
    if (top + height > GetSystemMetrics(SM_CYSCREEN) && window.top - height >= 0) top = window.top - height;
    return {window.left, top, window.right, top + height};
}

// ---------------------------------------------------------------------------
// Selection and the list

// The field shows the selection: the edit gets its text, a drop-down list repaints.
void ShowSelection(Combo& c) {
    if (c.edit) {
        c.settingText = true;
        SetWindowText(c.edit, ItemText(c, c.selection).c_str());
        c.settingText = false;
        if (GetFocus() == c.edit) SendMessage(c.edit, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    }
    c.Invalidate();
}

void SetSelection(Combo& c, int index) {
    c.selection = (index >= 0 && index < c.Count()) ? index : -1;
    SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(c.selection)), 0);
    ShowSelection(c);
}

// The line the edit's text is, or else the first that begins with it; -1 for none.
int MatchEditText(const Combo& c) {
    const std::string text = EditText(c);
    if (text.empty()) return -1;
    const auto key = reinterpret_cast<LPARAM>(text.c_str());
    const auto exact =
        static_cast<int>(SendMessage(c.list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), key));
    return exact >= 0 ? exact
                      : static_cast<int>(SendMessage(c.list, LB_FINDSTRING, static_cast<WPARAM>(-1), key));
}

void Drop(const Handle& self) {
    Combo& c = *self;
    if (c.dropped || !c.list) return;
    c.Notify(CBN_DROPDOWN); // the parent may still fill the list
    if (c.destroyed || c.dropped) return;
    c.dropped = true;
    // The highlight starts on the selection, or on the line the edit's text names.
    const int highlight = c.selection >= 0 ? c.selection : MatchEditText(c);
    SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(highlight)), 0);
    SendMessage(c.list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, highlight)), 0);
    const RECT r = DroppedRect(c);
    SetWindowPos(c.list, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
    ShowWindow(c.list, SW_SHOWNA);
    SetCapture(c.list);
    c.Invalidate();
}

void CloseUp(const Handle& self, Close how) {
    Combo& c = *self;
    if (!c.dropped) return;
    c.dropped = false; // first, so that losing the capture below is not taken for a dismissal
    c.buttonPressed = false;
    const int highlighted = static_cast<int>(SendMessage(c.list, LB_GETCURSEL, 0, 0));
    const bool chose = how == Close::Accept && highlighted >= 0;
    const bool changed = chose && highlighted != c.selection;
    if (chose) {
        c.selection = highlighted;
        ShowSelection(c);
    } else {
        SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(c.selection)), 0);
    }
    if (how == Close::Accept) c.Notify(CBN_SELENDOK);
    if (how == Close::Cancel) c.Notify(CBN_SELENDCANCEL);
    if (c.destroyed) return;
    ShowWindow(c.list, SW_HIDE);
    if (GetCapture() == c.list) ReleaseCapture();
    c.Invalidate();
    c.Notify(CBN_CLOSEUP);
    if (changed && !c.destroyed) c.Notify(CBN_SELCHANGE);
}

void Toggle(const Handle& self) {
    if (self->dropped) {
        CloseUp(self, Close::Accept);
    } else {
        Drop(self);
    }
}

// The arrows, page keys, Home and End: on the open list they move its highlight,
// on a closed combo box they change the selection at once.
void Navigate(const Handle& self, WPARAM key) {
    Combo& c = *self;
    const int count = c.Count();
    if (count == 0) return;
    const int from = c.dropped ? static_cast<int>(SendMessage(c.list, LB_GETCURSEL, 0, 0)) : c.selection;
    int page = 1;
    if (c.dropped) {
        RECT r;
        GetClientRect(c.list, &r);
        page =
            std::max(1, static_cast<int>(r.bottom) /
                                std::max(1, static_cast<int>(SendMessage(c.list, LB_GETITEMHEIGHT, 0, 0))) -
                            1);
    } else {
        page = std::max(1, (c.droppedHeight - c.closedHeight) / std::max(1, FontHeight(FontOf(c))) - 1);
    }
    int target = from;
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        target = from < 0 ? 0 : from - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        target = from < 0 ? 0 : from + 1;
        break;
    case VK_PRIOR:
        target = from < 0 ? 0 : from - page;
        break;
    case VK_NEXT:
        target = from < 0 ? 0 : from + page;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    default:
        return;
    }
    target = std::clamp(target, 0, count - 1);
    if (target == from) return;
    if (c.dropped) {
        SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
        return;
    }
    SetSelection(c, target);
    c.Notify(CBN_SELCHANGE);
}

// A character typed on a drop-down list moves to the next line that begins with it.
void TypeOnList(const Handle& self, WPARAM code) {
    Combo& c = *self;
    const std::string typed = c.input.Feed(static_cast<BYTE>(code));
    if (typed.empty()) return;
    if (typed.size() == 1 && static_cast<BYTE>(typed[0]) < 0x20) return;
    const int from = c.dropped ? static_cast<int>(SendMessage(c.list, LB_GETCURSEL, 0, 0)) : c.selection;
    const int found =
        static_cast<int>(SendMessage(c.list, LB_FINDSTRING, static_cast<WPARAM>(static_cast<INT_PTR>(from)),
                                     reinterpret_cast<LPARAM>(typed.c_str())));
    if (found < 0 || found == from) return;
    if (c.dropped) {
        SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        return;
    }
    SetSelection(c, found);
    c.Notify(CBN_SELCHANGE);
}

// The keys a combo box takes, from its own queue or its edit's; true when taken.
bool TakeKey(const Handle& self, UINT message, WPARAM key) {
    Combo& c = *self;
    const bool alt = message == WM_SYSKEYDOWN || (GetKeyState(VK_MENU) & 0x8000);
    if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
        Toggle(self);
        return true;
    }
    if (message == WM_SYSKEYDOWN) return false;
    if (c.dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
        c.eatChar = true;
        CloseUp(self, key == VK_RETURN ? Close::Accept : Close::Cancel);
        return true;
    }
    const bool editKey = key == VK_HOME || key == VK_END || key == VK_LEFT || key == VK_RIGHT;
    if (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT || (editKey && !c.edit)) {
        Navigate(self, key);
        return true;
    }
    return false;
}

LRESULT DialogCode(const Combo& c, LPARAM lParam) {
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (c.dropped && msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        code |= DLGC_WANTMESSAGE; // the open list takes Return and Escape, not the dialog
    }
    return code;
}

bool IsPartOf(const Combo& c, HWND hwnd) {
    return hwnd && (hwnd == c.hwnd || hwnd == c.edit || hwnd == c.list);
}

void FocusIn(const Handle& self) {
    Combo& c = *self;
    if (c.focused) return;
    c.focused = true;
    if (c.edit) SendMessage(c.edit, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    c.Invalidate();
    c.Notify(CBN_SETFOCUS);
}

void FocusOut(const Handle& self, HWND newFocus) {
    Combo& c = *self;
    if (!c.focused || IsPartOf(c, newFocus)) return;
    c.focused = false;
    CloseUp(self, Close::Cancel);
    if (c.destroyed) return;
    c.Invalidate();
    c.Notify(CBN_KILLFOCUS);
}

// The user changed the edit's text: the selection no longer holds. While the list
// is open its highlight goes to the line the text names.
void EditChanged(const Handle& self) {
    Combo& c = *self;
    if (!c.sawEditUpdate) c.Notify(CBN_EDITUPDATE);
    c.sawEditUpdate = false;
    if (c.destroyed) return;
    c.selection = -1;
    if (c.dropped) {
        const int found = MatchEditText(c);
        SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(found)), 0);
        if (found >= 0) SendMessage(c.list, LB_SETTOPINDEX, static_cast<WPARAM>(found), 0);
    } else {
        SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
    c.Notify(CBN_EDITCHANGE);
}

// ---------------------------------------------------------------------------
// Painting

HBRUSH FieldBrush(const Combo& c, HDC hdc, bool enabled) {
    SetTextColor(hdc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkColor(hdc, GetSysColor(enabled ? COLOR_WINDOW : COLOR_3DFACE));
    HBRUSH brush = nullptr;
    if (HWND parent = GetParent(c.hwnd)) {
        brush = reinterpret_cast<HBRUSH>(SendMessage(parent, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                                     reinterpret_cast<WPARAM>(hdc),
                                                     reinterpret_cast<LPARAM>(c.hwnd)));
    }
    return brush ? brush : GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_3DFACE);
}

void Paint(const Combo& c, HDC hdc) {
    const bool enabled = IsWindowEnabled(c.hwnd);
    RECT client;
    GetClientRect(c.hwnd, &client);
    DrawEdge(hdc, &client, EDGE_SUNKEN, BF_RECT);
    const Layout l = LayOut(c);
    HBRUSH brush = FieldBrush(c, hdc, enabled);
    if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    FillRect(hdc, &l.field, brush);
    if (c.DropDownList()) {
        RECT text = l.field;
        InflateRect(&text, -1, -1);
        const bool highlight = c.focused && enabled;
        if (highlight) {
            FillRect(hdc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        HGDIOBJ oldFont = SelectObject(hdc, FontOf(c));
        SetBkMode(hdc, TRANSPARENT);
        const std::string s = ItemText(c, c.selection);
        RECT area = text;
        area.left += kTextIndent;
        DrawText(hdc, s.c_str(), static_cast<int>(s.size()), &area,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(hdc, oldFont);
        if (highlight) DrawFocusRect(hdc, &text);
    }
    RECT button = l.button;
    UINT state = DFCS_SCROLLDOWN;
    if (c.buttonPressed) state |= DFCS_PUSHED | DFCS_FLAT;
    if (!enabled) state |= DFCS_INACTIVE;
    DrawFrameControl(hdc, &button, DFC_SCROLL, state);
}

// ---------------------------------------------------------------------------
// The edit, subclassed

LRESULT CallEdit(const Combo* c, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = c ? c->editProc : nullptr;
    if (!proc) {
        WNDCLASS wc{};
        if (GetClassInfo(nullptr, "EDIT", &wc)) proc = wc.lpfnWndProc;
    }
    return proc ? CallWindowProc(proc, hwnd, message, wParam, lParam)
                : DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT EditSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const Handle self = Get(GetParent(hwnd));
    if (!self || self->edit != hwnd) return CallEdit(self.get(), hwnd, message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (TakeKey(self, message, wParam)) return 0;
        break;
    case WM_CHAR:
        if (self->eatChar && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            self->eatChar = false;
            return 0;
        }
        self->eatChar = false;
        break;
    case WM_GETDLGCODE:
        return CallEdit(self.get(), hwnd, message, wParam, lParam) | DialogCode(*self, lParam);
    case WM_SETFOCUS: {
        const LRESULT r = CallEdit(self.get(), hwnd, message, wParam, lParam);
        FocusIn(self);
        return r;
    }
    case WM_KILLFOCUS: {
        const LRESULT r = CallEdit(self.get(), hwnd, message, wParam, lParam);
        FocusOut(self, reinterpret_cast<HWND>(wParam));
        return r;
    }
    default:
        break;
    }
    return CallEdit(self.get(), hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Messages

LRESULT Forward(const Combo& c, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!c.list || !IsWindow(c.list)) return CB_ERR;
    return SendMessage(c.list, message, wParam, lParam);
}

LRESULT ComboMessage(const Handle& self, UINT message, WPARAM wParam, LPARAM lParam) {
    Combo& c = *self;
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        const LRESULT at =
            Forward(c, message == CB_ADDSTRING ? LB_ADDSTRING : LB_INSERTSTRING, wParam, lParam);
        if (at >= 0 && c.selection >= at) ++c.selection;
        return at;
    }
    case CB_DELETESTRING: {
        const LRESULT left = Forward(c, LB_DELETESTRING, wParam, 0);
        if (left < 0) return left;
        if (index == c.selection) {
            c.selection = -1;
            if (c.DropDownList()) c.Invalidate();
        } else if (index < c.selection) {
            --c.selection;
        }
        return left;
    }
    case CB_RESETCONTENT:
        Forward(c, LB_RESETCONTENT, 0, 0);
        c.selection = -1;
        ShowSelection(c);
        return CB_OKAY;
    case CB_GETCOUNT:
        return Forward(c, LB_GETCOUNT, 0, 0);
    case CB_SETCURSEL:
        SetSelection(c, index);
        return c.selection >= 0 ? c.selection : CB_ERR;
    case CB_GETCURSEL:
        return c.selection >= 0 ? c.selection : CB_ERR;
    case CB_GETLBTEXT:
        return Forward(c, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return Forward(c, LB_GETTEXTLEN, wParam, 0);
    case CB_FINDSTRING:
        return Forward(c, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return Forward(c, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
        const LRESULT found = Forward(c, LB_FINDSTRING, wParam, lParam);
        if (found >= 0) SetSelection(c, static_cast<int>(found));
        return found;
    }
    case CB_SHOWDROPDOWN:
        if (wParam) {
            Drop(self);
        } else {
            CloseUp(self, Close::Quiet);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || !c.list) return CB_ERR;
        *rect = DroppedRect(c);
        return TRUE;
    }
    case CB_SETITEMDATA: {
        const LRESULT r = Forward(c, LB_SETITEMDATA, wParam, lParam);
        return r < 0 ? CB_ERR : TRUE;
    }
    case CB_GETITEMDATA:
        return Forward(c, LB_GETITEMDATA, wParam, 0);
    case CB_GETITEMHEIGHT:
        if (index == -1) return c.closedHeight - 6; // the selection field
        return Forward(c, LB_GETITEMHEIGHT, 0, 0);
    case CB_GETTOPINDEX:
        return Forward(c, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX:
        return Forward(c, LB_SETTOPINDEX, wParam, 0);
    case CB_LIMITTEXT:
        if (!c.edit) return CB_ERR;
        SendMessage(c.edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        if (!c.edit) return CB_ERR;
        return SendMessage(c.edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        if (!c.edit) return CB_ERR;
        SendMessage(c.edit, EM_SETSEL,
                    static_cast<WPARAM>(static_cast<INT_PTR>(static_cast<SHORT>(LOWORD(lParam)))),
                    static_cast<LPARAM>(static_cast<SHORT>(HIWORD(lParam))));
        return TRUE;
    default:
        return 0;
    }
}

LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    const size_t n = std::min<size_t>(size - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

bool Create(const Handle& self, const CREATESTRUCT* cs) {
    Combo& c = *self;
    const DWORD style = static_cast<DWORD>(cs->style);
    c.droppedHeight = cs->cy;
    DWORD listStyle = WS_POPUP | WS_BORDER | LBS_COMBOBOX | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
    if (style & CBS_SORT) listStyle |= LBS_SORT;
    if (style & WS_VSCROLL) listStyle |= WS_VSCROLL;
    if (style & CBS_DISABLENOSCROLL) listStyle |= LBS_DISABLENOSCROLL;
    c.list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", listStyle, 0, 0,
                            std::max(1, cs->cx), std::max(1, cs->cy), GetAncestorTopLevel(c.hwnd), nullptr,
                            cs->hInstance, c.hwnd);
    if (!c.list) return false;
    // A combo box that cannot have its edit works as a drop-down list.
    if ((style & 3) != CBS_DROPDOWNLIST) {
        const DWORD editStyle = WS_CHILD | WS_VISIBLE | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        c.edit =
            CreateWindowEx(0, "EDIT", "", editStyle, 0, 0, 0, 0, c.hwnd,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), cs->hInstance, nullptr);
        if (c.edit) {
            c.editProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtr(c.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditSubclassProc)));
            if (style & WS_DISABLED) EnableWindow(c.edit, FALSE);
        }
    }
    FitClosedHeight(c);
    return true;
}

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto c = std::make_shared<Combo>();
        c->hwnd = hwnd;
        platform::controls::AttachState(hwnd, std::move(c));
        return TRUE;
    }
    if (message == WM_NCDESTROY) {
        if (Handle gone = platform::controls::DetachState<Combo>(hwnd)) gone->destroyed = true;
        return 0;
    }
    const Handle self = Get(hwnd);
    if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
    Combo& c = *self;
    if (message >= CB_GETEDITSEL && message <= CB_SETTOPINDEX)
        return ComboMessage(self, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        return Create(self, reinterpret_cast<const CREATESTRUCT*>(lParam)) ? 0 : -1;
    case WM_DESTROY:
        c.dropped = false;
        if (c.list && GetCapture() == c.list) ReleaseCapture();
        if (c.list) DestroyWindow(c.list);
        c.list = nullptr;
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc) Paint(c, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        if (!c.sizing) {
            RECT window;
            GetWindowRect(hwnd, &window);
            if (window.bottom - window.top != c.closedHeight) {
                c.droppedHeight = window.bottom - window.top;
                FitClosedHeight(c);
            }
            PlaceEdit(c);
        }
        c.Invalidate();
        return 0;
    case WM_SETFONT:
        c.font = reinterpret_cast<HFONT>(wParam);
        if (c.edit) SendMessage(c.edit, WM_SETFONT, wParam, lParam);
        if (c.list) SendMessage(c.list, WM_SETFONT, wParam, lParam);
        FitClosedHeight(c);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(c.font);
    case WM_ENABLE:
        if (c.edit) EnableWindow(c.edit, wParam ? TRUE : FALSE);
        if (!wParam) CloseUp(self, Close::Cancel);
        c.Invalidate();
        return 0;
    case WM_SETFOCUS:
        if (c.edit) {
            SetFocus(c.edit);
        } else {
            FocusIn(self);
        }
        return 0;
    case WM_KILLFOCUS:
        if (!c.edit) FocusOut(self, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_CANCELMODE:
        CloseUp(self, Close::Cancel);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd && GetFocus() != c.edit) SetFocus(hwnd);
        if (c.destroyed) return 0;
        const Layout l = LayOut(c);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (PtInRect(&l.button, p) || (c.DropDownList() && PtInRect(&l.inner, p))) {
            c.buttonPressed = true;
            Drop(self);
            c.Invalidate();
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (c.buttonPressed) {
            c.buttonPressed = false;
            c.Invalidate();
        }
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (TakeKey(self, message, wParam)) return 0;
        break;
    case WM_CHAR:
        if (c.eatChar && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            c.eatChar = false;
            return 0;
        }
        c.eatChar = false;
        if (c.DropDownList()) TypeOnList(self, wParam);
        return 0;
    case WM_GETDLGCODE:
        return DialogCode(c, lParam);
    case WM_COMMAND: {
        const auto from = reinterpret_cast<HWND>(lParam);
        const WORD code = HIWORD(wParam);
        if (from && from == c.edit && !c.settingText) {
            if (code == EN_UPDATE) {
                c.sawEditUpdate = true;
                c.Notify(CBN_EDITUPDATE);
            } else if (code == EN_CHANGE) {
                EditChanged(self);
            }
        } else if (from && from == c.list) {
            if (code == platform::controls::kComboListChosen) {
                CloseUp(self, Close::Accept);
            } else if (code == platform::controls::kComboListDismissed) {
                CloseUp(self, Close::Cancel);
            } else if (code == platform::controls::kComboListPressEnded && c.buttonPressed) {
                c.buttonPressed = false;
                c.Invalidate();
            }
        }
        return 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
        // The edit and the list take their colours from the combo box's parent.
        if (HWND parent = GetParent(hwnd)) return SendMessage(parent, message, wParam, lParam);
        break;
    case WM_SETTEXT:
        if (c.edit) {
            c.settingText = true;
            SetWindowText(c.edit, lParam ? reinterpret_cast<const char*>(lParam) : "");
            c.settingText = false;
            return TRUE;
        } else {
            // A drop-down list can only show one of its lines.
            const LRESULT found =
                lParam ? Forward(c, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam) : LB_ERR;
            if (found < 0) return CB_ERR;
            SetSelection(c, static_cast<int>(found));
            return TRUE;
        }
    case WM_GETTEXT:
        return CopyText(c.edit ? EditText(c) : ItemText(c, c.selection), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>((c.edit ? EditText(c) : ItemText(c, c.selection)).size());
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

constinit const WNDCLASS platform::controls::kComboBoxClass =
    ControlClass(WC_COMBOBOX, ComboProc, CS_DBLCLKS);
