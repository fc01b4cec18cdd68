// The COMBOBOX control as a user meets it: the drop-down list opened by the
// button, F4 or Alt+Down, a choice made by a click or the keys, Escape and
// clicks elsewhere putting it away unchanged; the drop-down kind with its edit,
// where typed text leaves no selection; the parent's notifications and colours.
#include "platform/controls/ListControls.h"
#include "tests/platform/ControlsFixture.h"
#include "tests/support/MessageLog.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

MessageLog g_log;
HBRUSH g_brush = nullptr; // the parent's answer to the colour requests; null: the default

const char* CodeName(WORD code) {
    switch (static_cast<short>(code)) {
    case CBN_SELCHANGE:
        return "SELCHANGE";
    case CBN_DBLCLK:
        return "DBLCLK";
    case CBN_SETFOCUS:
        return "SETFOCUS";
    case CBN_KILLFOCUS:
        return "KILLFOCUS";
    case CBN_EDITCHANGE:
        return "EDITCHANGE";
    case CBN_EDITUPDATE:
        return "EDITUPDATE";
    case CBN_DROPDOWN:
        return "DROPDOWN";
    case CBN_CLOSEUP:
        return "CLOSEUP";
    case CBN_SELENDOK:
        return "SELENDOK";
    case CBN_SELENDCANCEL:
        return "SELENDCANCEL";
    default:
        return "?";
    }
}

LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        char cls[16] = {};
        GetClassName(reinterpret_cast<HWND>(lParam), cls, sizeof cls);
        if (std::strcmp(cls, WC_COMBOBOX) == 0)
            g_log.Add(std::to_string(LOWORD(wParam)) + " " + CodeName(HIWORD(wParam)));
        return 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (!g_brush) break;
        return reinterpret_cast<LRESULT>(g_brush);
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

using Log_ = std::vector<std::string>;

class ComboBoxTest : public ControlsFixture {
protected:
    ComboBoxTest() : ControlsFixture({"ComboHost", HostProc, "Combos", 100, 80, 420, 320}) {}
    void SetUp() override {
        ControlsFixture::SetUp();
        g_log.Take();
    }
    void TearDown() override {
        ControlsFixture::TearDown();
        g_brush = nullptr;
    }

