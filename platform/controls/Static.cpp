// The STATIC class: text aligned left, centred or right (wrapped, or on one
// line centred vertically), frames and rectangles, icons and bitmaps. The
// parent chooses the colours with WM_CTLCOLORSTATIC; with SS_NOTIFY a click is
// told to it, otherwise a static control ignores input.
#include "platform/controls/ButtonControls.h"
#include "platform/controls/Classes.h"
#include "platform/controls/ControlSupport.h"
#include "platform/graphics/Gdi.h"
#include "platform/module/Module.h"
#include "platform/window/Window.h"

#include <memory>
#include <string>

namespace {

using namespace platform::controls;

// Created on WM_NCCREATE and dropped on WM_NCDESTROY. It holds bare handles that are not deleted
// here, so each must stay valid while the control may paint with it.
struct StaticState {
    HFONT font = nullptr;     // from WM_SETFONT; null draws with the default GUI font
    HICON icon = nullptr;     // SS_ICON; the caller keeps ownership, as on Windows
    HBITMAP bitmap = nullptr; // SS_BITMAP; likewise
};

// Text is drawn transparently over the brush unless the parent asks otherwise.
HBRUSH AskParentForColours(HWND hwnd, HDC hdc) {
    // Set before the parent is asked, so that a mode chosen in its WM_CTLCOLORSTATIC handler is
    // the one that lasts.
    SetBkMode(hdc, TRANSPARENT);
    return platform::controls::AskParentForColours(hwnd, hdc, WM_CTLCOLORSTATIC);
}

// The type bits hold one value, not separate flags, hence the switch; the modifier styles are
// applied after it and may undo the wrapping it chose.
UINT TextFormat(DWORD style) {
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_LEFTNOWORDWRAP:
        break;
    case SS_SIMPLE:
        // Assigned rather than added, so a simple static also loses tab expansion.
        format = DT_SINGLELINE;
        break;
    default:
        format |= DT_WORDBREAK;
        break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DT_VCENTER works only together with DT_SINGLELINE, so wrapping has to go: SS_CENTER with
    // this style ends as centred both ways on one line.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_ELLIPSISMASK) format = (format & ~DT_WORDBREAK) | DT_END_ELLIPSIS;
    return format;
}

void PaintText(HWND hwnd, HDC hdc, const RECT& rc, DWORD style) {
    const std::string text = WindowTextOf(hwnd);
    if (text.empty()) return;
    RECT area = rc;
    const UINT format = TextFormat(style);
    const int length = static_cast<int>(text.size());
    if (IsWindowEnabled(hwnd)) {
        // The colours and background mode are still those the parent left in the DC when Paint
        // asked it.
        DrawText(hdc, text.c_str(), length, &area, format);
        return;
    }
    // Disabled text is embossed: white one pixel down and right, shadow grey over it.
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_3DHILIGHT));
    RECT shifted = area;
    OffsetRect(&shifted, 1, 1);
    DrawText(hdc, text.c_str(), length, &shifted, format);
    SetTextColor(hdc, GetSysColor(COLOR_3DSHADOW));
    DrawText(hdc, text.c_str(), length, &area, format);
}

// An image sits at the top-left corner, or in the middle with SS_CENTERIMAGE.
POINT ImageOrigin(const RECT& rc, DWORD style, int width, int height) {
    if (!(style & SS_CENTERIMAGE)) return POINT{rc.left, rc.top};
    // In a width of 100 an image 32 wide starts 34 pixels in. In a width of 20 it starts at -6, so
    // a larger image loses the same amount on both sides.
    return POINT{rc.left + (rc.right - rc.left - width) / 2, rc.top + (rc.bottom - rc.top - height) / 2};
}

