// The BUTTON class in the classic look: push buttons (plain and default), check
// boxes, radio buttons, group boxes and owner-drawn buttons. A press shows the
// button pushed and holds the capture; the release over it (or the space bar's
// release) is the click that toggles automatic buttons and tells the parent.
#include "platform/controls/ButtonControls.h"
#include "platform/controls/Classes.h"
#include "platform/controls/ControlSupport.h"
#include "platform/graphics/Gdi.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace platform::controls;

constexpr int kBoxSize = 13; // the check box square and the radio circle's cell
constexpr int kBoxGap = 4;   // between the box and its text

struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false; // drawn pushed in: held by the mouse or the space bar, or BM_SETSTATE
    bool focused = false;
    bool mouseDown = false; // the left button went down on us and we hold the capture
    bool spaceDown = false;
    HFONT font = nullptr; // from WM_SETFONT; null draws with the default GUI font
};

UINT TypeOf(DWORD style) {
    return style & BS_TYPEMASK;
}

enum class Kind { Push, Check, Radio, GroupBox, OwnerDraw };

Kind KindOf(DWORD style) {
    switch (TypeOf(style)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return Kind::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return Kind::Radio;
    case BS_GROUPBOX:
        return Kind::GroupBox;
    case BS_OWNERDRAW:
        return Kind::OwnerDraw;
    default: // BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_USERBUTTON, BS_PUSHBOX
        return Kind::Push;
    }
}

bool IsThreeState(DWORD style) {
    return TypeOf(style) == BS_3STATE || TypeOf(style) == BS_AUTO3STATE;
}

enum class VAlign { Top, Center, Bottom };

UINT HorizontalFormat(DWORD style, UINT fallback) {
    switch (style & BS_CENTER) {
    case BS_LEFT:
        return DT_LEFT;
    case BS_RIGHT:
        return DT_RIGHT;
    case BS_CENTER:
        return DT_CENTER;
    default:
        return fallback;
    }
}

VAlign VerticalAlign(DWORD style) {
    switch (style & BS_VCENTER) {
    case BS_TOP:
        return VAlign::Top;
    case BS_BOTTOM:
        return VAlign::Bottom;
    default:
        return VAlign::Center;
    }
}

void DrawTextIn(HDC hdc, const std::string& text, RECT rect, UINT format, bool disabled) {
    const int length = static_cast<int>(text.size());
    if (disabled) {
        // Embossed: a white copy one pixel down and right under a shadow-grey one.
        const COLORREF old = SetTextColor(hdc, GetSysColor(COLOR_3DHILIGHT));
        RECT shifted = rect;
        OffsetRect(&shifted, 1, 1);
        DrawText(hdc, text.c_str(), length, &shifted, format);
        SetTextColor(hdc, GetSysColor(COLOR_3DSHADOW));
        DrawText(hdc, text.c_str(), length, &rect, format);
        SetTextColor(hdc, old);
    } else {
        DrawText(hdc, text.c_str(), length, &rect, format);
    }
}

// Draws a label inside area, aligned as asked, and returns the rectangle the
// text covers (for the focus rectangle). format holds DT_LEFT, DT_CENTER or
// DT_RIGHT and DT_WORDBREAK or DT_SINGLELINE.
RECT DrawLabel(HDC hdc, const std::string& text, const RECT& area, UINT format, VAlign valign,
               bool disabled) {
    RECT extent = area;
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &extent, format | DT_CALCRECT);
    const int width = extent.right - extent.left, height = extent.bottom - extent.top;
    int top = area.top;
    if (valign == VAlign::Center) top = area.top + (area.bottom - area.top - height) / 2;
    if (valign == VAlign::Bottom) top = area.bottom - height;
    int left = area.left;
    if (format & DT_CENTER) left = area.left + (area.right - area.left - width) / 2;
    if (format & DT_RIGHT) left = area.right - width;
    DrawTextIn(hdc, text, RECT{area.left, top, area.right, top + height}, format, disabled);
    return RECT{left, top, left + width, top + height};
}