    // A control of the suite: a tab stop, without text.
    HWND Make(const char* cls, DWORD style, int x, int y, int w, int h, int id, DWORD exStyle = 0) {
        return ControlsFixture::Make(cls, "", WS_TABSTOP | style, x, y, w, h, id, exStyle);
    }
    // A combo box holding the months "1" to "12", in that order.
    HWND MakeMonths(DWORD style, int x = 20, int y = 20, int w = 120, int h = 200, int id = 1099) {
        HWND combo = Make(WC_COMBOBOX, style | WS_VSCROLL, x, y, w, h, id);
        for (int m = 1; m <= 12; ++m)
            Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(m).c_str()));
        return combo;
    }
    std::string LineText(HWND combo, int index) {
        char buffer[128] = {};
        if (Send(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)) == CB_ERR)
            return "(error)";
        return buffer;
    }
    RECT DroppedRect(HWND combo) {
        RECT r{};
        Send(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // A screen point on a line of the open list.
    POINT ListLine(HWND combo, int row) {
        const RECT r = DroppedRect(combo);
        const int h = static_cast<int>(Send(combo, CB_GETITEMHEIGHT, 0));
        return {r.left + 10, r.top + 1 + row * h + h / 2};
    }
    static POINT Button(HWND combo) {
        const RECT c = Client(combo);
        return At(combo, c.right - 8, c.bottom / 2);
    }
};

// ---------------------------------------------------------------------------
// Drop-down lists

TEST_F(ComboBoxTest, ButtonOpensTheListBelowAndAClickInItChooses) {
    HWND combo = MakeMonths(CBS_DROPDOWNLIST, 20, 20, 120, 200, 1101);
    const int h = static_cast<int>(Send(combo, CB_GETITEMHEIGHT, 0));
    RECT window;
    GetWindowRect(combo, &window);
    EXPECT_EQ(window.bottom - window.top, h + 8); // closed: the font's height and the frame
    EXPECT_EQ(Send(combo, CB_GETCURSEL), CB_ERR);

    Click(Button(combo));
    EXPECT_EQ(g_log.Take(), (Log_{"1101 SETFOCUS", "1101 DROPDOWN"}));
    ASSERT_TRUE(Send(combo, CB_GETDROPPEDSTATE));
    // Below the combo box, as wide, as many lines as the created height has room for.
    const RECT dropped = DroppedRect(combo);
    EXPECT_EQ(dropped.top, window.bottom);
    EXPECT_EQ(dropped.left, window.left);
    EXPECT_EQ(dropped.right, window.right);
    EXPECT_EQ(dropped.bottom - dropped.top, 12 * h + 2);
    HWND popup = WindowFromPoint({dropped.left + 5, dropped.top + 5});
    char cls[16] = {};
    GetClassName(popup, cls, sizeof cls);
    EXPECT_STREQ(cls, "ComboLBox");
    EXPECT_EQ(GetWindow(popup, GW_OWNER), parent);
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtr(popup, GWL_EXSTYLE));
    EXPECT_TRUE((exStyle & WS_EX_TOPMOST) && (exStyle & WS_EX_TOOLWINDOW));
    // It takes neither activation nor the focus, and holds the capture.
    EXPECT_EQ(GetActiveWindow(), parent);
    EXPECT_EQ(GetFocus(), combo);
    EXPECT_EQ(GetCapture(), popup);

    Click(ListLine(combo, 2));
    EXPECT_EQ(g_log.Take(), (Log_{"1101 SELENDOK", "1101 CLOSEUP", "1101 SELCHANGE"}));
    EXPECT_FALSE(Send(combo, CB_GETDROPPEDSTATE));
    EXPECT_FALSE(IsWindowVisible(popup));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetActiveWindow(), parent);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 2);
    EXPECT_EQ(LineText(combo, 2), "3");
    EXPECT_EQ(Text(combo), "3");
}

TEST_F(ComboBoxTest, TheButtonLooksPushedWhileHeld) {
    HWND combo = MakeMonths(CBS_DROPDOWNLIST);
    const RECT c = Client(combo);
    // Just inside the button's top left corner: the raised edge's white line, gone when pushed.
    const POINT edge = At(combo, c.right - 2 - GetSystemMetrics(SM_CXVSCROLL) + 1, 3);
    Idle();
    EXPECT_EQ(platform::headless::Pixel(edge.x, edge.y), kWhite);
    const POINT b = Button(combo);
    platform::headless::MouseDown(b.x, b.y);
    Idle();
    EXPECT_TRUE(Send(combo, CB_GETDROPPEDSTATE));
    EXPECT_NE(platform::headless::Pixel(edge.x, edge.y), kWhite);
    platform::headless::MouseUp(b.x, b.y);
    Idle();
    EXPECT_TRUE(Send(combo, CB_GETDROPPEDSTATE)); // let go on the combo box: the list stays open
    EXPECT_EQ(platform::headless::Pixel(edge.x, edge.y), kWhite);
}

TEST_F(ComboBoxTest, PressingOnTheButtonAndLettingGoOnALineChooses) {
    HWND combo = MakeMonths(CBS_DROPDOWNLIST);
    const POINT b = Button(combo);
    platform::headless::MouseDown(b.x, b.y);
    Idle();
    const POINT line = ListLine(combo, 4);
    platform::headless::MoveMouse(line.x, line.y);
    platform::headless::MouseUp(line.x, line.y);
    Idle();
    EXPECT_FALSE(Send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 4);
}

