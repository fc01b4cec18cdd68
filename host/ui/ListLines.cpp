/*
 * Draws the lines of an owner-drawn list box and tells whether a list line or a static control's
 * text is too wide for its control. Drawing and measuring share the format flags and, for lists,
 * the indent, so a change to one side alone makes the two disagree about which lines are cut. Text
 * is fetched from the control on each call and nothing is kept in between.
 */
#include "host/ui/ListLines.h"

namespace {

constexpr int kIndent = 2; // where the list box begins its own lines' text
// One line, tabs at every eighth character, "&" a character like any other.
constexpr UINT kLineFormat = DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS;

HFONT FontOf(HWND control) {
    auto font = reinterpret_cast<HFONT>(::SendMessage(control, WM_GETFONT, 0, 0));
    return font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// Whether text in control's font is wider than width.
bool IsWiderThan(HWND control, const std::string& text, int width) {
    if (text.empty()) return false;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, FontOf(control));
    // DT_CALCRECT draws nothing and sets the right edge to the text's own width: with width 100, a
    // text 120 wide gives 120 and counts as wider, one of exactly 100 does not.
    RECT r{0, 0, width, 0};
    ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, kLineFormat | DT_CALCRECT);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return r.right - r.left > width;
}

} // namespace

void DrawListLine(const DRAWITEMSTRUCT& item) {
    const RECT& r = item.rcItem;
    // itemID is unsigned and holds -1 when there is no item, hence the cast.
    if (static_cast<int>(item.itemID) < 0) { // an empty list that has the focus
        if (item.itemState & ODS_FOCUS) ::DrawFocusRect(item.hDC, &r);
        return;
    }
    const bool selected = item.itemState & ODS_SELECTED;
    ::FillRect(item.hDC, &r, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    COLORREF colour = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    if (item.itemState & ODS_DISABLED) colour = ::GetSysColor(COLOR_GRAYTEXT);
    ::SetTextColor(item.hDC, colour);
    ::SetBkMode(item.hDC, TRANSPARENT);
    const std::string text = ListLineText(item.hwndItem, static_cast<int>(item.itemID));
    RECT textRect{r.left + kIndent, r.top, r.right, r.bottom};
    ::DrawText(item.hDC, text.c_str(), static_cast<int>(text.size()), &textRect,
               kLineFormat | DT_END_ELLIPSIS);
    // Last, because the fill above would paint over it.
    if (item.itemState & ODS_FOCUS) ::DrawFocusRect(item.hDC, &r);
}

std::string ListLineText(HWND list, int index) {
    const LRESULT length = ::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    // One more for the terminating null that LB_GETTEXT writes: 5 characters need 6 bytes, and the
    // resize below drops the sixth.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied =
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied < 0 ? 0 : static_cast<std::size_t>(copied));
    return text;
}

bool IsListLineCut(HWND list, int index) {
    RECT r{};
    if (::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) ==
        LB_ERR)
        return false;
    // A row 245 wide leaves 243 for text, as in DrawListLine.
    return IsWiderThan(list, ListLineText(list, index), r.right - r.left - kIndent);
}

bool IsStaticTextCut(HWND control) {
    RECT r{};
    ::GetClientRect(control, &r);
    std::string text(static_cast<std::size_t>(::GetWindowTextLength(control)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(::GetWindowText(control, text.data(), static_cast<int>(text.size()))));
    return IsWiderThan(control, text, r.right - r.left);
}
