// The non-client area the platform draws and handles for every window: borders
// and client edges, and for top-level windows the caption with icon, title and
// the minimise and close boxes, in the classic Windows look.
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Gdi.h"
#include "platform/window/WindowManager.h"

#include <algorithm>

using namespace platform;

namespace platform::wm {

namespace {

constexpr int kCaption = 19;     // caption band with its separating line
constexpr int kToolCaption = 16; // the same for tool windows
constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 14;

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be there; testing for any
// bit would give every bordered window a caption.
bool HasCaption(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION;
}

int CaptionHeight(DWORD exStyle) {
    return (exStyle & WS_EX_TOOLWINDOW) ? kToolCaption : kCaption;
}

// Tested from the widest kind down, because styles overlap: a captioned window also has WS_BORDER
// and must get 3, not 1.
int OuterFrame(DWORD style, DWORD exStyle) {
    if (style & WS_THICKFRAME) return 4;
    if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return 3;
    if (style & WS_BORDER) return 1;
    return 0;
}

int EdgeWidth(DWORD exStyle) {
    if (exStyle & WS_EX_CLIENTEDGE) return 2;
    if (exStyle & WS_EX_STATICEDGE) return 1;
    return 0;
}

// In window coordinates. A button or icon the window doesn't have stays an empty rectangle, which
// no point hits and DrawFrame skips.
struct CaptionLayout {
    RECT caption; // the coloured band
    RECT close, maximize, minimize;
    RECT icon;
};

// Used for both hit testing and drawing, so clicks match the picture. A window 200 wide with
// WS_CAPTION, WS_SYSMENU and WS_MINIMIZEBOX has frame 3 and a band from 3 to 197; the close box
// spans 179 to 195 and the minimise box 161 to 177.
CaptionLayout LayOutCaption(const Window& w) {
    CaptionLayout l{};
    const int frame = OuterFrame(w.style, w.exStyle);
    const int width = w.rect.right - w.rect.left;
    // One less than the caption height, leaving a row for the separating line under the band.
    const int height = CaptionHeight(w.exStyle) - 1;
    l.caption = {frame, frame, width - frame, frame + height};
    const bool tool = (w.exStyle & WS_EX_TOOLWINDOW) != 0;
    const int bw = tool ? kButtonWidth - 4 : kButtonWidth;
    const int bh = tool ? kButtonHeight - 3 : kButtonHeight;
    const int top = l.caption.top + (height - bh) / 2;
    if (w.style & WS_SYSMENU) {
        l.close = {l.caption.right - 2 - bw, top, l.caption.right - 2, top + bh};
        int right = l.close.left - 2;
        if (w.style & WS_MAXIMIZEBOX) {
            l.maximize = {right - bw, top, right, top + bh};
            // No gap is taken here, so the minimise and maximise boxes touch, while two pixels
            // separate them from the close box.
            right = l.maximize.left;
        }
        if (w.style & WS_MINIMIZEBOX) l.minimize = {right - bw, top, right, top + bh};
        if (!tool)
            l.icon = {l.caption.left + 2, l.caption.top + (height - 16) / 2, l.caption.left + 18,
                      l.caption.top + (height - 16) / 2 + 16};
    }
    return l;
}

bool Inside(const RECT& r, POINT p) {
    // Right and bottom are exclusive, so neighbouring rectangles never share a point.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

HFONT CaptionFont(bool tool) {
    // Made on first use and then shared by all captions, so callers must not delete it.
    static HFONT normal =
        CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ Ｐゴシック");
    static HFONT small =
        CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ Ｐゴシック");
    return tool ? small : normal;
}

} // namespace

// The space between window and client area on each side. WS_CAPTION with WS_EX_CLIENTEDGE gives 3
// + 2 = 5 on each side, and 5 + 19 = 24 at the top.
RECT FrameInsets(DWORD style, DWORD exStyle) {
    const int frame = OuterFrame(style, exStyle) + EdgeWidth(exStyle);
    RECT insets{frame, frame, frame, frame};
    if (HasCaption(style)) insets.top += CaptionHeight(exStyle);
    return insets;
}

// p is relative to the window's top-left corner. The boxes and the icon lie inside the caption
// band, so they must be tested before it.
int FrameHitTest(const Window& w, POINT p) {
    const RECT client = ClientRectInWindow(w);
    if (Inside(client, p)) return HTCLIENT;
    const int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return HTNOWHERE;
    if (HasCaption(w.style)) {
        const CaptionLayout l = LayOutCaption(w);
        if (Inside(l.close, p)) return HTCLOSE;
        if (Inside(l.minimize, p)) return HTMINBUTTON;
        if (Inside(l.maximize, p)) return HTMAXBUTTON;
        if (Inside(l.icon, p)) return HTSYSMENU;
        // The extra row is the separating line, which counts as caption.
        if (p.y >= l.caption.top && p.y < l.caption.bottom + 1) return HTCAPTION;
    }
    return HTBORDER;
}

// Draws from the outside in, shrinking r past each finished part. Coordinates start at the
// window's corner, so w.rect supplies only the size.
void DrawFrame(HDC hdc, const Window& w, bool active) {
    const int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    RECT r{0, 0, width, height};
    const int frame = OuterFrame(w.style, w.exStyle);
    if (frame == 1) {
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    } else if (frame > 1) {
        DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        // The raised edge has taken two pixels; the rest of the frame is filled one ring at a
        // time, two rings for a frame of 4.
        for (int i = 2; i < frame; ++i) {
            FrameRect(hdc, &r, GetSysColorBrush(COLOR_3DFACE));
            InflateRect(&r, -1, -1);
        }
    }
    if (HasCaption(w.style)) {
        const CaptionLayout l = LayOutCaption(w);
        const bool tool = (w.exStyle & WS_EX_TOOLWINDOW) != 0;
        FillGradient(hdc, &l.caption, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION),
                     GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION));
        RECT line{l.caption.left, l.caption.bottom, l.caption.right, l.caption.bottom + 1};
        FillRect(hdc, &line, GetSysColorBrush(COLOR_3DFACE));
        int textLeft = l.caption.left + 3;
        HICON icon = w.iconSmall ? w.iconSmall : w.iconBig;
        if (icon && l.icon.right > l.icon.left) {
            DrawIconEx(hdc, l.icon.left, l.icon.top, icon, 16, 16, 0, nullptr, DI_NORMAL);
            textLeft = l.icon.right + 3;
        }
        int textRight = l.caption.right - 2;
        // The title ends two pixels before the leftmost box that exists.
        for (const RECT* b : {&l.minimize, &l.maximize, &l.close}) {
            if (b->right > b->left) textRight = std::min<int>(textRight, b->left - 2);
        }
        RECT text{textLeft, l.caption.top, textRight, l.caption.bottom};
        HGDIOBJ oldFont = SelectObject(hdc, CaptionFont(tool));
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawText(hdc, w.text.c_str(), -1, &text,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        // The caption font is shared and outlives this DC, so it must not stay selected in it.
        SelectObject(hdc, oldFont);
        auto button = [&](RECT b, UINT kind, int hit) {
            if (b.right <= b.left) return;
            DrawFrameControl(hdc, &b, DFC_CAPTION, kind | (w.pressedHit == hit ? DFCS_PUSHED : 0));
        };
        button(l.close, DFCS_CAPTIONCLOSE, HTCLOSE);
        button(l.maximize, DFCS_CAPTIONMAX, HTMAXBUTTON);
        button(l.minimize, w.minimized ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN, HTMINBUTTON);
        // The client edge starts below the caption and its line.
        r.top = l.caption.bottom + 1;
    }
    if (w.exStyle & WS_EX_CLIENTEDGE) {
        DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT);
    } else if (w.exStyle & WS_EX_STATICEDGE) {
        DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT);
    }
}

} // namespace platform::wm