UINT LineFormat(DWORD style) {
    return (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
}

void PaintPush(HWND hwnd, HDC hdc, const ButtonState& st, DWORD style, bool checked) {
    // Asked as every button asks, but a push button keeps the 3-D face whatever comes back.
    AskParentForColours(hwnd, hdc, WM_CTLCOLORBTN);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const bool isDefault = TypeOf(style) == BS_DEFPUSHBUTTON;
    if (isDefault) {
        FrameRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&rc, -1, -1);
    }
    UINT state = DFCS_BUTTONPUSH;
    if (st.pushed) {
        // A pushed default button is flat inside its black frame; another one is sunken.
        state |= isDefault ? DFCS_PUSHED | DFCS_FLAT : DFCS_PUSHED;
    } else if (checked) {
        state |= DFCS_CHECKED;
    }
    RECT face = rc;
    DrawFrameControl(hdc, &face, DFC_BUTTON, state);

    RECT area = rc;
    InflateRect(&area, -3, -3);
    if (st.pushed || checked) OffsetRect(&area, 1, 1);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    const std::string text = WindowTextOf(hwnd);
    if (!text.empty()) {
        DrawLabel(hdc, text, area, HorizontalFormat(style, DT_CENTER) | LineFormat(style),
                  VerticalAlign(style), !IsWindowEnabled(hwnd));
    }
    if (st.focused) {
        RECT focus = rc;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(hdc, &focus);
    }
}

void PaintCheck(HWND hwnd, HDC hdc, const ButtonState& st, DWORD style, bool radio) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    SetBkMode(hdc, TRANSPARENT);
    HBRUSH brush = AskParentForColours(hwnd, hdc, WM_CTLCOLORBTN);
    if (brush) FillRect(hdc, &rc, brush);

    const bool boxRight = (style & BS_LEFTTEXT) != 0;
    const VAlign valign = VerticalAlign(style);
    RECT box;
    box.left = boxRight ? rc.right - kBoxSize : rc.left;
    box.top = valign == VAlign::Top      ? rc.top
              : valign == VAlign::Bottom ? rc.bottom - kBoxSize
                                         : rc.top + (rc.bottom - rc.top - kBoxSize) / 2;
    box.right = box.left + kBoxSize;
    box.bottom = box.top + kBoxSize;
    const bool enabled = IsWindowEnabled(hwnd);
    UINT state = radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (st.check == BST_CHECKED) state |= DFCS_CHECKED;
    if (st.check == BST_INDETERMINATE) state |= DFCS_CHECKED | DFCS_INACTIVE; // the greyed mark
    if (st.pushed) state |= DFCS_PUSHED;
    if (!enabled) state |= DFCS_INACTIVE;
    DrawFrameControl(hdc, &box, DFC_BUTTON, state);

    RECT area = rc;
    if (boxRight) {
        area.right = box.left - kBoxGap;
    } else {
        area.left = box.right + kBoxGap;
    }
    const std::string text = WindowTextOf(hwnd);
    if (text.empty()) return;
    const RECT drawn =
        DrawLabel(hdc, text, area, HorizontalFormat(style, DT_LEFT) | LineFormat(style), valign, !enabled);
    if (st.focused) {
        RECT focus = drawn;
        InflateRect(&focus, 1, 1);
        IntersectRect(&focus, &focus, &rc);
        DrawFocusRect(hdc, &focus);
    }
}

void PaintGroupBox(HWND hwnd, HDC hdc, DWORD style) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    SetBkMode(hdc, TRANSPARENT);
    HBRUSH brush = AskParentForColours(hwnd, hdc, WM_CTLCOLORBTN);
    if (brush) FillRect(hdc, &rc, brush);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    RECT frame = rc;
    frame.top += tm.tmHeight / 2;
    DrawEdge(hdc, &frame, EDGE_ETCHED, BF_RECT);

    const std::string text = WindowTextOf(hwnd);
    if (text.empty()) return;
    constexpr int kIndent = 8, kGap = 2; // the label's place on the top line, and the break around it
    RECT extent{0, 0, 0, 0};
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &extent, DT_SINGLELINE | DT_CALCRECT);
    const int width = std::min<int>(extent.right, rc.right - rc.left - 2 * kIndent);
    int left = rc.left + kIndent;
    if ((style & BS_CENTER) == BS_CENTER) {
        left = rc.left + (rc.right - rc.left - width) / 2;
    } else if ((style & BS_CENTER) == BS_RIGHT) {
        left = rc.right - kIndent - width;
    }
    const RECT label{left, rc.top, left + width, rc.top + tm.tmHeight};
    RECT gap{label.left - kGap, label.top, label.right + kGap, label.bottom};
    if (brush) FillRect(hdc, &gap, brush);
    DrawTextIn(hdc, text, label, DT_SINGLELINE | DT_LEFT, !IsWindowEnabled(hwnd));
}