TEST_F(ComboBoxTest, KeysChangeAClosedListAndChooseInAnOpenOne) {
    HWND combo = MakeMonths(CBS_DROPDOWNLIST, 20, 20, 120, 200, 1101);
    ui.Run([&] { SetFocus(combo); });
    Idle();
    g_log.Take();
    struct Step {
        int vk;
        int selected;
    };
    const Step steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_END, 11}, {VK_UP, 10}, {VK_HOME, 0}};
    for (const Step& s : steps) {
        Key(s.vk);
        EXPECT_EQ(Send(combo, CB_GETCURSEL), s.selected) << "key " << s.vk;
        EXPECT_EQ(g_log.Take(), (Log_{"1101 SELCHANGE"})) << "key " << s.vk;
    }
    Key(VK_UP); // at the top already
    EXPECT_TRUE(g_log.Take().empty());
    // A typed character: the next line that begins with it.
    Type(u8"1");
    EXPECT_EQ(Text(combo), "10");
    Type(u8"1");
    EXPECT_EQ(Text(combo), "11");
    Type(u8"5");
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 4);
    g_log.Take();

    // F4 opens; the arrows move the highlight only; Return chooses it.
    Key(VK_F4);
    EXPECT_TRUE(Send(combo, CB_GETDROPPEDSTATE));
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 4);
    Key(VK_RETURN);
    EXPECT_FALSE(Send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 6);
    EXPECT_EQ(g_log.Take(), (Log_{"1101 DROPDOWN", "1101 SELENDOK", "1101 CLOSEUP", "1101 SELCHANGE"}));

    // Alt+Down opens too; Escape closes with nothing changed.
    platform::headless::PressKeyWith(VK_MENU, VK_DOWN);
    Idle();
    EXPECT_TRUE(Send(combo, CB_GETDROPPEDSTATE));
    Key(VK_DOWN);
    Type(u8"1");
    Key(VK_ESCAPE);
    EXPECT_FALSE(Send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 6);
    EXPECT_EQ(Text(combo), "7");
    EXPECT_EQ(g_log.Take(), (Log_{"1101 DROPDOWN", "1101 SELENDCANCEL", "1101 CLOSEUP"}));
    // Opened again, the highlight is back on the selection.
    Key(VK_F4);
    Key(VK_RETURN);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 6);
}

TEST_F(ComboBoxTest, AnOpenListTakesReturnAndEscapeFromTheDialog) {
    HWND combo = MakeMonths(CBS_DROPDOWNLIST);
    for (bool open : {false, true}) {
        Send(combo, CB_SHOWDROPDOWN, open);
        for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
            MSG msg{combo, WM_KEYDOWN, key, 0, 0, {}};
            const LRESULT code = Send(combo, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg));
            EXPECT_EQ((code & 0x0004) != 0, open) << "key " << key << (open ? " open" : " closed");
            EXPECT_NE(code & 0x0001, 0); // the arrows, always
        }
    }
}

TEST_F(ComboBoxTest, AClickElsewhereOrLosingTheFocusClosesWithoutChange) {
    HWND combo = MakeMonths(CBS_DROPDOWNLIST, 20, 20, 120, 200, 1101);
    HWND other = Make(WC_LISTBOX, LBS_NOTIFY, 200, 20, 150, 100, 20, WS_EX_CLIENTEDGE);
    Send(other, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("other"));
    Send(combo, CB_SETCURSEL, 1);
    Click(Button(combo));
    // The highlight follows the pointer; the selection stays.
    const POINT line = ListLine(combo, 5);
    platform::headless::MoveMouse(line.x, line.y);
    Idle();
    EXPECT_EQ(platform::headless::Pixel(line.x + 40, line.y), kHighlight);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 1);
    g_log.Take();

    Click(At(parent, 300, 250));
    EXPECT_FALSE(Send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 1);
    EXPECT_EQ(g_log.Take(), (Log_{"1101 SELENDCANCEL", "1101 CLOSEUP"}));
    EXPECT_EQ(GetCapture(), nullptr);

    // A click on another control closes the list and goes no further.
    Click(Button(combo));
    platform::headless::Advance(1000);
    Click(At(other, 10, 5));
    EXPECT_FALSE(Send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(GetFocus(), combo);
    EXPECT_EQ(Send(other, LB_GETCURSEL), LB_ERR);
    g_log.Take();

    // The focus moving away closes it too.
    Key(VK_F4);
    ASSERT_TRUE(Send(combo, CB_GETDROPPEDSTATE));
    ui.Run([&] { SetFocus(other); });
    Idle();
    EXPECT_FALSE(Send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(g_log.Take(), (Log_{"1101 DROPDOWN", "1101 SELENDCANCEL", "1101 CLOSEUP", "1101 KILLFOCUS"}));
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 1);
}

