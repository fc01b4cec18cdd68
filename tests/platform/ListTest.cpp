// The LISTBOX control as a user meets it: lines kept in Shift-JIS byte order,
// selection by clicks and keys with the parent's notifications, its own scroll
// bar worked by the mouse, colours and fonts from the parent. Also writes
// controls_lists.png, with the list box, both kinds of combo box (one open) and
// a tooltip.
#include "platform/controls/ButtonControls.h"
#include "platform/controls/ListControls.h"
#include "platform/window/Input.h"
#include "tests/platform/ControlsFixture.h"
#include "tests/support/MessageLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

MessageLog g_log;
HBRUSH g_listBrush = nullptr; // what the parent answers WM_CTLCOLORLISTBOX with; null: the default
COLORREF g_listText = 0;

const char* CodeName(WORD code) {
    switch (code) {
    case LBN_SELCHANGE:
        return "SELCHANGE";
    case LBN_DBLCLK:
        return "DBLCLK";
    case LBN_SETFOCUS:
        return "SETFOCUS";
    case LBN_KILLFOCUS:
        return "KILLFOCUS";
    default:
        return "?";
    }
}

// What the parent answers an owner-drawn list with: a line height (0: none), and
// for each line drawn a log entry, the line's rectangle filled and a bar across
// the whole list drawn (which the clip keeps inside the line).
UINT g_ownerHeight = 0;
HBRUSH g_ownerFill = nullptr;