void PaintOwnerDraw(HWND hwnd, HDC hdc, const ButtonState& st, UINT action) {
    AskParentForColours(hwnd, hdc, WM_CTLCOLORBTN);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = action;
    dis.itemState = (st.pushed ? ODS_SELECTED : 0) | (st.focused ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    GetClientRect(hwnd, &dis.rcItem);
    if (HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void Paint(HWND hwnd, HDC hdc, UINT action) {
    auto st = StateOf<ButtonState>(hwnd);
    if (!st) return;
    const ButtonState state = *st; // the parent's answers may change it while we draw
    const DWORD style = StyleOf(hwnd);
    HGDIOBJ oldFont = SelectObject(hdc, platform::controls::FontOrDefault(state.font));
    switch (KindOf(style)) {
    case Kind::Push:
        PaintPush(hwnd, hdc, state, style, false);
        break;
    case Kind::Check:
    case Kind::Radio:
        if (style & BS_PUSHLIKE) {
            PaintPush(hwnd, hdc, state, style, state.check != BST_UNCHECKED);
        } else {
            PaintCheck(hwnd, hdc, state, style, KindOf(style) == Kind::Radio);
        }
        break;
    case Kind::GroupBox:
        PaintGroupBox(hwnd, hdc, style);
        break;
    case Kind::OwnerDraw:
        PaintOwnerDraw(hwnd, hdc, state, action);
        break;
    }
    SelectObject(hdc, oldFont);
}

// A change of state is drawn at once, as Windows does: an owner-drawn button's
// parent hears which part changed.
void Redraw(HWND hwnd, UINT action) {
    if (!IsWindowVisible(hwnd)) return;
    HDC hdc = GetDC(hwnd);
    if (!hdc) return;
    Paint(hwnd, hdc, action);
    ReleaseDC(hwnd, hdc);
}

void SetPushed(HWND hwnd, bool pushed) {
    auto st = StateOf<ButtonState>(hwnd);
    if (!st || st->pushed == pushed) return;
    st->pushed = pushed;
    Redraw(hwnd, ODA_SELECT);
}

bool IsRadio(HWND hwnd) {
    return (SendMessage(hwnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

// The group of a control: back to the sibling that starts it (WS_GROUP, or the
// first child), then forward up to the next one with WS_GROUP.
void UncheckOtherRadiosOfGroup(HWND hwnd) {
    if (!GetParent(hwnd)) return;
    HWND first = hwnd;
    while (!(StyleOf(first) & WS_GROUP)) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        if (!previous) break;
        first = previous;
    }
    for (HWND sibling = first; sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        if (sibling != first && (StyleOf(sibling) & WS_GROUP)) break;
        if (sibling != hwnd && IsRadio(sibling)) SendMessage(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// A completed click: automatic buttons change their check first, so that the
// parent reads the new state when it hears of the click.
void Clicked(HWND hwnd) {
    auto st = StateOf<ButtonState>(hwnd);
    if (!st) return;
    switch (TypeOf(StyleOf(hwnd))) {
    case BS_AUTOCHECKBOX:
        SendMessage(hwnd, BM_SETCHECK, st->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        SendMessage(hwnd, BM_SETCHECK, (st->check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        UncheckOtherRadiosOfGroup(hwnd);
        break;
    default:
        break;
    }
    NotifyParent(hwnd, BN_CLICKED);
}

bool NotifiesDoubleClicks(DWORD style) {
    const UINT type = TypeOf(style);
    return (style & BS_NOTIFY) || type == BS_RADIOBUTTON || type == BS_OWNERDRAW || type == BS_USERBUTTON;
}

bool InClient(HWND hwnd, LPARAM lParam) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return PtInRect(&rc, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

LRESULT OnButtonDown(HWND hwnd) {
    if (KindOf(StyleOf(hwnd)) == Kind::GroupBox) return 0;
    if (GetFocus() != hwnd) SetFocus(hwnd);
    auto st = StateOf<ButtonState>(hwnd); // the focus change may have ended the window
    if (!st) return 0;
    SetCapture(hwnd);
    st->mouseDown = true;
    SetPushed(hwnd, true);
    return 0;
}

LRESULT OnButtonUp(HWND hwnd, LPARAM lParam) {
    auto st = StateOf<ButtonState>(hwnd);
    if (!st || !st->mouseDown) return 0;
    st->mouseDown = false;
    const bool inside = InClient(hwnd, lParam);
    SetPushed(hwnd, false);
    if (GetCapture() == hwnd) ReleaseCapture();
    if (inside) Clicked(hwnd);
    return 0;
}

UINT DialogCode(DWORD style) {
    switch (KindOf(style)) {
    case Kind::Push:
        return DLGC_BUTTON | (TypeOf(style) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case Kind::Radio:
        return DLGC_RADIOBUTTON;
    case Kind::GroupBox:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

LRESULT SetCheck(HWND hwnd, WPARAM wParam) {
    auto st = StateOf<ButtonState>(hwnd);
    const DWORD style = StyleOf(hwnd);
    const Kind kind = KindOf(style);
    if (!st || (kind != Kind::Check && kind != Kind::Radio)) return 0;
    UINT check = wParam == BST_UNCHECKED ? BST_UNCHECKED : BST_CHECKED;
    if (wParam == BST_INDETERMINATE && IsThreeState(style)) check = BST_INDETERMINATE;
    // The checked radio button of a group is the one the Tab key stops at.
    if (kind == Kind::Radio) {
        const DWORD tabbed = check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
        if (tabbed != style) SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(tabbed));
    }
    if (st->check == check) return 0;
    st->check = check;
    Redraw(hwnd, ODA_SELECT);
    return 0;
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto st = StateOf<ButtonState>(hwnd);
    if (!st && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: {
        if (!st) AttachState(hwnd, std::make_shared<ButtonState>());
        // A group box draws no interior: the controls it frames show through it.
        const LONG_PTR exStyle = GetWindowLongPtr(hwnd, GWL_EXSTYLE);
        if (KindOf(StyleOf(hwnd)) == Kind::GroupBox && !(exStyle & WS_EX_TRANSPARENT))
            SetWindowLongPtr(hwnd, GWL_EXSTYLE, exStyle | WS_EX_TRANSPARENT);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_NCDESTROY:
        DetachState<ButtonState>(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1; // everything is painted in WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC hdc = BeginPaint(hwnd, &ps)) {
            Paint(hwnd, hdc, ODA_DRAWENTIRE);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_SIZE:
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return result;
    }
    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);
    case WM_GETDLGCODE:
        return DialogCode(StyleOf(hwnd));
    case WM_NCHITTEST:
        // A group box lies over the controls it frames: the mouse goes through it to them.
        if (KindOf(StyleOf(hwnd)) == Kind::GroupBox) return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
        st->focused = true;
        Redraw(hwnd, ODA_FOCUS);
        if (StyleOf(hwnd) & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS: {
        // A press in progress ends without a click.
        st->focused = false;
        const bool held = st->mouseDown || st->spaceDown;
        st->mouseDown = st->spaceDown = false;
        if (held && GetCapture() == hwnd) ReleaseCapture();
        if (!StateOf<ButtonState>(hwnd)) return 0;
        if (held) SetPushed(hwnd, false);
        Redraw(hwnd, ODA_FOCUS);
        if (StyleOf(hwnd) & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        if (NotifiesDoubleClicks(StyleOf(hwnd))) {
            NotifyParent(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        return OnButtonDown(hwnd);
    case WM_LBUTTONDOWN:
        return OnButtonDown(hwnd);
    case WM_MOUSEMOVE:
        if (st->mouseDown && GetCapture() == hwnd) SetPushed(hwnd, InClient(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP:
        return OnButtonUp(hwnd, lParam);
    case WM_CAPTURECHANGED:
        if (st->mouseDown) {
            st->mouseDown = false;
            SetPushed(hwnd, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !st->mouseDown && KindOf(StyleOf(hwnd)) != Kind::GroupBox) {
            st->spaceDown = true;
            SetPushed(hwnd, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && st->spaceDown) {
            st->spaceDown = false;
            const bool wasPushed = st->pushed;
            SetPushed(hwnd, false);
            if (wasPushed) Clicked(hwnd);
        }
        return 0;
    case WM_CHAR:
        return 0; // the space bar is handled as a key
    case BM_GETCHECK: {
        const Kind kind = KindOf(StyleOf(hwnd));
        return kind == Kind::Check || kind == Kind::Radio ? st->check : BST_UNCHECKED;
    }
    case BM_SETCHECK:
        return SetCheck(hwnd, wParam);
    case BM_GETSTATE: {
        const Kind kind = KindOf(StyleOf(hwnd));
        const UINT check = kind == Kind::Check || kind == Kind::Radio ? st->check : 0;
        return static_cast<LRESULT>(check | (st->pushed ? BST_PUSHED : 0) | (st->focused ? BST_FOCUS : 0));
    }
    case BM_SETSTATE:
        SetPushed(hwnd, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        // The type changes; alignment and the other button styles stay. The dialog
        // manager moves the default this way.
        const DWORD style = StyleOf(hwnd);
        const DWORD changed = (style & ~static_cast<DWORD>(BS_TYPEMASK)) | (wParam & BS_TYPEMASK);
        if (changed != style) SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
        if (lParam) Redraw(hwnd, ODA_DRAWENTIRE);
        return 0;
    }
    case BM_CLICK:
        // A click as the mouse would make it, at the client's top-left corner.
        if (!IsWindowEnabled(hwnd)) return 0;
        SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        if (IsWindow(hwnd)) SendMessage(hwnd, WM_LBUTTONUP, 0, 0);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

constinit const WNDCLASS platform::controls::kButtonClass =
    ControlClass("Button", ButtonProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