void PaintBitmap(HDC hdc, const RECT& rc, DWORD style, HBITMAP bitmap) {
    BITMAP info{};
    // GetObject supplies the size to copy and returns 0 for a handle that is not a bitmap, in
    // which case only the background shows.
    if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return;
    HDC memory = CreateCompatibleDC(hdc);
    if (!memory) return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    const POINT at = ImageOrigin(rc, style, info.bmWidth, info.bmHeight);
    BitBlt(hdc, at.x, at.y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap is the caller's and can be selected into only one DC at a time, so it is released
    // before the memory DC is deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
}

void PaintOwnerDraw(HWND hwnd, HDC hdc, const RECT& rc) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    dis.rcItem = rc;
    // SendMessage returns only after the parent has drawn, so the structure can live on the stack.
    // Without a parent nothing is drawn.
    if (HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void FrameWith(HDC hdc, const RECT& rc, int colour) {
    FrameRect(hdc, &rc, GetSysColorBrush(colour));
}

// Works in a fixed order: font, parent's colours, then background and content according to the
// style's type. Solid rectangles and owner-drawn controls skip the background fill, since they are
// meant to cover the area themselves.
void Paint(HWND hwnd, HDC hdc) {
    auto st = StateOf<StaticState>(hwnd);
    if (!st) return;
    // A copy, because the parent is called during painting and may send a message back that
    // changes the font or image.
    const StaticState state = *st;
    const DWORD style = StyleOf(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Selected before the parent is asked, so its handler receives the DC with the control's font
    // already in it.
    HGDIOBJ oldFont = SelectObject(hdc, platform::controls::FontOrDefault(state.font));
    HBRUSH brush = AskParentForColours(hwnd, hdc);
    const UINT type = style & SS_TYPEMASK;
    switch (type) {
    case SS_BLACKRECT:
        FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
        break;
    case SS_GRAYRECT:
        FillRect(hdc, &rc, GetSysColorBrush(COLOR_3DSHADOW));
        break;
    case SS_WHITERECT:
        FillRect(hdc, &rc, GetSysColorBrush(COLOR_3DHILIGHT));
        break;
    case SS_OWNERDRAW:
        PaintOwnerDraw(hwnd, hdc, rc);
        break;
    default: {
        // WM_ERASEBKGND clears nothing, so this fill is what removes the old content before a new
        // frame, image or text goes on top.
        if (brush) FillRect(hdc, &rc, brush);
        // DrawEdge takes a rectangle it may modify, so it gets a copy.
        RECT edge = rc;
        switch (type) {
        case SS_BLACKFRAME:
            FrameWith(hdc, rc, COLOR_WINDOWFRAME);
            break;
        case SS_GRAYFRAME:
            FrameWith(hdc, rc, COLOR_3DSHADOW);
            break;
        case SS_WHITEFRAME:
            FrameWith(hdc, rc, COLOR_3DHILIGHT);
            break;
        case SS_ETCHEDFRAME:
            DrawEdge(hdc, &edge, EDGE_ETCHED, BF_RECT);
            break;
        case SS_ETCHEDHORZ:
            DrawEdge(hdc, &edge, EDGE_ETCHED, BF_TOP);
            break;
        case SS_ETCHEDVERT:
            DrawEdge(hdc, &edge, EDGE_ETCHED, BF_LEFT);
            break;
        case SS_ICON:
            if (state.icon) {
                // The icon is stretched to the system icon size whatever its own size, and the
                // centring uses that same size.
                const int width = GetSystemMetrics(SM_CXICON), height = GetSystemMetrics(SM_CYICON);
                const POINT at = ImageOrigin(rc, style, width, height);
                DrawIconEx(hdc, at.x, at.y, state.icon, width, height, 0, nullptr, DI_NORMAL);
            }
            break;
        case SS_BITMAP:
            PaintBitmap(hdc, rc, style, state.bitmap);
            break;
        // These types show only the background; listing them keeps them from falling through to
        // the text case.
        case SS_USERITEM:
        case SS_ENHMETAFILE:
            break;
        default:
            PaintText(hwnd, hdc, rc, style);
            break;
        }
        break;
    }
    }
    // The DC gets its earlier font back before EndPaint, so the control's font is not left
    // selected in it.
    SelectObject(hdc, oldFont);
}

// STM_SETIMAGE and STM_SETICON: an image of the control's own kind replaces the
// previous one, which is returned; another kind is refused.
LRESULT SetImage(HWND hwnd, StaticState& st, WPARAM kind, LPARAM image) {
    // The previous handle goes back to the caller, who still owns it. A result of 0 can mean
    // either that there was no image before or that the kind was refused.
    const UINT type = StyleOf(hwnd) & SS_TYPEMASK;
    LRESULT previous = 0;
    if (kind == IMAGE_ICON && type == SS_ICON) {
        previous = reinterpret_cast<LRESULT>(st.icon);
        st.icon = reinterpret_cast<HICON>(image);
    } else if (kind == IMAGE_BITMAP && type == SS_BITMAP) {
        previous = reinterpret_cast<LRESULT>(st.bitmap);
        st.bitmap = reinterpret_cast<HBITMAP>(image);
    } else {
        return 0;
    }
    // No erase is requested because Paint fills the background itself.
    InvalidateRect(hwnd, nullptr, FALSE);
    return previous;
}

// Handles the control's messages around the attached StaticState. Most changes store a value and
// invalidate the window, and the next WM_PAINT draws from the state, style and text as they are
// then.
LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto st = StateOf<StaticState>(hwnd);
    // Messages can arrive before the state is attached or after it is detached. They get default
    // handling, so the cases below can use st freely, except WM_NCCREATE, which creates it.
    if (!st && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: {
        // State already attached is kept, so a repeated WM_NCCREATE does not lose the font or
        // image.
        if (!st) AttachState(hwnd, std::make_shared<StaticState>());
        // A sunken static is one with the half-sunken edge, which the frame draws.
        const LONG_PTR exStyle = GetWindowLongPtr(hwnd, GWL_EXSTYLE);
        if ((StyleOf(hwnd) & SS_SUNKEN) && !(exStyle & WS_EX_STATICEDGE))
            SetWindowLongPtr(hwnd, GWL_EXSTYLE, exStyle | WS_EX_STATICEDGE);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_NCDESTROY:
        DetachState<StaticState>(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1; // everything is painted in WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region; without it Windows would keep sending
        // WM_PAINT.
        if (HDC hdc = BeginPaint(hwnd, &ps)) {
            Paint(hwnd, hdc);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_SIZE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ENABLE:
        // Enabled and disabled text are drawn differently, so the change has to be repainted.
        InvalidateRect(hwnd, nullptr, FALSE);
        if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
        return 0;
    case WM_SETTEXT: {
        // The default handler stores the text, so it runs before the repaint is requested.
        const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return result;
    }
    case WM_SETFONT:
        st->font = reinterpret_cast<HFONT>(wParam);
        // lParam says whether to redraw at once; otherwise the new font shows at the next paint.
        if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        // Null when no font was set, even though painting then uses the default one.
        return reinterpret_cast<LRESULT>(st->font);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_LBUTTONDOWN:
        if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
        return 0;
    case STM_SETICON:
        // STM_SETICON carries the icon in wParam, whereas STM_SETIMAGE has the kind there and the
        // handle in lParam.
        return SetImage(hwnd, *st, IMAGE_ICON, static_cast<LPARAM>(wParam));
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(st->icon);
    case STM_SETIMAGE:
        return SetImage(hwnd, *st, wParam, lParam);
    case STM_GETIMAGE:
        if (wParam == IMAGE_ICON) return reinterpret_cast<LRESULT>(st->icon);
        if (wParam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(st->bitmap);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

// CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive for STN_DBLCLK. The two redraw styles repaint
// the whole control on resizing, which centred or wrapped content needs because it moves. With
// constinit the class is ready before any dynamic initialisation runs.
constinit const WNDCLASS platform::controls::kStaticClass =
    ControlClass("Static", StaticProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