void DrawOwnerLine(const DRAWITEMSTRUCT& dis) {
    char text[64] = {};
    if (static_cast<int>(dis.itemID) >= 0)
        SendMessage(dis.hwndItem, LB_GETTEXT, dis.itemID, reinterpret_cast<LPARAM>(text));
    g_log.Add("draw " + std::to_string(static_cast<int>(dis.itemID)) + " " + text +
              (dis.itemState & ODS_SELECTED ? " selected" : "") +
              (dis.itemState & ODS_FOCUS ? " focus" : "") +
              (dis.itemAction == ODA_FOCUS ? " (focus only)" : "") + " data " + std::to_string(dis.itemData));
    FillRect(dis.hDC, &dis.rcItem, g_ownerFill);
    RECT across{dis.rcItem.left, dis.rcItem.top - 50, dis.rcItem.left + 4, dis.rcItem.bottom + 50};
    FillRect(dis.hDC, &across, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        g_log.Add("measure " + std::to_string(mis->CtlID));
        if (!g_ownerHeight) break;
        mis->itemHeight = g_ownerHeight;
        return TRUE;
    }
    case WM_DRAWITEM:
        DrawOwnerLine(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        g_log.Add(std::to_string(LOWORD(wParam)) + " " + CodeName(HIWORD(wParam)));
        return 0;
    case WM_CTLCOLORLISTBOX:
        if (!g_listBrush) break;
        SetTextColor(reinterpret_cast<HDC>(wParam), g_listText);
        return reinterpret_cast<LRESULT>(g_listBrush);
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class ListBoxTest : public ControlsFixture {
protected:
    ListBoxTest() : ControlsFixture({"ListHost", HostProc, "Lists", 100, 80, 420, 320}) {}
    void SetUp() override {
        ControlsFixture::SetUp();
        g_log.Take();
    }
    void TearDown() override {
        ControlsFixture::TearDown();
        g_listBrush = nullptr;
    }

    HWND MakeList(DWORD style, int x, int y, int w, int h, int id = 10, DWORD exStyle = WS_EX_CLIENTEDGE) {
        return Make(WC_LISTBOX, "", style, x, y, w, h, id, exStyle);
    }
    LRESULT Add(HWND list, const char* text) {
        return Send(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    std::string Text(HWND list, int index) {
        char buffer[256] = {};
        Send(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // A screen point of a line, a few pixels into it.
    POINT LinePoint(HWND list, int index) {
        RECT r{};
        Send(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return At(list, r.left + 10, r.top + (r.bottom - r.top) / 2);
    }
};

using Log_ = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Contents

TEST_F(ListBoxTest, SortedListKeepsShiftJisByteOrderAndTellsWhereEachLineWent) {
    HWND list = MakeList(LBS_SORT | LBS_NOTIFY, 10, 10, 200, 150);
    // Byte order, not the locale's: upper case before lower case, two-byte characters
    // (lead bytes 0x81-0x9F) after ASCII, half-width katakana (0xA1-0xDF) after those.
    struct Step {
        const char* text;
        LRESULT index;
    };
    const Step steps[] = {
        {"b", 0},  {"B", 0},           {"a", 1},           {"ｱ", 3},           {"あ", 3},
        {"ソ", 4}, {"2003年 06月", 0}, {"2003年 10月", 1}, {"2003年 07月", 1}, {"a", 5},
    };
    for (const Step& s : steps) EXPECT_EQ(Add(list, s.text), s.index) << s.text;
    const char* expected[] = {"2003年 06月", "2003年 07月", "2003年 10月", "B",  "a",
                              "a",           "b",           "あ",          "ソ", "ｱ"};
    ASSERT_EQ(Send(list, LB_GETCOUNT), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Text(list, i), expected[i]) << i;

    // Equal lines stay in the order they came: the second "a" went behind the first.
    Send(list, LB_SETITEMDATA, 4, 41);
    Send(list, LB_SETITEMDATA, 5, 42);
    EXPECT_EQ(Add(list, "a"), 6);
    EXPECT_EQ(Send(list, LB_GETITEMDATA, 4), 41);
    EXPECT_EQ(Send(list, LB_GETITEMDATA, 5), 42);
    EXPECT_EQ(Send(list, LB_GETITEMDATA, 6), 0);
    // Inserting by index does not sort.
    EXPECT_EQ(Send(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zzz")), 0);
    EXPECT_EQ(Text(list, 0), "zzz");
    EXPECT_EQ(Send(list, LB_INSERTSTRING, 99, reinterpret_cast<LPARAM>("x")), LB_ERR);
    EXPECT_TRUE(g_log.Take().empty()); // contents changes notify nobody
}

TEST_F(ListBoxTest, MessagesAnswerAsWindowsDoes) {
    HWND list = MakeList(LBS_NOTIFY, 10, 10, 200, 150);
    for (const char* s : {"Apple", "apricot", "りんご", "Banana", "apple"}) Add(list, s);
    EXPECT_EQ(Send(list, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(Send(list, LB_GETTEXT, 5, reinterpret_cast<LPARAM>("")), LB_ERR);
    EXPECT_EQ(Send(list, LB_GETTEXTLEN, 2), 6);
    EXPECT_EQ(Send(list, LB_GETTEXTLEN, -1), LB_ERR);

    struct Search {
        UINT message;
        int start;
        const char* text;
        LRESULT found;
    };
    const Search searches[] = {
        {LB_FINDSTRING, -1, "ap", 0},           // a prefix, either case
        {LB_FINDSTRING, 0, "ap", 1},            // after the start
        {LB_FINDSTRING, 1, "APPLE", 4},         //
        {LB_FINDSTRING, 4, "apple", 0},         // round past the end
        {LB_FINDSTRING, -1, "りん", 2},         // two-byte characters compare exactly
        {LB_FINDSTRING, -1, "cherry", LB_ERR},  //
        {LB_FINDSTRINGEXACT, -1, "APPLE", 0},   // whole text, either case
        {LB_FINDSTRINGEXACT, 0, "apple", 4},    //
        {LB_FINDSTRINGEXACT, -1, "App", LB_ERR} // a prefix is not enough
    };
    for (const Search& s : searches)
        EXPECT_EQ(Send(list, s.message, static_cast<WPARAM>(s.start), reinterpret_cast<LPARAM>(s.text)),
                  s.found)
            << s.text << " from " << s.start;

    EXPECT_EQ(Send(list, LB_SETCURSEL, 3), 3);
    EXPECT_EQ(Send(list, LB_GETCURSEL), 3);
    // Deleting a line before the selection keeps the same line selected.
    EXPECT_EQ(Send(list, LB_DELETESTRING, 0), 4);
    EXPECT_EQ(Send(list, LB_GETCURSEL), 2);
    EXPECT_EQ(Send(list, LB_DELETESTRING, 2), 3);
    EXPECT_EQ(Send(list, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(Send(list, LB_DELETESTRING, 7), LB_ERR);
    EXPECT_EQ(Send(list, LB_SETCURSEL, 1), 1);
    EXPECT_EQ(Send(list, LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR); // -1 clears, and says so
    EXPECT_EQ(Send(list, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(Send(list, LB_SETCURSEL, 9), LB_ERR);
    EXPECT_EQ(Send(list, LB_GETITEMDATA, 9), LB_ERR);
    EXPECT_EQ(Send(list, LB_RESETCONTENT), LB_OKAY);
    EXPECT_EQ(Send(list, LB_GETCOUNT), 0);
    EXPECT_TRUE(g_log.Take().empty()); // only the user's changes notify
}

TEST_F(ListBoxTest, ItemRectAndItemFromPointAgree) {
    HWND list = MakeList(LBS_NOINTEGRALHEIGHT, 10, 10, 150, 100);
    for (int i = 0; i < 4; ++i) Add(list, ("line " + std::to_string(i)).c_str());
    const int h = static_cast<int>(Send(list, LB_GETITEMHEIGHT));
    ASSERT_GT(h, 8);
    RECT r{};
    ASSERT_TRUE(Send(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.top, 2 * h);
    EXPECT_EQ(r.bottom, 3 * h);
    EXPECT_EQ(Send(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, static_cast<WORD>(2 * h + 1))), 2);
    // Below the last line: the nearest line, flagged as outside.
    EXPECT_EQ(Send(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 90)), MAKELONG(3, 1));
    EXPECT_EQ(Send(list, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r)), LB_ERR);
}

// ---------------------------------------------------------------------------
// Mouse and keyboard

TEST_F(ListBoxTest, ClickSelectsTakesTheFocusAndNotifiesOnce) {
    HWND list = MakeList(LBS_NOTIFY, 10, 10, 200, 150);
    for (const char* s : {"一月", "二月", "三月", "四月"}) Add(list, s);
    Click(LinePoint(list, 2));
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(Send(list, LB_GETCURSEL), 2);
    EXPECT_EQ(g_log.Take(), (Log_{"10 SETFOCUS", "10 SELCHANGE"}));
    // The selected line is white on the highlight colour.
    const POINT p = LinePoint(list, 2);
    EXPECT_EQ(platform::headless::Pixel(p.x + 60, p.y), kHighlight);
    // Again on the same line (later than a double click): nothing changed, nothing said.
    platform::headless::Advance(600);
    Click(LinePoint(list, 2));
    EXPECT_TRUE(g_log.Take().empty());
    // A click below the last line changes nothing.
    Click(At(list, 20, 140));
    EXPECT_EQ(Send(list, LB_GETCURSEL), 2);
    EXPECT_TRUE(g_log.Take().empty());
}

TEST_F(ListBoxTest, OnlyANotifyingListBoxReportsSelectionChanges) {
    HWND quiet = MakeList(0, 10, 10, 150, 100, 11);
    Add(quiet, "a");
    Add(quiet, "b");
    Click(LinePoint(quiet, 1));
    platform::headless::DoubleClick(LinePoint(quiet, 0).x, LinePoint(quiet, 0).y);
    Idle();
    EXPECT_EQ(Send(quiet, LB_GETCURSEL), 0);
    EXPECT_EQ(g_log.Take(), (Log_{"11 SETFOCUS"})); // focus changes are told anyway
}

TEST_F(ListBoxTest, DoubleClickTellsTheParent) {
    HWND list = MakeList(LBS_NOTIFY | LBS_SORT, 10, 10, 200, 150);
    for (const char* s : {"2003年 07月", "2003年 06月", "2004年 01月"}) Add(list, s);
    const POINT p = LinePoint(list, 1);
    platform::headless::DoubleClick(p.x, p.y);
    Idle();
    EXPECT_EQ(g_log.Take(), (Log_{"10 SETFOCUS", "10 SELCHANGE", "10 DBLCLK"}));
    EXPECT_EQ(Text(list, static_cast<int>(Send(list, LB_GETCURSEL))), "2003年 07月");
}

TEST_F(ListBoxTest, KeysMoveTheSelection) {
    HWND list = MakeList(LBS_NOTIFY, 10, 10, 200, 100);
    const char* lines[] = {"alpha", "Beta", "gamma",  "Gimel", "delta",
                           "ねこ",  "いぬ", "ねずみ", "eta",   "theta"};
    for (const char* s : lines) Add(list, s);
    const int rows = static_cast<int>(Client(list).bottom / Send(list, LB_GETITEMHEIGHT));
    ASSERT_GT(rows, 4);
    ASSERT_LT(rows, 10);
    ui.Run([&] { SetFocus(list); });
    Idle();
    g_log.Take();
    struct Case {
        int vk;
        int selected;
    };
    // With nothing selected the first key selects the caret line (the first).
    const Case keys[] = {{VK_DOWN, 0}, {VK_DOWN, 1},        {VK_END, 9},  {VK_UP, 8},
                         {VK_HOME, 0}, {VK_NEXT, rows - 1}, {VK_PRIOR, 0}};
    for (const Case& c : keys) {
        Key(c.vk);
        EXPECT_EQ(Send(list, LB_GETCURSEL), c.selected) << "key " << c.vk;
        EXPECT_EQ(g_log.Take(), (Log_{"10 SELCHANGE"})) << "key " << c.vk;
    }
    Key(VK_UP); // already at the top
    EXPECT_TRUE(g_log.Take().empty());

    // A typed character goes to the next line that begins with it, in either case.
    struct Typed {
        const char8_t* text;
        int selected;
    };
    const Typed typed[] = {{u8"g", 2},  {u8"g", 3},  {u8"G", 2}, {u8"ね", 5},
                           {u8"ね", 7}, {u8"ね", 5}, {u8"t", 9}};
    for (const Typed& t : typed) {
        platform::headless::TypeText(t.text);
        Idle();
        EXPECT_EQ(Send(list, LB_GETCURSEL), t.selected) << reinterpret_cast<const char*>(t.text);
    }
    platform::headless::TypeText(u8"z"); // no such line
    Idle();
    EXPECT_EQ(Send(list, LB_GETCURSEL), 9);
    // Keeping the caret line in view.
    EXPECT_EQ(Send(list, LB_GETTOPINDEX), 10 - rows);
}

// A lead byte whose next byte cannot follow it is half a character: it is
// dropped, and the next byte is typed on its own.
TEST_F(ListBoxTest, ALeadByteWithoutItsTrailByteIsDropped) {
    HWND list = MakeList(LBS_NOTIFY, 10, 10, 200, 100);
    for (const char* s : {"alpha", ";-)", "\x95\x5C"}) Add(list, s);
    ui.Run([&] { SetFocus(list); });
    Idle();
    platform::InjectText("\x95;"); // a semicolon is no trail byte
    Idle();
    EXPECT_EQ(Send(list, LB_GETCURSEL), 1);
    platform::InjectText("\x95\x5C"); // a whole character
    Idle();
    EXPECT_EQ(Send(list, LB_GETCURSEL), 2);
}

TEST_F(ListBoxTest, FocusShowsAsADottedRectangleAndLeavesWithANotification) {
    HWND list = MakeList(LBS_NOTIFY, 10, 10, 200, 100, 10);
    HWND other = MakeList(LBS_NOTIFY, 220, 10, 150, 100, 20);
    Add(list, "one");
    Add(list, "two");
    Send(list, LB_SETCURSEL, 1);
    // The focus rectangle inverts every other pixel along the edge of the highlight.
    const int h = static_cast<int>(Send(list, LB_GETITEMHEIGHT));
    auto dotted = [&] {
        Idle();
        const platform::Surface desktop = platform::headless::Snapshot();
        int n = 0;
        for (int x = 0; x < 100; ++x) n += desktop.Pixel(At(list, x, h).x, At(list, x, h).y) != kHighlight;
        return n;
    };
    EXPECT_EQ(dotted(), 0);
    ui.Run([&] { SetFocus(list); });
    EXPECT_GE(dotted(), 45);
    g_log.Take();
    ui.Run([&] { SetFocus(other); });
    EXPECT_EQ(dotted(), 0);
    EXPECT_EQ(g_log.Take(), (Log_{"10 KILLFOCUS", "20 SETFOCUS"}));
    EXPECT_EQ(Send(list, WM_GETDLGCODE), 0x0001 | 0x0080); // arrows and characters
}

// ---------------------------------------------------------------------------
// Scrolling

class ListBoxScrollTest : public ListBoxTest {
protected:
    void SetUp() override {
        ListBoxTest::SetUp();
        list = MakeList(WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 10, 10, 160, 100);
        for (int i = 0; i < 20; ++i) Add(list, ("項目 " + std::to_string(i)).c_str());
        // Seven whole lines and half of the next, whatever the font's height.
        const int itemHeight = static_cast<int>(Send(list, LB_GETITEMHEIGHT));
        const int frame = 100 - Client(list).bottom;
        const int height = 7 * itemHeight + itemHeight / 2 + frame;
        ui.Run([&] { SetWindowPos(list, nullptr, 0, 0, 160, height, SWP_NOMOVE | SWP_NOZORDER); });
        client = Client(list);
        rows = static_cast<int>(client.bottom / Send(list, LB_GETITEMHEIGHT));
        bar = GetSystemMetrics(SM_CXVSCROLL);
    }
    int Top() { return static_cast<int>(Send(list, LB_GETTOPINDEX)); }
    POINT BarPoint(int y) { return At(list, client.right - bar / 2, y); }
    HWND list = nullptr;
    RECT client{};
    int rows = 0, bar = 0;
};

TEST_F(ListBoxScrollTest, ArrowsTrackAndThumbScrollTheLines) {
    ASSERT_GT(rows, 3);
    const int maxTop = 20 - rows;
    // The bar's face shows at the right edge; the lines stop short of it.
    Idle();
    EXPECT_EQ(platform::headless::Pixel(BarPoint(3).x, BarPoint(3).y), platform::ToPixel(RGB(212, 208, 200)));
    RECT item{};
    Send(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.right, client.right - bar);

    Click(BarPoint(client.bottom - 3)); // the down arrow
    EXPECT_EQ(Top(), 1);
    Click(BarPoint(client.bottom - bar - 4)); // the track below the thumb: a page
    EXPECT_EQ(Top(), 1 + rows - 1);
    Click(BarPoint(3)); // the up arrow
    EXPECT_EQ(Top(), rows - 1);
    Click(BarPoint(bar + 1)); // the track above the thumb
    EXPECT_EQ(Top(), 0);

    // Dragging the thumb from the top of the track to its end and back.
    platform::headless::MouseDown(BarPoint(bar + 2).x, BarPoint(bar + 2).y);
    Idle(); // input is routed as it arrives: the press takes the capture first
    platform::headless::MoveMouse(BarPoint(client.bottom + 30).x, BarPoint(client.bottom + 30).y);
    Idle();
    EXPECT_EQ(Top(), maxTop);
    platform::headless::MoveMouse(BarPoint(client.bottom / 2).x, BarPoint(client.bottom / 2).y);
    Idle();
    EXPECT_GT(Top(), 0);
    EXPECT_LT(Top(), maxTop);
    platform::headless::MouseUp(BarPoint(client.bottom / 2).x, BarPoint(0).y - 40);
    Idle();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(g_log.Take(), (Log_{"10 SETFOCUS"})); // scrolling selects nothing
    EXPECT_EQ(Send(list, LB_GETCURSEL), LB_ERR);
}

TEST_F(ListBoxScrollTest, AHeldArrowRepeatsOnThePlatformClock) {
    Send(list, LB_SETTOPINDEX, 0);
    const POINT down = BarPoint(client.bottom - 3);
    platform::headless::MouseDown(down.x, down.y);
    Idle();
    EXPECT_EQ(Top(), 1);
    platform::headless::Advance(399);
    Idle();
    EXPECT_EQ(Top(), 1);
    platform::headless::Advance(1);
    Idle();
    EXPECT_EQ(Top(), 2);
    platform::headless::Advance(50);
    Idle();
    EXPECT_EQ(Top(), 3);
    platform::headless::MouseUp(down.x, down.y);
    Idle();
    platform::headless::Advance(500);
    Idle();
    EXPECT_EQ(Top(), 3);
}

TEST_F(ListBoxScrollTest, TheBarComesAndGoesWithTheLines) {
    Idle();
    const POINT p = BarPoint(3); // on the up arrow's face
    EXPECT_NE(platform::headless::Pixel(p.x, p.y), kWhite);
    // Few enough lines to fit: no bar, the lines take the whole width.
    while (Send(list, LB_GETCOUNT) > rows) Send(list, LB_DELETESTRING, 0);
    Idle();
    EXPECT_EQ(platform::headless::Pixel(p.x, p.y), kWhite);
    RECT item{};
    Send(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.right, client.right);
    EXPECT_EQ(Top(), 0);
}

TEST_F(ListBoxScrollTest, SelectingOutOfViewScrollsToIt) {
    Send(list, LB_SETCURSEL, 15);
    EXPECT_EQ(Top(), 15 - rows + 1);
    Send(list, LB_SETCURSEL, 2);
    EXPECT_EQ(Top(), 2);
    // A click on a partly shown last line selects it and brings it in.
    Click(At(list, 10, client.bottom - 1));
    EXPECT_EQ(Send(list, LB_GETCURSEL), 2 + rows);
    EXPECT_EQ(Top(), 3);
}

// ---------------------------------------------------------------------------
// Size, colours, font

TEST_F(ListBoxTest, HeightIsAWholeNumberOfLinesUnlessToldOtherwise) {
    HWND whole = MakeList(0, 10, 10, 120, 100, 11);
    HWND exact = MakeList(LBS_NOINTEGRALHEIGHT, 140, 10, 120, 100, 12);
    const int h = static_cast<int>(Send(whole, LB_GETITEMHEIGHT));
    EXPECT_EQ(Client(whole).bottom % h, 0);
    EXPECT_GT(Client(whole).bottom, 100 - 4 - h);
    EXPECT_EQ(Client(exact).bottom, 100 - 4); // inside the client edge
}

TEST_F(ListBoxTest, ColoursComeFromTheParentAndTheFontFromWmSetFont) {
    HWND list = MakeList(0, 10, 10, 200, 150);
    Add(list, "MMMMMMMM");
    Add(list, "WWWWWWWW");
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    g_listBrush = yellow;
    g_listText = RGB(255, 0, 0);
    ui.Run([&] { InvalidateRect(list, nullptr, TRUE); });
    Idle();
    const POINT empty = At(list, 100, 140);
    EXPECT_EQ(platform::headless::Pixel(empty.x, empty.y), platform::ToPixel(RGB(255, 255, 0)));
    // The text in the parent's colour (its edges blend into the background).
    int red = 0;
    const int h = static_cast<int>(Send(list, LB_GETITEMHEIGHT));
    const platform::Surface desktop = platform::headless::Snapshot();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 120; ++x) {
            const std::uint32_t pixel = desktop.Pixel(At(list, x, y).x, At(list, x, y).y);
            red += ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) < 100;
        }
    }
    EXPECT_GT(red, 10);

    HFONT big = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ Ｐゴシック");
    const LRESULT before = Send(list, LB_GETITEMHEIGHT);
    Send(list, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
    EXPECT_GT(Send(list, LB_GETITEMHEIGHT), before + 8);
    EXPECT_EQ(Send(list, WM_GETFONT), reinterpret_cast<LRESULT>(big));
    ui.Run([&] { DestroyWindow(list); });
    DeleteObject(big);
    DeleteObject(yellow);
}

// With LBS_USETABSTOPS a tab reaches the next stop, eight characters on; without
// it the text runs on.
TEST_F(ListBoxTest, TabsReachTheirStopsOnlyWhenAsked) {
    auto rightmostInk = [&](DWORD style) {
        HWND list = MakeList(style, 10, 10, 300, 100);
        Add(list, "a\tb");
        Idle();
        const platform::Surface desktop = platform::headless::Snapshot();
        const int h = static_cast<int>(Send(list, LB_GETITEMHEIGHT));
        int right = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 280; ++x)
                if ((desktop.Pixel(At(list, x, y).x, At(list, x, y).y) & 0xFF) < 0x80)
                    right = std::max(right, x);
        ui.Run([&] { DestroyWindow(list); });
        return right;
    };
    TEXTMETRIC m{};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetrics(dc, &m);
    SelectObject(dc, old);
    DeleteDC(dc);
    ASSERT_GT(m.tmAveCharWidth, 0);
    EXPECT_LT(rightmostInk(0), 4 * m.tmAveCharWidth);
    EXPECT_GT(rightmostInk(LBS_USETABSTOPS), 8 * m.tmAveCharWidth);
}

// An owner-drawn list asks its parent for the line height once, as it is made,
// and keeps it through a new font; each shown line is the parent's to draw, in
// its rectangle only, with its selection, focus and data, and an empty list asks
// only for its focus.
TEST_F(ListBoxTest, AnOwnerDrawnListAsksItsParentToDrawEachLineInItsRectangle) {
    g_ownerFill = CreateSolidBrush(RGB(255, 255, 0));
    g_ownerHeight = 21;
    HWND list = MakeList(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 10, 10, 200,
                         100, 12);
    EXPECT_EQ(g_log.Take(), (Log_{"measure 12"}));
    EXPECT_EQ(Send(list, LB_GETITEMHEIGHT), 21);
    Send(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    EXPECT_EQ(Send(list, LB_GETITEMHEIGHT), 21);

    ui.Run([&] { SetFocus(list); });
    Idle();
    EXPECT_EQ(g_log.Take(), (Log_{"12 SETFOCUS", "draw -1  focus (focus only) data 0"}));
    ui.Run([&] { // one change, one painting
        for (const char* s : {"一月", "二月", "三月"})
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendMessage(list, LB_SETITEMDATA, 2, 7);
        SendMessage(list, LB_SETCURSEL, 2, 0);
    });
    Idle();
    EXPECT_EQ(g_log.Take(),
              (Log_{"draw 0 一月 data 0", "draw 1 二月 data 0", "draw 2 三月 selected focus data 7"}));
    EXPECT_EQ(Text(list, 1), "二月");

    // Each line is the parent's fill, its bar cut at the line's edges; below the
    // lines the list's own background.
    const platform::Surface shown = Pixels(list);
    const std::uint32_t yellow = platform::ToPixel(RGB(255, 255, 0));
    EXPECT_EQ(shown.Pixel(100, 10), yellow);
    EXPECT_EQ(shown.Pixel(100, 52), yellow);
    EXPECT_EQ(shown.Pixel(2, 30), kBlack);
    EXPECT_EQ(shown.Pixel(2, 70), kWhite);
    EXPECT_EQ(shown.Pixel(100, 70), kWhite);

    // A list made without an answer keeps the font's height.
    g_ownerHeight = 0;
    HWND plain = MakeList(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 220, 10, 150, 100, 13);
    EXPECT_EQ(Send(plain, LB_GETITEMHEIGHT), Send(MakeList(0, 220, 120, 150, 50, 14), LB_GETITEMHEIGHT));
    g_log.Take();
    ui.Run([&] { DestroyWindow(list); });
    DeleteObject(g_ownerFill);
}

// ---------------------------------------------------------------------------
// The showcase: the list controls in the classic look, for a person to look at.

HWND g_showcaseTip = nullptr;

// The tool window relays its mouse messages to the tooltip, as a dialog's filter does.
LRESULT ShowcaseRelayProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK && g_showcaseTip) {
        MSG msg{hwnd, message, wParam, lParam, GetTickCount(), {}};
        SendMessage(g_showcaseTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        DrawFrameControl(hdc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
        SetBkMode(hdc, TRANSPARENT);
        HGDIOBJ old = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
        DrawText(hdc, "新規", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(hdc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(ListBoxTest, ShowcaseInTheClassicLook) {
    static bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = ShowcaseRelayProc;
        wc.lpszClassName = "ShowcaseTool";
        return RegisterClass(&wc) != FALSE;
    }();
    ASSERT_TRUE(registered);
    HFONT gothic =
        CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ Ｐゴシック");
    HWND list = nullptr, closed = nullptr, editable = nullptr, open = nullptr, tool = nullptr;
    ui.Run([&] {
        MoveWindow(parent, 60, 40, 470, 300, TRUE);
        SetWindowText(parent, "おこづかい帳");
        auto make = [&](DWORD ex, const char* cls, DWORD style, int x, int y, int w, int h, int id) {
            HWND hwnd =
                CreateWindowEx(ex, cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
            SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(gothic), FALSE);
            return hwnd;
        };
        list = make(WS_EX_CLIENTEDGE, WC_LISTBOX, LBS_NOTIFY | LBS_SORT | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                    12, 12, 170, 120, 1100);
        for (int m = 1; m <= 12; ++m) {
            char line[32];
            std::snprintf(line, sizeof line, "2004年 %02d月", m);
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        }
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("2003年 12月"));
        SendMessage(list, LB_SETCURSEL, 4, 0);
        closed = make(0, WC_COMBOBOX, CBS_DROPDOWNLIST | WS_VSCROLL, 200, 12, 110, 150, 1101);
        for (const char* d : {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"})
            SendMessage(closed, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d));
        SendMessage(closed, CB_SETCURSEL, 3, 0);
        editable = make(0, WC_COMBOBOX, CBS_DROPDOWN | WS_VSCROLL, 200, 44, 110, 150, 1099);
        for (int m = 1; m <= 12; ++m)
            SendMessage(editable, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(m).c_str()));
        SendMessage(editable, CB_SETCURSEL, 5, 0);
        open = make(0, WC_COMBOBOX, CBS_DROPDOWNLIST | WS_VSCROLL, 330, 12, 120, 120, 1102);
        for (int m = 1; m <= 12; ++m) {
            const std::string month = std::to_string(m) + "月";
            SendMessage(open, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(month.c_str()));
        }
        SendMessage(open, CB_SETCURSEL, 2, 0);
        tool = CreateWindowEx(0, "ShowcaseTool", "", WS_CHILD | WS_VISIBLE, 12, 150, 60, 24, parent, nullptr,
                              nullptr, nullptr);
        g_showcaseTip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                       parent, nullptr, nullptr, nullptr);
        SendMessage(g_showcaseTip, TTM_SETMAXTIPWIDTH, 0, 100);
        TOOLINFO ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_IDISHWND;
        ti.hwnd = parent;
        ti.uId = reinterpret_cast<UINT_PTR>(tool);
        ti.lpszText = const_cast<char*>("新しいおこづかい帳を作成");
        SendMessage(g_showcaseTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
        SetFocus(closed);
    });
    Idle();
    // The tip first, then the other combo box opened by the program.
    const POINT onTool = At(tool, 30, 12);
    platform::headless::MoveMouse(onTool.x, onTool.y);
    Idle();
    platform::headless::Advance(500);
    Idle();
    Send(open, CB_SHOWDROPDOWN, TRUE);
    Idle();
    EXPECT_TRUE(IsWindowVisible(g_showcaseTip));
    EXPECT_TRUE(Send(open, CB_GETDROPPEDSTATE));
    EXPECT_EQ(GetActiveWindow(), parent);
    ASSERT_TRUE(platform::headless::SaveDesktopPng(BuildDir() + "/controls_lists.png"));
    // The closed, focused drop-down list shows its line white on the highlight colour.
    const POINT field = At(closed, 75, 10); // right of the text
    EXPECT_EQ(platform::headless::Pixel(field.x, field.y), kHighlight);
    ui.Run([&] {
        DestroyWindow(g_showcaseTip);
        g_showcaseTip = nullptr;
        DestroyWindow(list);
        DestroyWindow(closed);
        DestroyWindow(editable);
        DestroyWindow(open);
        DestroyWindow(tool);
    });
    DeleteObject(gothic);
}

} // namespace