TEST_F(ComboBoxTest, TheOpenListIsAsHighAsTheCreatedHeightAllows) {
    const int h = [&] {
        HWND probe = MakeMonths(CBS_DROPDOWNLIST);
        const int height = static_cast<int>(Send(probe, CB_GETITEMHEIGHT, 0));
        ui.Run([&] { DestroyWindow(probe); });
        return height;
    }();
    struct Case {
        int created;
        int items;
        int rows;
    };
    const int closed = h + 8;
    const Case cases[] = {
        {closed + 2 + 20 * h, 12, 12}, // room for more than there are
        {closed + 2 + 5 * h + 3, 12, 5},
        {closed + 2 + 5 * h, 2, 2},
        {closed, 12, 1}, // no room asked for: one line still
    };
    for (const Case& c : cases) {
        HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST | WS_VSCROLL, 20, 20, 100, c.created, 7);
        for (int i = 0; i < c.items; ++i) Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
        RECT window;
        GetWindowRect(combo, &window);
        EXPECT_EQ(window.bottom - window.top, closed);
        Send(combo, CB_SHOWDROPDOWN, TRUE);
        const RECT r = DroppedRect(combo);
        EXPECT_EQ(r.bottom - r.top, c.rows * h + 2) << "created " << c.created << ", items " << c.items;
        ui.Run([&] { DestroyWindow(combo); });
    }
    // Resizing asks for a new drop height; the combo box itself stays closed-high.
    HWND combo = MakeMonths(CBS_DROPDOWNLIST);
    ui.Run([&] { MoveWindow(combo, 20, 20, 150, closed + 2 + 3 * h, TRUE); });
    RECT window;
    GetWindowRect(combo, &window);
    EXPECT_EQ(window.bottom - window.top, closed);
    EXPECT_EQ(window.right - window.left, 150);
    const RECT r = DroppedRect(combo);
    EXPECT_EQ(r.bottom - r.top, 3 * h + 2);
}

TEST_F(ComboBoxTest, TheListOpensAboveWhenTheScreenHasNoRoomBelow) {
    ui.Run([&] { MoveWindow(parent, 100, 560, 420, 230, TRUE); });
    HWND combo = MakeMonths(CBS_DROPDOWNLIST, 20, 150, 120, 300);
    Send(combo, CB_SHOWDROPDOWN, TRUE);
    RECT window;
    GetWindowRect(combo, &window);
    const RECT r = DroppedRect(combo);
    EXPECT_EQ(r.bottom, window.top);
    EXPECT_GE(r.top, 0);
}

