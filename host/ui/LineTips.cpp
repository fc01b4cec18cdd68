#include "host/ui/LineTips.h"

#include "host/ui/ListLines.h"

#include <strings.h>

namespace {

// A list's two tools: the cut line under the pointer, the cut line the keyboard selected.
constexpr UINT_PTR kPointerTool = 1;
constexpr UINT_PTR kKeyboardTool = 2;
constexpr int kTextInset = 4 - 2; // the tip's border and margin, less the list's own indent

TOOLINFO Info(HWND hwnd, UINT_PTR id) {
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = hwnd;
    ti.uId = id;
    return ti;
}

// A tip has no tab stops: a tab shows as a gap.
std::string TipText(const std::string& line) {
    std::string text;
    for (char c : line) text += c == '\t' ? std::string("    ") : std::string(1, c);
    return text;
}

} // namespace

void LineTips::Attach(HWND window, int statusId) {
    Detach();
    m_window = window;
    m_status = ::GetDlgItem(window, statusId);
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char cls[16] = {};
        ::GetClassName(child, cls, sizeof cls);
        if (::strcasecmp(cls, WC_LISTBOX) == 0 && (::GetWindowLongPtr(child, GWL_STYLE) & LBS_OWNERDRAWFIXED))
            m_lists.push_back(child);
    }
    m_tip = ::CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP | TTS_NOPREFIX, 0, 0, 0, 0, window,
                             nullptr, nullptr, nullptr);
    if (!m_tip) return;
    ::SendMessage(m_tip, WM_SETFONT, static_cast<WPARAM>(::SendMessage(window, WM_GETFONT, 0, 0)), FALSE);
    // A line longer than the screen is wide wraps rather than runs off it.
    ::SendMessage(m_tip, TTM_SETMAXTIPWIDTH, 0, ::GetSystemMetrics(SM_CXSCREEN) - 16);
}

void LineTips::Detach() {
    if (m_tip) ::DestroyWindow(m_tip);
    m_tip = nullptr;
    m_window = m_status = nullptr;
    m_lists.clear();
    m_pointedList = m_keyedList = m_selectedList = nullptr;
    m_pointedLine = -1;
    m_pointedText.clear();
}

bool LineTips::IsList(HWND hwnd) const {
    for (HWND list : m_lists)
        if (list == hwnd) return true;
    return false;
}

void LineTips::Relay(const MSG& msg) {
    if (!m_tip) return;
    // A selection change that comes while a key or a typed character is handled is the keyboard's.
    const bool keyed = msg.message == WM_KEYDOWN || msg.message == WM_CHAR;
    m_keyedList = keyed && IsList(msg.hwnd) ? msg.hwnd : nullptr;
    if (msg.message == WM_MOUSEWHEEL) { // the lines move under the pointer
        PointAt(nullptr, {});
        return;
    }
    if (msg.message < WM_MOUSEFIRST || msg.message > WM_MBUTTONDBLCLK) return;
    if (msg.message != WM_MOUSEMOVE) HideSelectedLine(); // the mouse takes over from the keyboard
    PointAt(IsList(msg.hwnd) ? msg.hwnd : nullptr, {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
    ::SendMessage(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

// The pointer tool stands on the line under the pointer while that line is cut.
// Each line is a tool of its own to the tooltip: the tip waits its delay anew.
void LineTips::PointAt(HWND list, POINT client) {
    int line = -1;
    std::string text;
    if (list) {
        const LRESULT hit = ::SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
        if (HIWORD(hit) == 0) line = LOWORD(hit);
        if (line >= 0 && IsListLineCut(list, line)) text = ListLineText(list, line);
    }
    if (list == m_pointedList && line == m_pointedLine && text == m_pointedText) return;
    if (m_pointedList) SetTool(m_pointedList, kPointerTool, 0, {}, {});
    m_pointedList = list;
    m_pointedLine = line;
    m_pointedText = text;
    if (text.empty()) return;
    RECT r{};
    ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&r));
    SetTool(list, kPointerTool, 0, r, text);
}

void LineTips::OnCommand(WPARAM wParam, LPARAM lParam) {
    const auto list = reinterpret_cast<HWND>(lParam);
    if (!m_tip || !IsList(list)) return;
    switch (HIWORD(wParam)) {
    case LBN_SELCHANGE:
        if (list == m_keyedList) {
            ShowSelectedLine(list);
        } else {
            HideSelectedLine();
        }
        break;
    case LBN_KILLFOCUS:
        if (list == m_selectedList) HideSelectedLine();
        break;
    default:
        break;
    }
}

// Just below the selected line, its text where the line's own begins.
void LineTips::ShowSelectedLine(HWND list) {
    HideSelectedLine();
    const int line = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    if (line < 0 || !IsListLineCut(list, line)) return;
    RECT r{};
    ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&r));
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
    SetTool(list, kKeyboardTool, TTF_TRACK | TTF_ABSOLUTE, {}, ListLineText(list, line));
    ::SendMessage(m_tip, TTM_TRACKPOSITION, 0, MAKELPARAM(r.left - kTextInset, r.bottom));
    TOOLINFO ti = Info(list, kKeyboardTool);
    ::SendMessage(m_tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    m_selectedList = list;
}

void LineTips::HideSelectedLine() {
    if (!m_selectedList) return;
    TOOLINFO ti = Info(m_selectedList, kKeyboardTool);
    ::SendMessage(m_tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    SetTool(m_selectedList, kKeyboardTool, 0, {}, {});
    m_selectedList = nullptr;
}

void LineTips::StatusChanged() {
    if (!m_tip || !m_status) return;
    std::string text;
    if (IsStaticTextCut(m_status)) {
        text.resize(static_cast<std::size_t>(::GetWindowTextLength(m_status)) + 1);
        text.resize(
            static_cast<std::size_t>(::GetWindowText(m_status, text.data(), static_cast<int>(text.size()))));
    }
    SetTool(m_window, reinterpret_cast<UINT_PTR>(m_status), TTF_IDISHWND, {}, text);
}

// A tool with the whole text, changed in place when it is there; none for an empty text.
void LineTips::SetTool(HWND hwnd, UINT_PTR id, UINT flags, const RECT& rect, const std::string& text) {
    TOOLINFO ti = Info(hwnd, id);
    const bool there = ::SendMessage(m_tip, TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&ti)) != FALSE;
    if (text.empty()) {
        if (there) ::SendMessage(m_tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
        return;
    }
    std::string shown = TipText(text);
    ti.uFlags = flags;
    ti.rect = rect;
    ti.lpszText = shown.data();
    ::SendMessage(m_tip, there ? TTM_SETTOOLINFO : TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}
