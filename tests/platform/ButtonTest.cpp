// The BUTTON class as a user and a dialog meet it: clicks and the space bar,
// automatic check boxes and radio groups, owner drawing, dialog codes, colours
// from the parent, and the classic look read back as pixels. Writes
// controls_buttons.png with every kind of control of this family.
#include "tests/platform/ControlHost.h"

#include "platform/graphics/Png.h"

namespace {

using namespace controls_test;
using Lines = std::vector<std::string>;
namespace hl = platform::headless;

constexpr std::uint32_t kDarkShadow = platform::ToPixel(RGB(64, 64, 64));
constexpr std::uint32_t kInvertedFace = platform::ToPixel(RGB(43, 47, 55)); // a focus dot over the face

class ButtonTest : public ControlsTest {
protected:
    bool Pushed(HWND b) { return (Send(b, BM_GETSTATE) & BST_PUSHED) != 0; }
    LRESULT Check(HWND b) { return Send(b, BM_GETCHECK); }
    void Press(HWND b, int x, int y) {
        const POINT p = At(b, x, y);
        hl::MouseDown(p.x, p.y);
        Idle();
    }
    void MoveTo(HWND b, int x, int y) {
        const POINT p = At(b, x, y);
        hl::MoveMouse(p.x, p.y);
        Idle();
    }
    void Release(HWND b, int x, int y) {
        const POINT p = At(b, x, y);
        hl::MouseUp(p.x, p.y);
        Idle();
    }
    // How tall the text inside a push button's edges is drawn.
    static int InkHeight(const platform::Surface& s) {
        const auto [first, last] = InkSpan(s, kBlack, kFace, true, RECT{3, 3, s.Width() - 3, s.Height() - 3});
        return first < 0 ? 0 : last - first + 1;
    }
    // Clicks far enough apart in time to be single clicks.
    void SingleClick(HWND b) {
        hl::Advance(1000);
        ClickAt(b, 5, 5);
    }
};

TEST_F(ButtonTest, ClickNotifiesTheParentAndTakesTheFocus) {
    HWND b = Make("BUTTON", "OK", BS_PUSHBUTTON | WS_TABSTOP, 20, 20, 75, 23, 10);
    ClickAt(b, 30, 10);
    EXPECT_EQ(TakeLog(), Lines{"COMMAND 10 0"});
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(GetCapture(), nullptr);
    // BM_CLICK is the same click, made by a program.
    Send(b, BM_CLICK);
    Idle();
    EXPECT_EQ(TakeLog(), Lines{"COMMAND 10 0"});
}

TEST_F(ButtonTest, PressShowsPushedWhileOverItAndReleaseOutsideCancels) {
    HWND b = Make("BUTTON", "OK", BS_PUSHBUTTON, 20, 20, 75, 23, 10);
    EXPECT_EQ(Pixels(b).Pixel(0, 0), kWhite); // raised: the highlight outside
    Press(b, 30, 10);
    EXPECT_TRUE(Pushed(b));
    EXPECT_EQ(GetCapture(), b);
    EXPECT_EQ(Pixels(b).Pixel(0, 0), kDarkShadow); // sunken
    MoveTo(b, -20, 10);
    EXPECT_FALSE(Pushed(b));
    EXPECT_EQ(GetCapture(), b); // still held: coming back pushes it again
    MoveTo(b, 30, 10);
    EXPECT_TRUE(Pushed(b));
    MoveTo(b, 30, 60);
    Release(b, 30, 60);
    EXPECT_FALSE(Pushed(b));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(Pixels(b).Pixel(0, 0), kWhite);
}

TEST_F(ButtonTest, SpaceBarClicksOnItsReleaseUnlessTheFocusLeftMeanwhile) {
    HWND b = Make("BUTTON", "OK", BS_PUSHBUTTON | WS_TABSTOP, 20, 20, 75, 23, 10);
    HWND other = Make("BUTTON", "Other", BS_PUSHBUTTON | WS_TABSTOP, 120, 20, 75, 23, 11);
    ui.Run([&] { SetFocus(b); });
    hl::KeyDown(VK_SPACE);
    Idle();
    EXPECT_TRUE(Pushed(b));
    EXPECT_TRUE(TakeLog().empty());
    hl::KeyUp(VK_SPACE);
    Idle();
    EXPECT_FALSE(Pushed(b));
    EXPECT_EQ(TakeLog(), Lines{"COMMAND 10 0"});

    hl::KeyDown(VK_SPACE);
    Idle();
    ui.Run([&] { SetFocus(other); });
    EXPECT_FALSE(Pushed(b));
    hl::KeyUp(VK_SPACE);
    Idle();
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ButtonTest, DisabledButtonIsEmbossedAndSilent) {
    HWND on = Make("BUTTON", "Save", BS_PUSHBUTTON, 20, 20, 75, 23, 10);
    HWND off = Make("BUTTON", "Save", BS_PUSHBUTTON | WS_DISABLED, 120, 20, 75, 23, 11);
    ClickAt(off, 30, 10);
    Send(off, BM_CLICK);
    hl::KeyDown(VK_SPACE);
    hl::KeyUp(VK_SPACE);
    Idle();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_NE(GetFocus(), off);
    // Inside the edges the enabled text is black; the disabled one white under grey.
    const RECT inner{3, 3, 72, 20};
    const platform::Surface enabled = Pixels(on), disabled = Pixels(off);
    EXPECT_GT(CountInk(enabled, kBlack, kFace, inner), 20);
    EXPECT_EQ(CountInk(enabled, kWhite, kFace, inner), 0);
    EXPECT_EQ(CountInk(disabled, kBlack, kShadow, inner), 0);
    EXPECT_GT(CountInk(disabled, kWhite, kFace, inner), 20);
    EXPECT_GT(CountInk(disabled, kShadow, kFace, inner), 20);
}

TEST_F(ButtonTest, AutomaticCheckBoxTogglesBeforeItNotifies) {
    HWND autoBox = Make("BUTTON", "Auto", BS_AUTOCHECKBOX | WS_TABSTOP, 20, 20, 120, 16, 11);
    HWND plain = Make("BUTTON", "Plain", BS_CHECKBOX | WS_TABSTOP, 20, 50, 120, 16, 12);
    SingleClick(autoBox);
    EXPECT_EQ(Check(autoBox), BST_CHECKED);
    SingleClick(autoBox);
    EXPECT_EQ(Check(autoBox), BST_UNCHECKED);
    hl::PressKey(VK_SPACE); // the focus is on it since the click
    Idle();
    EXPECT_EQ(Check(autoBox), BST_CHECKED);
    SingleClick(plain); // a plain check box leaves its state to the program
    EXPECT_EQ(Check(plain), BST_UNCHECKED);
    EXPECT_EQ(TakeLog(),
              (Lines{"COMMAND 11 0 checked", "COMMAND 11 0", "COMMAND 11 0 checked", "COMMAND 12 0"}));
    // The program sets it; BM_GETSTATE reports the check with the focus.
    Send(plain, BM_SETCHECK, BST_CHECKED);
    EXPECT_EQ(Check(plain), BST_CHECKED);
    EXPECT_EQ(Send(plain, BM_GETSTATE), BST_CHECKED | BST_FOCUS);
    EXPECT_EQ(Send(autoBox, BM_GETSTATE), BST_CHECKED);
}

TEST_F(ButtonTest, AutomaticRadioUnchecksTheRestOfItsGroupOnly) {
    const DWORD radio = BS_AUTORADIOBUTTON;
    HWND a = Make("BUTTON", "A", radio | WS_GROUP | WS_TABSTOP, 20, 20, 100, 16, 21);
    HWND b = Make("BUTTON", "B", radio, 20, 40, 100, 16, 22);
    HWND c = Make("BUTTON", "C", radio, 20, 60, 100, 16, 23);
    HWND d = Make("BUTTON", "D", radio | WS_GROUP | WS_TABSTOP, 20, 100, 100, 16, 24);
    HWND e = Make("BUTTON", "E", radio, 20, 120, 100, 16, 25);
    Send(a, BM_SETCHECK, BST_CHECKED);
    Send(d, BM_SETCHECK, BST_CHECKED);

    SingleClick(c);
    EXPECT_EQ(TakeLog(), Lines{"COMMAND 23 0 checked"});
    EXPECT_EQ(Check(a), BST_UNCHECKED);
    EXPECT_EQ(Check(b), BST_UNCHECKED);
    EXPECT_EQ(Check(c), BST_CHECKED);
    EXPECT_EQ(Check(d), BST_CHECKED); // the next group is not touched
    // The checked radio button is the group's tab stop.
    EXPECT_TRUE(GetWindowLongPtr(c, GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongPtr(a, GWL_STYLE) & WS_TABSTOP);

    SingleClick(e);
    EXPECT_EQ(Check(c), BST_CHECKED);
    EXPECT_EQ(Check(d), BST_UNCHECKED);
    EXPECT_EQ(Check(e), BST_CHECKED);
    // Clicking the checked one again keeps it checked, and still notifies.
    TakeLog();
    SingleClick(e);
    EXPECT_EQ(Check(e), BST_CHECKED);
    EXPECT_EQ(TakeLog(), Lines{"COMMAND 25 0 checked"});
}

TEST_F(ButtonTest, OwnerDrawnButtonTellsItsParentEachState) {
    HWND b = Make("BUTTON", "", BS_OWNERDRAW | WS_TABSTOP, 20, 20, 32, 32, 30);
    Idle();
    EXPECT_EQ(TakeLog(), Lines{"DRAW 30 action 1 state 0"});

    Press(b, 10, 10);
    EXPECT_EQ(TakeLog(), (Lines{"DRAW 30 action 4 state 16", "DRAW 30 action 2 state 17"}));
    EXPECT_EQ(Pixels(b).Pixel(16, 16), kDarkShadow); // the parent drew on the button's DC
    MoveTo(b, 60, 10);
    MoveTo(b, 10, 10);
    EXPECT_EQ(TakeLog(), (Lines{"DRAW 30 action 2 state 16", "DRAW 30 action 2 state 17"}));
    Release(b, 10, 10);
    EXPECT_EQ(TakeLog(), (Lines{"DRAW 30 action 2 state 16", "COMMAND 30 0"}));
    EXPECT_EQ(Pixels(b).Pixel(16, 16), kFace);

    // A quick second click is a double click, which an owner-drawn button reports as such.
    ClickAt(b, 10, 10);
    EXPECT_EQ(TakeLog(), Lines{"COMMAND 30 5"});

    ui.Run([&] { EnableWindow(b, FALSE); });
    Idle();
    EXPECT_EQ(TakeLog(), (Lines{"DRAW 30 action 4 state 4", "DRAW 30 action 1 state 4"}));
    SingleClick(b);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ButtonTest, DialogCodesAndTheDefaultButtonFrame) {
    const struct {
        DWORD style;
        LRESULT code;
    } cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_CHECKBOX, DLGC_BUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_AUTO3STATE, DLGC_BUTTON},
        {BS_RADIOBUTTON, DLGC_RADIOBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
        {BS_OWNERDRAW, DLGC_BUTTON},
    };
    for (const auto& c : cases) {
        HWND b = Make("BUTTON", "x", c.style, 300, 20, 60, 20, 40);
        EXPECT_EQ(Send(b, WM_GETDLGCODE), c.code) << "style " << c.style;
        ui.Run([&] { DestroyWindow(b); });
    }

    // The dialog manager moves the default with BM_SETSTYLE; the other styles stay.
    HWND b = Make("BUTTON", "OK", BS_PUSHBUTTON | BS_MULTILINE, 20, 20, 75, 23, 10);
    EXPECT_EQ(Pixels(b).Pixel(0, 0), kWhite);
    Send(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(Send(b, WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongPtr(b, GWL_STYLE) & (BS_TYPEMASK | BS_MULTILINE), BS_DEFPUSHBUTTON | BS_MULTILINE);
    const platform::Surface framed = Pixels(b);
    EXPECT_EQ(framed.Pixel(0, 0), kBlack);
    EXPECT_EQ(framed.Pixel(74, 22), kBlack);
    EXPECT_EQ(framed.Pixel(1, 1), kWhite); // the raised face inside the black frame
    Send(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(Pixels(b).Pixel(0, 0), kWhite);
}

TEST_F(ButtonTest, FocusRectangleInsideAPushButtonAndAroundACheckBoxText) {
    HWND push = Make("BUTTON", "", BS_PUSHBUTTON | WS_TABSTOP, 20, 20, 75, 23, 10);
    HWND check = Make("BUTTON", "Check", BS_AUTOCHECKBOX | WS_TABSTOP, 20, 60, 120, 18, 11);
    const RECT pushRing{3, 3, 72, 4}, checkArea{14, 0, 120, 18};
    EXPECT_EQ(CountPixels(Pixels(push), kInvertedFace, pushRing), 0);
    ui.Run([&] { SetFocus(push); });
    EXPECT_GT(CountPixels(Pixels(push), kInvertedFace, pushRing), 30);
    EXPECT_EQ(CountPixels(Pixels(check), kInvertedFace, checkArea), 0);
    ui.Run([&] { SetFocus(check); });
    EXPECT_EQ(CountPixels(Pixels(push), kInvertedFace, pushRing), 0);
    const platform::Surface focused = Pixels(check);
    EXPECT_GT(CountPixels(focused, kInvertedFace, checkArea), 20);
    // The rectangle hugs the text: none of it near the control's far right.
    EXPECT_EQ(CountPixels(focused, kInvertedFace, RECT{80, 0, 120, 18}), 0);
}

TEST_F(ButtonTest, CheckBoxesAndGroupBoxesTakeTheParentsColoursPushButtonsKeepTheFace) {
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    {
        std::lock_guard lock(Host().lock);
        Host().buttonColours = {red, RGB(0, 0, 255), 0, CLR_INVALID};
    }
    const std::uint32_t kRed = platform::ToPixel(RGB(200, 0, 0)), kBlue = 0x0000FF;
    HWND check = Make("BUTTON", "Check", BS_CHECKBOX, 20, 20, 120, 18, 11);
    HWND push = Make("BUTTON", "Push", BS_PUSHBUTTON, 20, 50, 75, 23, 10);
    HWND group = Make("BUTTON", "Group", BS_GROUPBOX, 20, 90, 200, 80, 12);

    const platform::Surface c = Pixels(check);
    EXPECT_EQ(c.Pixel(118, 1), kRed);
    EXPECT_GT(CountInk(c, kBlue, kRed, RECT{15, 0, 120, 18}), 20);
    const platform::Surface p = Pixels(push);
    EXPECT_EQ(p.Pixel(5, 11), kFace);
    EXPECT_EQ(CountPixels(p, kRed, RECT{0, 0, 75, 23}), 0);
    EXPECT_GT(CountInk(p, kBlack, kFace, RECT{3, 3, 72, 20}), 20); // its own text colour
    int bluish = 0;
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 75; ++x) bluish += int(p.Pixel(x, y) & 0xFF) - int(p.Pixel(x, y) >> 16) > 60;
    }
    EXPECT_EQ(bluish, 0);

    // The etched frame runs through the middle of the label's line; the label breaks it.
    const platform::Surface g = Pixels(group);
    int line = -1;
    for (int y = 0; y < 20 && line < 0; ++y) {
        if (g.Pixel(2, y) == kShadow) line = y;
    }
    ASSERT_GT(line, 2);
    EXPECT_EQ(g.Pixel(2, line + 1), kWhite);
    EXPECT_EQ(g.Pixel(100, 40), kRed);
    EXPECT_EQ(CountPixels(g, kShadow, RECT{7, line, 30, line + 1}), 0);
    EXPECT_GT(CountInk(g, kBlue, kRed, RECT{8, 0, 50, 20}), 20);
    EXPECT_EQ(g.Pixel(150, line), kShadow);
    ui.Run([&] {
        DestroyWindow(check);
        DestroyWindow(push);
        DestroyWindow(group);
    });
    DeleteObject(red);
}

TEST_F(ButtonTest, FontAndTextChangesRepaint) {
    HWND b = Make("BUTTON", "", BS_PUSHBUTTON, 20, 20, 160, 40, 10);
    const RECT inner{3, 3, 157, 37};
    EXPECT_EQ(CountInk(Pixels(b), kBlack, kFace, inner), 0);
    ui.Run([&] { SetWindowText(b, "Hello"); });
    const int small = InkHeight(Pixels(b));
    EXPECT_GT(small, 4);
    EXPECT_EQ(Send(b, WM_GETFONT), 0);
    HFONT big = CreateFont(28, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "Arial");
    Send(b, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
    EXPECT_EQ(Send(b, WM_GETFONT), reinterpret_cast<LRESULT>(big));
    EXPECT_GT(InkHeight(Pixels(b)), small + 4);
    ui.Run([&] { DestroyWindow(b); });
    DeleteObject(big);
}

// The family in one window, for a person to look at.
TEST_F(ButtonTest, ShowcaseOfTheClassicControls) {
    ui.Run([&] {
        SetWindowText(parent, "Controls");
        SetWindowPos(parent, nullptr, 40, 40, 620, 360, SWP_NOZORDER);
    });
    HWND normal = Make("BUTTON", "Normal", BS_PUSHBUTTON | WS_TABSTOP, 12, 12, 75, 23, 1);
    Make("BUTTON", "Default", BS_DEFPUSHBUTTON | WS_TABSTOP, 95, 12, 75, 23, 2);
    HWND focused = Make("BUTTON", "&Focused", BS_PUSHBUTTON | WS_TABSTOP, 178, 12, 75, 23, 3);
    Make("BUTTON", "Disabled", BS_PUSHBUTTON | WS_DISABLED, 261, 12, 75, 23, 4);
    HWND pressed = Make("BUTTON", "Pressed", BS_PUSHBUTTON, 344, 12, 75, 23, 5);
    HWND checked = Make("BUTTON", "Pressed check", BS_AUTOCHECKBOX | WS_TABSTOP, 12, 48, 110, 16, 6);
    Make("BUTTON", "Check box", BS_AUTOCHECKBOX | WS_TABSTOP, 130, 48, 90, 16, 7);
    HWND greyed = Make("BUTTON", "Disabled", BS_AUTOCHECKBOX | WS_DISABLED, 228, 48, 90, 16, 8);
    HWND r1 = Make("BUTTON", "First choice", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 24, 94, 150, 16, 10);
    Make("BUTTON", "Second choice", BS_AUTORADIOBUTTON, 24, 116, 150, 16, 11);
    Make("BUTTON", "Disabled choice", BS_AUTORADIOBUTTON | WS_DISABLED, 24, 138, 150, 16, 12);
    // After its buttons, so that it lies under them: the desktop draws every window opaque.
    Make("BUTTON", "Group box", BS_GROUPBOX | WS_GROUP, 12, 74, 200, 92, 9);
    Make("STATIC", "Left text", SS_LEFT | WS_BORDER, 230, 80, 110, 20, 20);
    Make("STATIC", "Centred text", SS_CENTER | WS_BORDER, 230, 106, 110, 20, 21);
    Make("STATIC", "Right text", SS_RIGHT | WS_BORDER, 230, 132, 110, 20, 22);
    Make("STATIC", "2003年 6月", SS_CENTER | SS_CENTERIMAGE | WS_BORDER, 350, 80, 120, 30, 23);
    Make("STATIC", "Sunken", SS_LEFT | SS_SUNKEN, 350, 118, 120, 20, 24);
    Make("STATIC", "", SS_ETCHEDFRAME, 350, 144, 120, 22, 25);
    Make("STATIC", "おこづかい帳を開く時に、月毎のアイテム名を読み込みます。", SS_LEFT, 12, 176, 260, 32, 26);
    HWND horizontal = Make("SCROLLBAR", "", SBS_HORZ, 12, 220, 400, 16, 30);
    HWND vertical = Make("SCROLLBAR", "", SBS_VERT, 490, 12, 16, 224, 31);
    HWND small = Make("SCROLLBAR", "", SBS_HORZ, 12, 250, 200, 16, 32);
    ui.Run([&] {
        SCROLLINFO si{sizeof si, SIF_ALL, 1, 34, 7, 10, 0};
        SetScrollInfo(horizontal, SB_CTL, &si, TRUE);
        si = {sizeof si, SIF_ALL, 0, 100, 20, 0, 0};
        SetScrollInfo(vertical, SB_CTL, &si, TRUE);
        si = {sizeof si, SIF_RANGE | SIF_POS, 0, 10, 0, 10, 0};
        SetScrollInfo(small, SB_CTL, &si, TRUE);
        SendMessage(checked, BM_SETCHECK, BST_CHECKED, 0);
        SendMessage(checked, BM_SETSTATE, TRUE, 0);
        SendMessage(greyed, BM_SETCHECK, BST_CHECKED, 0);
        SendMessage(r1, BM_SETCHECK, BST_CHECKED, 0);
        SendMessage(pressed, BM_SETSTATE, TRUE, 0);
        SetFocus(focused);
    });
    // The right part of the track held down, as while paging.
    const POINT held = At(small, 150, 8);
    hl::MouseDown(held.x, held.y);
    Idle();
    ASSERT_TRUE(hl::SaveDesktopPng(BuildDir() + "/controls_buttons.png"));
    hl::MouseUp(held.x, held.y);
    Idle();
    EXPECT_EQ(GetFocus(), focused);
    EXPECT_EQ(Pixels(normal).Pixel(0, 0), kWhite);
}

} // namespace