TEST_F(ComboBoxTest, MessagesAnswerAsWindowsDoes) {
    HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST | CBS_SORT, 20, 20, 120, 150, 5);
    // Sorted by Shift-JIS bytes: 火 89CE, 月 8C8E, 水 9085, 日 93FA.
    struct Add {
        const char* text;
        LRESULT index;
    };
    for (const Add& a : {Add{"水曜日", 0}, Add{"月曜日", 0}, Add{"火曜日", 0}, Add{"日曜日", 3}})
        EXPECT_EQ(Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(a.text)), a.index) << a.text;
    EXPECT_EQ(Send(combo, CB_GETCOUNT), 4);
    EXPECT_EQ(Send(combo, CB_SETCURSEL, 1), 1);
    EXPECT_EQ(Text(combo), "月曜日");
    EXPECT_EQ(Send(combo, CB_GETLBTEXTLEN, 1), 6);
    EXPECT_EQ(Send(combo, CB_GETLBTEXT, 9, reinterpret_cast<LPARAM>("")), CB_ERR);
    // Lines inserted before the selection keep the same line selected.
    EXPECT_EQ(Send(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("a")), 0);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 2);
    EXPECT_EQ(Text(combo), "月曜日");
    EXPECT_EQ(Send(combo, CB_DELETESTRING, 2), 4);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), CB_ERR);
    EXPECT_EQ(Text(combo), "");
    EXPECT_EQ(Send(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("水")), 2);
    EXPECT_EQ(Text(combo), "水曜日");
    EXPECT_EQ(Send(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("木")), CB_ERR);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 2);
    EXPECT_EQ(Send(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("日曜日")),
              3);
    EXPECT_EQ(Send(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("A")), 0);
    // The text of a drop-down list is one of its lines, or nothing changes.
    EXPECT_EQ(Send(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("日曜日")), TRUE);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 3);
    EXPECT_EQ(Send(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), CB_ERR);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 3);
    EXPECT_EQ(Send(combo, WM_GETTEXTLENGTH), 6);
    EXPECT_EQ(Send(combo, CB_SETITEMDATA, 1, 77), TRUE);
    EXPECT_EQ(Send(combo, CB_GETITEMDATA, 1), 77);
    EXPECT_EQ(Send(combo, CB_SETITEMDATA, 9, 1), CB_ERR);
    EXPECT_EQ(Send(combo, CB_SETCURSEL, 9), CB_ERR);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), CB_ERR);
    // Without an edit there is no edit selection or limit.
    EXPECT_EQ(Send(combo, CB_LIMITTEXT, 5), CB_ERR);
    EXPECT_EQ(Send(combo, CB_GETEDITSEL), CB_ERR);
    EXPECT_EQ(Send(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, 2)), CB_ERR);
    EXPECT_EQ(Send(combo, CB_RESETCONTENT), CB_OKAY);
    EXPECT_EQ(Send(combo, CB_GETCOUNT), 0);
    EXPECT_TRUE(g_log.Take().empty()); // the program's changes notify nobody
}

TEST_F(ComboBoxTest, ColoursComeFromTheParent) {
    HWND combo = MakeMonths(CBS_DROPDOWNLIST);
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    g_brush = green;
    ui.Run([&] { InvalidateRect(combo, nullptr, TRUE); });
    Send(combo, CB_SHOWDROPDOWN, TRUE);
    Idle();
    const POINT field = At(combo, 60, 10);
    EXPECT_EQ(platform::headless::Pixel(field.x, field.y), platform::ToPixel(RGB(0, 200, 0)));
    const POINT line = ListLine(combo, 6);
    EXPECT_EQ(platform::headless::Pixel(line.x + 50, line.y), platform::ToPixel(RGB(0, 200, 0)));
    Send(combo, CB_SHOWDROPDOWN, FALSE);
    ui.Run([&] { DestroyWindow(combo); });
    DeleteObject(green);
}

// ---------------------------------------------------------------------------
// Drop-down combo boxes, with an edit

