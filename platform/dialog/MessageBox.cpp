// Message boxes, made as modal dialogs of the dialog manager: the box lays
// itself out in pixels in the default GUI font when it is set up, paints its
// icon and text itself and has real push buttons, so that the dialog keys work
// on it as on any dialog.
#include "platform/dialog/Dialog.h"

#include "platform/controls/ButtonControls.h"
#include "platform/graphics/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The classic metrics, in pixels.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMargin = 11; // round the contents
constexpr int kIconSize = 32;
constexpr int kIconToText = 12;    // between the icon and the text
constexpr int kTextOnlyIndent = 7; // extra room left of the text when there is no icon
constexpr int kTextToButtons = 14;
constexpr UINT kTextFormat = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

struct BoxButton {
    int id;
    const char* label;
};

std::vector<BoxButton> ButtonsFor(UINT flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "キャンセル"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "中止"}, {IDRETRY, "再試行"}, {IDIGNORE, "無視"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "はい"}, {IDNO, "いいえ"}, {IDCANCEL, "キャンセル"}};
    case MB_YESNO:
        return {{IDYES, "はい"}, {IDNO, "いいえ"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "再試行"}, {IDCANCEL, "キャンセル"}};
    default:
        return {{IDOK, "OK"}};
    }
}

struct Box {
    const char* text;
    const char* caption;
    UINT flags;
    std::vector<BoxButton> buttons;
    UINT icon = 0; // MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK or 0
    POINT iconAt{};
    RECT textRect{};

    bool Has(int id) const {
        return std::any_of(buttons.begin(), buttons.end(), [id](const BoxButton& b) { return b.id == id; });
    }
    // The answer of a box ended by the thread's quit: the one that changes nothing.
    int QuitAnswer() const {
        if (Has(IDCANCEL)) return IDCANCEL;
        if (Has(IDNO)) return IDNO;
        if (Has(IDABORT)) return IDABORT;
        return buttons.front().id;
    }
};

HFONT BoxFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// ---------------------------------------------------------------------------
// The icons: the classic 32 x 32 pictures, a shape with a dark outline over a
// soft shadow, and its sign, decided pixel by pixel so that they stay crisp.

// Pixel centres, so that shapes are symmetric about x = 15 and y = 15.
double Cx(int x) {
    return x + 0.5 - 15.0;
}
double Cy(int y) {
    return y + 0.5 - 15.0;
}

bool InDisc(int x, int y, double cx, double cy, double r) {
    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    return dx * dx + dy * dy <= r * r;
}

