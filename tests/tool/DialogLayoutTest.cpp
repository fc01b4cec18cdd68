// The module's dialogs laid out as their templates were drawn: in dialog units
// of the 9-point Gothic, whose base units are 6 x 12 pixels at 96 dots per inch,
// and the month label fitting the grid's corner above the first grid line.
#include "contract/ToolHost.h"
#include "tests/tool/BookCommandsFixture.h"

#include <cstdint>

namespace {

// Dialog units to pixels with the base units of the templates' font, rounded
// half away from zero as the dialog manager rounds them.
constexpr int kBaseX = 6, kBaseY = 12;
constexpr int PixelsX(int units) {
    return (units * kBaseX + 2) / 4;
}
constexpr int PixelsY(int units) {
    return (units * kBaseY + 4) / 8;
}

// A control's rectangle in its dialog's client coordinates.
RECT ClientRectOf(HWND dialog, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
    ::ScreenToClient(dialog, &topLeft);
    ::ScreenToClient(dialog, &bottomRight);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void ExpectAtUnits(HWND dialog, int id, int x, int y, int cx, int cy) {
    const RECT r = ClientRectOf(dialog, id);
    EXPECT_EQ(r.left, PixelsX(x)) << id;
    EXPECT_EQ(r.top, PixelsY(y)) << id;
    EXPECT_EQ(r.right - r.left, PixelsX(cx)) << id;
    EXPECT_EQ(r.bottom - r.top, PixelsY(cy)) << id;
}

class DialogLayout : public BookCommands {
protected:
    void OpenMarch() {
        host.SetToday(2010, 3, 3);
        WriteBook(2010, 3, 1, 1, 31);
        OpenTool();
    }
};

TEST_F(DialogLayout, TheMonthLabelCoversOnlyTheGridsCornerAboveTheFirstLine) {
    OpenMarch();
    // Label 1087 at (4, 12) size 91 x 21: its bottom edge is the grid's first line.
    ExpectAtUnits(window, IDC_MONTH_LABEL, 4, 12, 91, 21);
    const RECT label = ClientRectOf(window, IDC_MONTH_LABEL);
    EXPECT_EQ(label.top, 18);    // the grid image's top
    EXPECT_EQ(label.bottom, 50); // the first grid line, image y 32
    EXPECT_LT(label.right, 45 + 120);
    // The hidden amount editor keeps its template place until a cell is edited.
    ExpectAtUnits(window, IDC_AMOUNT_EDIT, 140, 6, 40, 14);

    Look();
    SavePng("tool_month_label.png");
    // The first grid line runs whole under the label, from the etched frame to the
    // first day column, as the next one does; the label's own border is the row above.
    auto count = [&](int y, int x0, int x1, std::uint32_t colour) {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += GridPixel(x, y) == colour;
        return n;
    };
    EXPECT_EQ(count(32, 2, 121, Rgb(150, 150, 150)), 119);
    EXPECT_EQ(count(62, 2, 121, Rgb(150, 150, 150)), 119);
    EXPECT_EQ(count(31, 2, 121, Rgb(150, 150, 150)), 1); // the first day column's line
    // Row 0's heading cell begins right below it: the raised inner edge's light
    // top line, then the heading fill, with the first item name's text inside.
    EXPECT_EQ(count(33, 2, 119, Rgb(255, 255, 255)), 117);
    EXPECT_EQ(count(34, 2, 119, Rgb(222, 222, 222)), 117);
    // Dark ink of the black text, whose edges are blended with the fill.
    int ink = 0, inkTop = 0;
    for (int y = 34; y < 61; ++y)
        for (int x = 2; x < 118; ++x) {
            const std::uint32_t p = GridPixel(x, y);
            const bool dark = (p >> 16 & 0xFF) < 100 && (p >> 8 & 0xFF) < 100 && (p & 0xFF) < 100;
            if (dark && !ink++) inkTop = y;
        }
    EXPECT_GT(ink, 20);
    EXPECT_GE(inkTop, 32 + 9); // "お給料" is written at (6, y + 9)
}

struct DialogCase {
    const char* name;
    int button;                   // the toolbar button that opens it; 0: the host's request
    int cx, cy;                   // the template's size
    int id, x, y, itemCx, itemCy; // one of its controls
};

TEST_F(DialogLayout, EveryBookDialogHasTheSizeOfItsTemplate) {
    OpenMarch();
    const DialogCase cases[] = {
        {"206 new book", IDC_BTN_NEW, 119, 134, IDOK, 7, 113, 50, 14},
        {"206 book information", IDC_BTN_PROPERTY, 119, 134, 1097, 7, 66, 105, 40},
        {"210 open book", IDC_BTN_OPEN, 187, 93, 1100, 7, 7, 111, 79},
        {"204 item names", 0, 147, 340, IDCANCEL, 77, 319, 50, 14},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.button) ::PostMessage(window, WM_EDIT_ITEMNAMES, 0, 0);
        HWND dialog = c.button ? ClickToolbar(c.button) : Active();
        ASSERT_NE(dialog, window);
        RECT client{};
        ::GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, PixelsX(c.cx));
        EXPECT_EQ(client.bottom, PixelsY(c.cy));
        ExpectAtUnits(dialog, c.id, c.x, c.y, c.itemCx, c.itemCy);
        Answer(IDCANCEL);
        ASSERT_EQ(Active(), window);
    }
    // The popup memo editor (205) takes its size when it is placed, but its OK
    // button keeps the template's place.
    HWND popup = Read<HWND>([&] { return tool->m_cellEditDlg.GetSafeHwnd(); });
    ASSERT_TRUE(popup);
    ExpectAtUnits(popup, IDOK, 3, 4, 29, 12);
}

} // namespace