TEST_F(ComboBoxTest, TypedTextLeavesNoSelectionUntilALineIsChosen) {
    HWND combo = MakeMonths(CBS_DROPDOWN | CBS_AUTOHSCROLL, 20, 20, 120, 200, 1099);
    HWND edit = GetDlgItem(combo, 1001);
    ASSERT_NE(edit, nullptr);
    char cls[16] = {};
    GetClassName(edit, cls, sizeof cls);
    EXPECT_STREQ(cls, "EDIT");
    EXPECT_EQ(Send(combo, CB_SETCURSEL, 2), 2);
    EXPECT_EQ(Text(edit), "3");
    EXPECT_EQ(Text(combo), "3");

    ui.Run([&] { SetFocus(combo); }); // the focus goes on to the edit
    Idle();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(g_log.Take(), (Log_{"1099 SETFOCUS"}));
    // Text that matches no line: no selection.
    Send(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, static_cast<WORD>(-1)));
    Type(u8"13");
    EXPECT_EQ(Text(combo), "13");
    EXPECT_EQ(Send(combo, CB_GETCURSEL), CB_ERR);
    EXPECT_EQ(g_log.Take(),
              (Log_{"1099 EDITUPDATE", "1099 EDITCHANGE", "1099 EDITUPDATE", "1099 EDITCHANGE"}));
    // Text equal to a line is still only typed, as on Windows.
    Send(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, static_cast<WORD>(-1)));
    Type(u8"5");
    EXPECT_EQ(Text(combo), "5");
    EXPECT_EQ(Send(combo, CB_GETCURSEL), CB_ERR);
    g_log.Take();

    // F4 in the edit opens the list with the typed text's line highlighted; Return chooses it.
    Key(VK_F4);
    EXPECT_TRUE(Send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), CB_ERR);
    Key(VK_RETURN);
    EXPECT_FALSE(Send(combo, CB_GETDROPPEDSTATE));
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 4);
    EXPECT_EQ(Text(combo), "5");
    EXPECT_EQ(g_log.Take(), (Log_{"1099 DROPDOWN", "1099 SELENDOK", "1099 CLOSEUP", "1099 SELCHANGE"}));
    EXPECT_EQ(Text(edit), "5"); // the Return went to the list, not into the text

    // On the closed box the arrows step through the lines and fill the edit.
    Key(VK_DOWN);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 5);
    EXPECT_EQ(Text(combo), "6");
    EXPECT_EQ(g_log.Take(), (Log_{"1099 SELCHANGE"}));

    // Typing while the list is open: the highlight goes to the first line that begins so.
    Key(VK_F4);
    Type(u8"1"); // over the selected "6"
    EXPECT_EQ(Send(combo, CB_GETCURSEL), CB_ERR);
    Key(VK_DOWN); // from "1" to "2"
    Key(VK_RETURN);
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 1);
    EXPECT_EQ(Text(combo), "2");
    g_log.Take();

    // The program's text is not the user's: the selection and the notifications stay.
    Send(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("家計"));
    EXPECT_EQ(Text(combo), "家計");
    EXPECT_EQ(Send(combo, CB_GETCURSEL), 1);
    EXPECT_TRUE(g_log.Take().empty());
    // The edit selection goes to the edit (in bytes: the second character of two).
    EXPECT_EQ(Send(combo, CB_SETEDITSEL, 0, MAKELPARAM(2, 4)), TRUE);
    DWORD start = 0, end = 0;
    const LRESULT sel =
        Send(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 4u);
    EXPECT_EQ(sel, MAKELONG(2, 4));
    // And the limit.
    EXPECT_EQ(Send(combo, CB_LIMITTEXT, 2), TRUE);
    Send(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, static_cast<WORD>(-1)));
    Type(u8"123");
    EXPECT_EQ(Text(combo), "12");
}

TEST_F(ComboBoxTest, FocusLeavingTheEditTellsTheParentOnce) {
    HWND combo = MakeMonths(CBS_DROPDOWN, 20, 20, 120, 200, 1099);
    HWND other = Make(WC_LISTBOX, 0, 200, 20, 150, 100, 20, WS_EX_CLIENTEDGE);
    HWND edit = GetDlgItem(combo, 1001);
    ASSERT_NE(edit, nullptr);
    const POINT inEdit = At(edit, 5, 5);
    Click(inEdit);
    EXPECT_EQ(GetFocus(), edit);
    ui.Run([&] { SetFocus(other); });
    Idle();
    EXPECT_EQ(g_log.Take(), (Log_{"1099 SETFOCUS", "1099 KILLFOCUS"}));
}

} // namespace
