#include "platform/controls/ControlSupport.h"

#include <algorithm>

namespace platform::controls {

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

std::string WindowTextOf(HWND hwnd) {
    std::string text(static_cast<size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

HFONT FontOrDefault(HFONT font) {
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int FontHeight(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return std::max<int>(1, tm.tmHeight);
}

void SendCommand(HWND to, HWND control, WORD code) {
    if (!to) return;
    SendMessage(to, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                reinterpret_cast<LPARAM>(control));
}

void NotifyParent(HWND control, WORD code) {
    SendCommand(GetParent(control), control, code);
}

HBRUSH AskParentForColours(HWND control, HDC hdc, UINT message) {
    HWND parent = GetParent(control);
    HWND asked = parent ? parent : control;
    const auto wParam = reinterpret_cast<WPARAM>(hdc);
    const auto lParam = reinterpret_cast<LPARAM>(control);
    auto brush = reinterpret_cast<HBRUSH>(SendMessage(asked, message, wParam, lParam));
    if (!brush) brush = reinterpret_cast<HBRUSH>(DefWindowProc(asked, message, wParam, lParam));
    return brush;
}

} // namespace platform::controls