// Inside the triangle a, b, c (any winding).
bool InTriangle(double px, double py, const double (&t)[6]) {
    auto side = [&](int i, int j) {
        return (t[2 * j] - t[2 * i]) * (py - t[2 * i + 1]) - (t[2 * j + 1] - t[2 * i + 1]) * (px - t[2 * i]);
    };
    const double d1 = side(0, 1), d2 = side(1, 2), d3 = side(2, 0);
    const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

bool InShape(UINT icon, int x, int y) {
    if (x < 0 || y < 0 || x >= kIconSize || y >= kIconSize) return false;
    switch (icon) {
    case MB_ICONHAND:
        return InDisc(x, y, 15, 15, 14.2);
    case MB_ICONEXCLAMATION: {
        static const double triangle[6] = {15.0, 0.6, 0.8, 28.6, 29.2, 28.6};
        const bool corner = (y >= 27 && (x <= 1 || x >= 28)) || (y <= 1 && (x <= 13 || x >= 16));
        return !corner && InTriangle(x + 0.5, y + 0.5, triangle);
    }
    default: { // the speech balloon of the information and question icons
        static const double tail[6] = {6.5, 19.0, 15.0, 25.0, 4.0, 29.5};
        return InDisc(x, y, 15, 13.5, 13.2) || InTriangle(x + 0.5, y + 0.5, tail);
    }
    }
}

bool InGlyph(const char* const* rows, int rowCount, int left, int top, int x, int y) {
    const int r = y - top, c = x - left;
    if (r < 0 || r >= rowCount || c < 0) return false;
    return c < static_cast<int>(std::strlen(rows[r])) && rows[r][c] == '#';
}

bool InSign(UINT icon, int x, int y) {
    switch (icon) {
    case MB_ICONHAND: { // a white X
        const double dx = Cx(x), dy = Cy(y);
        const bool alongLength = std::abs(dx + dy) <= 11.0 && std::abs(dx - dy) <= 11.0;
        return alongLength && (std::abs(dx - dy) <= 2.5 || std::abs(dx + dy) <= 2.5);
    }
    case MB_ICONEXCLAMATION: {
        static const char* const kMark[] = {
            " #### ", " #### ", " #### ", " #### ", " #### ", "  ##  ", "  ##  ", "  ##  ",
            "  ##  ", "  ##  ", "      ", "      ", "  ##  ", " #### ", " #### ", "  ##  ",
        };
        return InGlyph(kMark, 16, 12, 9, x, y);
    }
    case MB_ICONQUESTION: {
        static const char* const kMark[] = {
            "  ######  ", " ######## ", "###    ###", "###    ###", "       ###", "      ### ", "     ###  ",
            "    ###   ", "    ###   ", "    ###   ", "          ", "    ###   ", "    ###   ",
        };
        return InGlyph(kMark, 13, 10, 6, x, y);
    }
    default: {
        static const char* const kMark[] = {
            "   ##   ", "  ####  ", "  ####  ", "   ##   ", "        ", " #####  ", "  ####  ",
            "  ####  ", "  ####  ", "  ####  ", "  ####  ", "  ####  ", " ###### ",
        };
        return InGlyph(kMark, 13, 11, 6, x, y);
    }
    }
}

void DrawClassicIcon(HDC hdc, int left, int top, UINT icon) {
    COLORREF fill, outline, sign;
    switch (icon) {
    case MB_ICONHAND:
        fill = RGB(255, 0, 0);
        outline = RGB(128, 0, 0);
        sign = RGB(255, 255, 255);
        break;
    case MB_ICONEXCLAMATION:
        fill = RGB(255, 255, 0);
        outline = RGB(0, 0, 0);
        sign = RGB(0, 0, 0);
        break;
    default:
        fill = RGB(255, 255, 255);
        outline = RGB(0, 0, 0);
        sign = RGB(0, 0, 255);
        break;
    }
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            if (!InShape(icon, x, y)) {
                // The shadow falls two pixels down and to the right, darkening what is below.
                if (InShape(icon, x - 2, y - 2)) {
                    const COLORREF below = GetPixel(hdc, left + x, top + y);
                    if (below != CLR_INVALID)
                        SetPixel(hdc, left + x, top + y,
                                 RGB(GetRValue(below) * 5 / 8, GetGValue(below) * 5 / 8,
                                     GetBValue(below) * 5 / 8));
                }
                continue;
            }
            const bool edge = !InShape(icon, x - 1, y) || !InShape(icon, x + 1, y) ||
                              !InShape(icon, x, y - 1) || !InShape(icon, x, y + 1);
            SetPixel(hdc, left + x, top + y, edge ? outline : InSign(icon, x, y) ? sign : fill);
        }
    }
}

// ---------------------------------------------------------------------------
// Layout and the box's dialog procedure

int CaptionWidth(const char* caption) {
    // The frame writes the caption in bold; the box is wide enough for it, its icon and close box.
    HFONT bold = CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ Ｐゴシック");
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bold);
    SIZE size{};
    GetTextExtentPoint32(dc, caption, static_cast<int>(std::strlen(caption)), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bold);
    return size.cx + 16 + 8 + 18 + 12;
}

