// What a window does with a message its procedure leaves to the system.
#include "platform/graphics/Gdi.h"
#include "platform/window/WindowManager.h"

#include <algorithm>
#include <cstring>

using namespace platform;
using namespace platform::wm;

namespace {

// The first visible, enabled tab stop among the descendants of a dialog, in tab order.
HWND FirstTabStop(HWND parent) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG_PTR style = GetWindowLongPtr(child, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return child;
        if (HWND inner = FirstTabStop(child)) return inner;
    }
    return nullptr;
}

bool IsDialogClass(HWND hwnd) {
    char name[16];
    GetClassName(hwnd, name, sizeof name);
    return std::strcmp(name, "#32770") == 0;
}

// On activation the focus goes back where it was when the window lost
// activation, else (a dialog) to its first tab stop, else to the window itself.
void RestoreFocus(HWND hwnd) {
    HWND target = nullptr;
    {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w) return;
        Window* last = Find(w->lastFocus);
        if (last && IsDescendant(hwnd, last->handle) && last->Visible() && last->Enabled())
            target = last->handle;
        if (S().focus && IsDescendant(hwnd, S().focus)) return; // already inside
    }
    if (!target && IsDialogClass(hwnd)) target = FirstTabStop(hwnd);
    SetFocus(target ? target : hwnd);
}

void RememberFocus(HWND hwnd) {
    std::lock_guard lock(S().lock);
    Window* w = Find(hwnd);
    if (w && S().focus && IsDescendant(hwnd, S().focus)) w->lastFocus = S().focus;
}

HBRUSH BackgroundBrush(HWND hwnd) {
    std::lock_guard lock(S().lock);
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    HBRUSH brush = w->cls->wc.hbrBackground;
    const auto value = reinterpret_cast<uintptr_t>(brush);
    // A system colour index plus one stands for that colour's brush.
    if (value > 0 && value <= 64) return GetSysColorBrush(static_cast<int>(value - 1));
    return brush;
}

} // namespace

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            RememberFocus(hwnd);
        } else if (!HIWORD(wParam)) {
            RestoreFocus(hwnd);
        }
        return 0;
    case WM_NCHITTEST: {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        return w ? HitTestAt(*w, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) : HTNOWHERE;
    }
    case WM_MOUSEACTIVATE: {
        // A child asks its parent first.
        HWND parent = GetParent(hwnd);
        if (parent && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) {
            if (LRESULT r = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
        }
        return MA_ACTIVATE;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = BackgroundBrush(hwnd);
        if (!brush) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT: {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w) return FALSE;
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        Changed();
        return TRUE;
    }
    case WM_GETTEXT: {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!w || !buffer || wParam == 0) return 0;
        const size_t n = std::min<size_t>(wParam - 1, w->text.size());
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_SETICON: {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w) return 0;
        HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        Changed();
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: {
        std::lock_guard lock(S().lock);
        Window* w = Find(hwnd);
        if (!w) return 0;
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR: {
        HDC hdc = reinterpret_cast<HDC>(wParam);
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(COLOR_3DFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
        HDC hdc = reinterpret_cast<HDC>(wParam);
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    default:
        return 0;
    }
}
