/*
 * Binds a modeless dialog to its C++ object through a pointer in DWLP_USER, and a pane to the same
 * object through GWLP_USERDATA. MakeWindow passes the object as the creation parameter,
 * WM_INITDIALOG stores it, and later messages reach OnMessage until WM_NCDESTROY clears m_hwnd.
 * The sizing, showing and status calls do not test m_hwnd, so they need a window that exists.
 */
#include "host/ui/ModelessWindow.h"

#include "host/ui/ListLines.h"

#include <algorithm>

ModelessWindow::~ModelessWindow() {
    if (!m_hwnd) return;
    // DestroyWindow sends its messages before it returns. With DWLP_USER cleared, DialogProc drops
    // them instead of calling the pure virtual OnMessage, so the tips are detached here, not on
    // WM_DESTROY.
    m_tips.Detach();
    ::SetWindowLongPtr(m_hwnd, DWLP_USER, 0);
    ::DestroyWindow(m_hwnd);
}

void ModelessWindow::Close() {
    if (m_hwnd) ::DestroyWindow(m_hwnd);
}

bool ModelessWindow::PreTranslate(MSG& msg) {
    if (!m_hwnd || (msg.hwnd != m_hwnd && !::IsChild(m_hwnd, msg.hwnd))) return false;
    m_tips.Relay(msg);
    return OnKey(msg) || ::IsDialogMessage(m_hwnd, &msg); // then Tab, Escape (IDCANCEL), Return
}

bool ModelessWindow::MakeWindow(HostDialogId dialog) {
    return ::CreateDialogIndirectParam(nullptr, &HostDialogTemplate(dialog), nullptr,
                                       &ModelessWindow::DialogProc,
                                       reinterpret_cast<LPARAM>(this)) != nullptr;
}

INT_PTR ModelessWindow::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<ModelessWindow*>(lParam);
        ::SetWindowLongPtr(hwnd, DWLP_USER, lParam);
        self->m_hwnd = hwnd;
        self->m_tips.Attach(hwnd, self->m_statusId);
        return self->OnInit();
    }
    if (message == WM_DRAWITEM) {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlType == ODT_LISTBOX) {
            DrawListLine(item);
            return TRUE;
        }
    }
    // Null for messages that come before WM_INITDIALOG, such as WM_SETFONT.
    auto* self = reinterpret_cast<ModelessWindow*>(::GetWindowLongPtr(hwnd, DWLP_USER));
    if (!self) return FALSE;
    if (message == WM_COMMAND) self->m_tips.OnCommand(wParam, lParam);
    if (message == WM_DESTROY) self->m_tips.Detach();
    const INT_PTR handled = self->OnMessage(message, wParam, lParam);
    // Cleared after OnMessage, so that its WM_NCDESTROY handling can still use Handle().
    if (message == WM_NCDESTROY) self->m_hwnd = nullptr;
    return handled;
}

SIZE ModelessWindow::Size() const {
    RECT r{};
    ::GetWindowRect(m_hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

SIZE ModelessWindow::SizeForClient(int width, int height) const {
    // The rectangle grows outwards from the client area: borders of 8 and a caption of 30 turn 400
    // by 300 into -8, -30, 408, 308, hence 416 by 338.
    RECT outer{0, 0, width, height};
    ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongPtr(m_hwnd, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtr(m_hwnd, GWL_EXSTYLE)));
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void ModelessWindow::ShowAt(int x, int y, SIZE size) {
    ::MoveWindow(m_hwnd, std::max(0, x), std::max(0, y), size.cx, size.cy, FALSE);
    ::ShowWindow(m_hwnd, SW_SHOW);
}

void ModelessWindow::ShowCentred(SIZE size) {
    // A size of 1200 on a screen 1024 wide gives x = -88, which ShowAt raises to 0.
    ShowAt((::GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2, (::GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2,
           size);
}

bool ModelessWindow::BringForward() {
    if (!m_hwnd) return false;
    if (::IsIconic(m_hwnd)) ::ShowWindow(m_hwnd, SW_RESTORE);
    ::SetForegroundWindow(m_hwnd);
    return true;
}

void ModelessWindow::SetStatus(const char* sjis) {
    ::SetDlgItemText(m_hwnd, m_statusId, sjis);
    m_tips.StatusChanged();
}

bool ModelessWindow::RegisterPane() {
    // Runs once; a failure is remembered too and not tried again.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &ModelessWindow::PaneProc;
        wc.lpszClassName = kHostPaneClass;
        return ::RegisterClass(&wc) != 0;
    }();
    return registered;
}

void ModelessWindow::AttachPane(int id) {
    ::SetWindowLongPtr(::GetDlgItem(m_hwnd, id), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT ModelessWindow::PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ModelessWindow*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (message == WM_PAINT && self) {
        // PaintPane must validate the window (BeginPaint does), or WM_PAINT keeps coming.
        self->PaintPane(hwnd);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1; // the painting fills it all
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}