void LayOut(HWND box, Box& b) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, BoxFont());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int maxTextWidth = std::max(200, screenWidth * 5 / 8);
    RECT measured{0, 0, maxTextWidth, 0};
    DrawText(dc, b.text, -1, &measured, kTextFormat | DT_CALCRECT);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Lines break at spaces and between Japanese characters; a word too long for
    // a line, or more lines than the screen holds, are cut off at the box's edge.
    RECT insets{0, 0, 0, 0};
    AdjustWindowRectEx(&insets, static_cast<DWORD>(GetWindowLongPtr(box, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtr(box, GWL_EXSTYLE)));
    const int maxTextHeight = std::max<int>(tm.tmHeight, screenHeight - (insets.bottom - insets.top) -
                                                             3 * kMargin - kTextToButtons - kButtonHeight);
    const int textWidth = std::min<int>(measured.right - measured.left, maxTextWidth);
    const int textHeight = std::clamp<int>(measured.bottom - measured.top, tm.tmHeight, maxTextHeight);

    const int textLeft = b.icon ? kMargin + kIconSize + kIconToText : kMargin + kTextOnlyIndent;
    int contentBottom;
    if (b.icon) {
        // A short text is centred on the icon.
        b.iconAt = {kMargin, kMargin};
        const int textTop = kMargin + std::max(0, (kIconSize - textHeight) / 2);
        b.textRect = {textLeft, textTop, textLeft + textWidth, textTop + textHeight};
        contentBottom = std::max(kMargin + kIconSize, textTop + textHeight);
    } else {
        b.textRect = {textLeft, kMargin + 4, textLeft + textWidth, kMargin + 4 + textHeight};
        contentBottom = b.textRect.bottom;
    }
    const int count = static_cast<int>(b.buttons.size());
    const int buttonsWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    const int clientWidth = std::max({textLeft + textWidth + kMargin + kTextOnlyIndent,
                                      buttonsWidth + 2 * kMargin, CaptionWidth(b.caption)});
    const int buttonsTop = contentBottom + kTextToButtons;
    const int clientHeight = buttonsTop + kButtonHeight + kMargin;

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtr(box, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtr(box, GWL_EXSTYLE)));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    RECT area{0, 0, screenWidth, screenHeight};
    HWND owner = GetWindow(box, GW_OWNER);
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    int x = area.left + (area.right - area.left - width) / 2,
        y = area.top + (area.bottom - area.top - height) / 2;
    x = std::max(0, std::min(x, screenWidth - width));
    y = std::max(0, std::min(y, screenHeight - height));
    MoveWindow(box, x, y, width, height, FALSE);

    int defaultIndex = static_cast<int>((b.flags & MB_DEFMASK) >> 8);
    if (defaultIndex >= count) defaultIndex = 0;
    HWND defaultButton = nullptr;
    int left = (clientWidth - buttonsWidth) / 2;
    for (int i = 0; i < count; ++i) {
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                            (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND button = CreateWindowEx(
            0, "BUTTON", b.buttons[i].label, style, left, buttonsTop, kButtonWidth, kButtonHeight, box,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(b.buttons[i].id)), nullptr, nullptr);
        if (button) SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(BoxFont()), FALSE);
        if (i == defaultIndex) defaultButton = button;
        left += kButtonWidth + kButtonGap;
    }
    // The box draws its text itself; an invisible static 0xFFFF keeps it too, where
    // Windows programs (and tests) read a message box's text.
    CreateWindowEx(0, "STATIC", b.text ? b.text : "", WS_CHILD | SS_LEFT, b.textRect.left, b.textRect.top, 0,
                   0, box, reinterpret_cast<HMENU>(static_cast<intptr_t>(0xFFFF)), nullptr, nullptr);
    SendMessage(box, DM_SETDEFID, static_cast<WPARAM>(b.buttons[defaultIndex].id), 0);
    // The default button starts with the focus.
    if (defaultButton) SendMessage(box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(defaultButton), TRUE);
}

void Paint(HWND box, const Box& b) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(box, &ps);
    if (b.icon) DrawClassicIcon(hdc, b.iconAt.x, b.iconAt.y, b.icon);
    HGDIOBJ old = SelectObject(hdc, BoxFont());
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    RECT r = b.textRect;
    DrawText(hdc, b.text, -1, &r, kTextFormat);
    SelectObject(hdc, old);
    EndPaint(box, &ps);
}

INT_PTR BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* b = reinterpret_cast<Box*>(GetWindowLongPtr(box, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(box, DWLP_USER, lParam);
        LayOut(box, *reinterpret_cast<Box*>(lParam));
        return FALSE; // the focus is on the default button already
    case WM_COMMAND: {
        if (!b || HIWORD(wParam) != BN_CLICKED) return FALSE;
        const int id = LOWORD(wParam);
        if (b->Has(id)) {
            EndDialog(box, id);
        } else if (id == IDCANCEL && b->buttons.size() == 1) {
            EndDialog(box, b->buttons[0].id); // Escape or the close box on a box with OK alone
        }
        return TRUE;
    }
    case WM_PAINT:
        if (!b) return FALSE;
        Paint(box, *b);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
    if (!owner) {
        // The thread's own active window, even when another thread's is in front.
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        if (GetGUIThreadInfo(GetCurrentThreadId(), &thread)) owner = thread.hwndActive;
    }
    if (owner) owner = GetAncestorTopLevel(owner);

    Box box{text ? text : "", caption ? caption : "エラー", flags, ButtonsFor(flags)};
    const UINT icon = flags & MB_ICONMASK;
    if (icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION ||
        icon == MB_ICONASTERISK)
        box.icon = icon;

    DialogTemplate t{};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.exStyle = (flags & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0;
    t.caption = box.caption;
    const INT_PTR result =
        DialogBoxIndirectParam(nullptr, &t, owner, BoxProc, reinterpret_cast<LPARAM>(&box));
    if (result < 0) {
        // The quit message ended the box's loop (and waits again for the thread's own).
        MSG quit;
        if (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) && quit.message == WM_QUIT)
            return box.QuitAnswer();
        return 0;
    }
    return static_cast<int>(result);
}
