// The EDIT control driven as a user drives it: typing through the text input
// path, keys, clicks and drags on the headless display, read back through its
// messages, the parent's notifications and the pixels. Writes controls_edit.png.
#include "platform/controls/EditControl.h"
#include "platform/controls/ListControls.h"
#include "platform/window/Clipboard.h"
#include "tests/platform/ControlsFixture.h"
#include "tests/support/MessageLog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The parent logs the notifications and colour requests of its controls.
MessageLog g_log;

// Gives the word that the tests look for in the log, so EN_CHANGE from control 10 is logged as "10
// CHANGE". A code without a case gives "?" and not null, because the result is appended to a
// std::string.
const char* CodeName(WORD code) {
    switch (code) {
    case EN_SETFOCUS:
        return "SETFOCUS";
    case EN_KILLFOCUS:
        return "KILLFOCUS";
    case EN_CHANGE:
        return "CHANGE";
    case EN_UPDATE:
        return "UPDATE";
    case EN_MAXTEXT:
        return "MAXTEXT";
    case EN_REFUSEDCHAR:
        return "REFUSEDCHAR";
    default:
        return "?";
    }
}

// Labels the parent paints next to its controls (for the showcase).
std::vector<std::pair<POINT, std::string>> g_labels;

// Logs the control messages and still passes them to DefWindowProc, so the edits are painted with
// the default colours that the pixel checks expect. Only WM_PAINT is answered here in full.
LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // For a notification the low word of wParam is the control's id and the high word is the
        // code.
        g_log.Add(std::to_string(LOWORD(wParam)) + " " + CodeName(HIWORD(wParam)));
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        // Colour requests carry the control's window in lParam and no id, so the id is looked up
        // to give a line such as "STATICCOLOR 11".
        g_log.Add(std::string(message == WM_CTLCOLOREDIT ? "EDITCOLOR " : "STATICCOLOR ") +
                  std::to_string(GetDlgCtrlID(reinterpret_cast<HWND>(lParam))));
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        HGDIOBJ old = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(hdc, TRANSPARENT);
        for (const auto& [at, text] : g_labels)
            TextOut(hdc, at.x, at.y, text.data(), static_cast<int>(text.size()));
        SelectObject(hdc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Writes each byte as two hex digits with spaces between. The loop variable is unsigned because a
// byte such as 83 could be negative as a plain char, and the shift would then index before the
// table. For 83 the shift gives 8 and the mask gives 3.
std::string Hex(const std::string& s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Shared helpers for the tests. They wrap the edit messages so that a test can work with byte
// offsets and screen points, and those that create, click or focus a control call Idle before they
// return.
class EditTest : public ControlsFixture {
protected:
    EditTest() : ControlsFixture({"EditHost", HostProc, "Edit test", 40, 40, 460, 360}) {}
    // The labels, the clipboard and the log outlive a single test, so each test starts by
    // resetting them. The listener goes before the text is emptied, or one left by an earlier test
    // would be told of the reset. The log is emptied last to drop whatever the base set-up caused.
    void SetUp() override {
        g_labels.clear();
        platform::SetClipboardListener(nullptr);
        platform::SetClipboardText("");
        ControlsFixture::SetUp();
        g_log.Take();
    }

    HWND AddEdit(int id, DWORD style, int x, int y, int cx, int cy, const char* text = "",
                 DWORD exStyle = WS_EX_CLIENTEDGE) {
        HWND edit = Make("EDIT", text, WS_TABSTOP | style, x, y, cx, cy, id, exStyle);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a handle.
        EXPECT_NE(edit, nullptr);
        Idle();
        return edit;
    }

    void SetText(HWND edit, const char* text) { Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }
    // Reads the selection both ways that EM_GETSEL offers, through the two pointers and as packed
    // words, and checks that they agree. The 99s show up if the control leaves a pointer
    // unwritten. The packed form has 16 bits for each end, enough for the short texts here. The
    // pair is ordered start, end and does not tell which end holds the caret.
    std::pair<int, int> Sel(HWND edit) {
        DWORD start = 99, end = 99;
        const auto packed = static_cast<DWORD>(
            Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)));
        EXPECT_EQ(LOWORD(packed), start);
        EXPECT_EQ(HIWORD(packed), end);
        return {static_cast<int>(start), static_cast<int>(end)};
    }
    void SetSel(HWND edit, int start, int end) { Send(edit, EM_SETSEL, static_cast<WPARAM>(start), end); }
    POINT PosFromChar(HWND edit, int index) {
        const auto packed = static_cast<DWORD>(Send(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index)));
        // The words are read as signed because text scrolled out to the left has negative
        // coordinates: FFF6 must come back as -10 and not as 65526.
        return {static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))};
    }
    // The client rectangle starts at 0,0, so moving it by the screen position of that corner gives
    // bounds that can be used directly on desktop pixels.
    RECT ClientOnScreen(HWND edit) {
        RECT r;
        GetClientRect(edit, &r);
        const POINT p = At(edit, 0, 0);
        OffsetRect(&r, p.x, p.y);
        return r;
    }
    // A click in client coordinates; the clock moves on so that clicks never pair up.
    void ClickAlone(HWND edit, int x, int y) {
        const POINT p = At(edit, x, y);
        platform::headless::Click(p.x, p.y);
        platform::headless::Advance(1000);
        Idle();
    }
    void Focus(HWND edit) {
        // SetFocus acts on windows of the calling thread, so it has to run on the thread that owns
        // the edit.
        ui.Run([&] { SetFocus(edit); });
        Idle();
    }
};

// Compares whole lines, so "10 MAXTEXT" is not found in a line from control 110.
bool Contains(const std::vector<std::string>& log, const std::string& line) {
    for (const auto& l : log) {
        if (l == line) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Text and double-byte characters

TEST_F(EditTest, TypedJapaneseIsStoredAsShiftJis) {
    HWND edit = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 300, 22);
    ClickAlone(edit, 5, 5);
    Type(u8"おこづかい帳 ソ表 ﾊﾝｶｸ 1,234円");
    EXPECT_EQ(Text(edit), "おこづかい帳 ソ表 ﾊﾝｶｸ 1,234円");
    // Offsets count bytes: six double-byte characters and a space take 13, so ソ表 is at 13 to 16.
    // Both characters end in 5C, the byte of a backslash, which code that works byte by byte would
    // take for a character of its own.
    EXPECT_EQ(Hex(Text(edit).substr(13, 4)), "83 5C 95 5C");
    EXPECT_EQ(Send(edit, WM_GETTEXTLENGTH),
              static_cast<LRESULT>(std::strlen("おこづかい帳 ソ表 ﾊﾝｶｸ 1,234円")));
    // A short buffer is filled with whole characters only.
    char buffer[4] = {};
    // Four bytes leave room for three and the terminator. お takes two, and the next character
    // needs two more, so the copy stops at 2 and leaves one byte unused.
    EXPECT_EQ(Send(edit, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 2);
    EXPECT_STREQ(buffer, "お");
    EXPECT_EQ(Send(edit, EM_GETMODIFY), TRUE);
}

// The only valid offsets in this text are 0, 1, 3, 5 and 6. Each step starts from the state the
// one before it left. Shift keeps the anchor: from {3,6}, Shift+Home gives {0,3}, since the anchor
// stays at 3 while the caret goes from 6 to 0. A plain arrow on a selection only collapses it to
// that side, so Right on {0,3} gives 3 and not 5.
TEST_F(EditTest, CaretAndSelectionMoveByWholeCharacters) {
    HWND edit = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 300, 22, "aソ表b"); // 61 | 83 5C | 95 5C | 62
    Focus(edit);
    struct Step {
        int modifier; // 0 or VK_SHIFT
        int key;
        std::pair<int, int> sel;
    };
    const std::vector<Step> steps = {
        {0, VK_HOME, {0, 0}},         {0, VK_RIGHT, {1, 1}},       {0, VK_RIGHT, {3, 3}},
        {0, VK_RIGHT, {5, 5}},        {0, VK_RIGHT, {6, 6}},       {0, VK_RIGHT, {6, 6}},
        {0, VK_LEFT, {5, 5}},         {0, VK_LEFT, {3, 3}},        {VK_SHIFT, VK_LEFT, {1, 3}},
        {VK_SHIFT, VK_LEFT, {0, 3}},  {0, VK_RIGHT, {3, 3}},       {VK_SHIFT, VK_END, {3, 6}},
        {VK_SHIFT, VK_HOME, {0, 3}},  {0, VK_END, {6, 6}},         {VK_SHIFT, VK_LEFT, {5, 6}},
        {VK_SHIFT, VK_RIGHT, {6, 6}}, {VK_SHIFT, VK_HOME, {0, 6}}, {0, VK_LEFT, {0, 0}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].modifier) {
            KeyWith(steps[i].modifier, steps[i].key);
        } else {
            Key(steps[i].key);
        }
        EXPECT_EQ(Sel(edit), steps[i].sel) << "step " << i;
    }
    // Positions given by the program snap to the start of their character.
    SetSel(edit, 2, 4);
    // Offset 2 is inside ソ, which starts at 1, and offset 4 is inside 表, which starts at 3.
    EXPECT_EQ(Sel(edit), std::make_pair(1, 3));
    SetSel(edit, 0, -1);
    EXPECT_EQ(Sel(edit), std::make_pair(0, 6));
    // A start of -1 drops the selection. Only its emptiness is checked, not where the caret ends
    // up.
    SetSel(edit, -1, 0);
    EXPECT_EQ(Sel(edit).first, Sel(edit).second);
    SetSel(edit, 4, 100);
    // The end is cut to the length of the text, 6, and the start 4 snaps back to 3.
    EXPECT_EQ(Sel(edit), std::make_pair(3, 6));
}

TEST_F(EditTest, ClicksLandOnCharacterBoundariesOnly) {
    HWND edit = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 300, 22, "aソ表b");
    // The positions are asked of the control, so the test does not depend on the widths of the
    // font.
    const int x0 = PosFromChar(edit, 0).x, x1 = PosFromChar(edit, 1).x, x3 = PosFromChar(edit, 3).x,
              x5 = PosFromChar(edit, 5).x;
    EXPECT_LT(x0, x1);
    EXPECT_LT(x1, x3);
    EXPECT_LT(x3, x5);
    EXPECT_EQ(PosFromChar(edit, 2).x, x1); // the trail byte shows where its character starts
    // Near each boundary the caret goes to it; in the middle of ソ to the nearer side.
    const std::vector<std::pair<int, int>> clicks = {
        {x0 - 1, 0}, {x1 + 1, 1},  {x1 + (x3 - x1) / 2 - 1, 1}, {x1 + (x3 - x1) / 2 + 2, 3}, {x3 - 1, 3},
        {x5 + 1, 5}, {x5 + 40, 6},
    };
    // The clicks near the middle of ソ keep a little away from the exact centre, where rounding
    // could go either way. If ソ ran from 10 to 22, the clicks would be at 15, giving 1, and at 18,
    // giving 3. The click 40 past x5 is beyond the text and gives its end, 6.
    for (auto [x, expected] : clicks) {
        ClickAlone(edit, x, 8);
        EXPECT_EQ(Sel(edit), std::make_pair(expected, expected)) << "x " << x;
    }
    // Every pixel across the text gives a boundary, never the middle of a character.
    int last = 0;
    // The sweep starts left of the text and ends to the right of b. Besides landing on a boundary,
    // the caret must not step back as the pointer moves right, which is what last checks.
    for (int x = x0 - 2; x < x5 + 12; x += 2) {
        ClickAlone(edit, x, 8);
        const int at = Sel(edit).first;
        EXPECT_TRUE(at == 0 || at == 1 || at == 3 || at == 5 || at == 6) << "x " << x << " gave " << at;
        EXPECT_GE(at, last);
        last = at;
    }
    // Dragging selects; the bounds stay on boundaries.
    const POINT from = At(edit, x1 + 1, 8), to = At(edit, x5 - 2, 8);
    platform::headless::MouseDown(from.x, from.y);
    platform::headless::MoveMouse(to.x, to.y);
    platform::headless::MouseUp(to.x, to.y);
    Idle();
    // The drag ends two pixels short of the start of b, nearer to offset 5 than to 3, so both
    // double-byte characters are selected.
    EXPECT_EQ(Sel(edit), std::make_pair(1, 5));
}

// The start of a character cannot be told from the byte before it. In メa, 83 81 61, the bytes 81
// 61 before the caret look like one character, and a backspace that took them for one would leave
// a stray 83. The right result removes only the a. Backspace at the start and Delete at the end
// leave the text as it was.
TEST_F(EditTest, DeletingRemovesWholeCharacters) {
    struct Case {
        const char* text;
        int caret;
        int key; // VK_BACK or VK_DELETE
        const char* result;
    };
    // メ is 83 81: its trail byte looks like a lead byte.
    const std::vector<Case> cases = {
        {"aソb", 3, VK_BACK, "ab"}, {"aソb", 1, VK_DELETE, "ab"}, {"メa", 3, VK_BACK, "メ"},
        {"メa", 2, VK_BACK, "a"},   {"メメ", 4, VK_BACK, "メ"},   {"表ソ", 2, VK_DELETE, "表"},
        {"ab", 0, VK_BACK, "ab"},   {"ab", 2, VK_DELETE, "ab"},
    };
    HWND edit = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 300, 22);
    Focus(edit);
    for (const Case& c : cases) {
        SetText(edit, c.text);
        SetSel(edit, c.caret, c.caret);
        Key(c.key);
        EXPECT_EQ(Text(edit), c.result) << c.text << " " << c.caret;
    }
    // Backspace with a selection removes the selection.
    SetText(edit, "aソ表b");
    SetSel(edit, 1, 5);
    Key(VK_BACK);
    EXPECT_EQ(Text(edit), "ab");
}

// WM_CHAR brings a double-byte character as two messages, so the edit has to hold the lead byte
// back until the second one arrives. A held byte is not part of the text.
TEST_F(EditTest, LeadByteWaitsForItsTrailByte) {
    HWND edit = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 300, 22);
    Focus(edit);
    ui.Run([&] {
        SendMessage(edit, WM_CHAR, 0x83, 1);
        SendMessage(edit, WM_CHAR, 0x5C, 1); // ソ
        SendMessage(edit, WM_CHAR, 0x95, 1);
        SendMessage(edit, WM_CHAR, 8, 1); // a lead byte without a trail is dropped
        SendMessage(edit, WM_CHAR, 'x', 1);
        SendMessage(edit, WM_CHAR, 0x81, 1); // a lead byte pending when the text is read
    });
    // The backspace drops the waiting 95 and also deletes ソ, or the text would be "ソx". The 81
    // sent last is still waiting and does not show.
    EXPECT_EQ(Text(edit), "x");
    EXPECT_EQ(Hex(Text(edit)), "78");
    // Reading the text must leave the waiting lead byte alone: 40 on its own would be an @ sign,
    // but here it completes the 81 sent before the two reads.
    Send(edit, WM_CHAR, 0x40); // 81 40 is the ideographic space
    EXPECT_EQ(Hex(Text(edit)), "78 81 40");
}

// The limit counts bytes. It is odd so that double-byte text cannot fill it: 31 characters take 62
// bytes and the 32nd would need a 64th byte.
TEST_F(EditTest, TextLimitNeverLetsHalfACharacterIn) {
    HWND edit = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 400, 22);
    Send(edit, EM_LIMITTEXT, 63);
    EXPECT_EQ(Send(edit, EM_GETLIMITTEXT), 63);
    Focus(edit);
    std::u8string forty;
    for (int i = 0; i < 40; ++i) forty += u8"表";
    g_log.Take();
    Type(forty.c_str());
    EXPECT_EQ(Text(edit).size(), 62u);
    // Typing that the limit stops is reported to the parent. The log was emptied just before, so
    // the line comes from this run of characters.
    EXPECT_TRUE(Contains(g_log.Take(), "10 MAXTEXT"));
    Type(u8"a");
    // The byte left over is still free for a single-byte character.
    EXPECT_EQ(Text(edit).size(), 63u);

    SetText(edit, "");
    Type((u8"a" + forty).c_str());
    // With one single-byte character in front, the double-byte ones fit exactly: 1 + 31 * 2 = 63.
    EXPECT_EQ(Text(edit).size(), 63u);
    EXPECT_EQ(Text(edit).back(), '\\'); // the last 表 ends in 5C, whole

    // The program's replacement and a paste are cut the same way.
    SetText(edit, "abc");
    SetSel(edit, 0, -1);
    std::string long_;
    for (int i = 0; i < 40; ++i) long_ += "ソ";
    Send(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(long_.c_str()));
    // The whole text is selected, so the replacement has all 63 bytes to itself and again stops
    // after 31 characters.
    EXPECT_EQ(Text(edit), long_.substr(0, 62));
    SetText(edit, "a");
    SetSel(edit, 1, 1);
    platform::SetClipboardText(long_);
    KeyWith(VK_CONTROL, 'V');
    // The paste has 62 bytes left after the a, exactly 31 characters.
    EXPECT_EQ(Text(edit), "a" + long_.substr(0, 62));
}

// ---------------------------------------------------------------------------
// Keyboard

TEST_F(EditTest, SelectAllCopyCutPasteAndUndo) {
    HWND from = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 200, 22, "ソ表abc");
    HWND to = AddEdit(11, ES_AUTOHSCROLL, 10, 40, 200, 22, "x");
    ClickAlone(from, 3, 5);
    KeyWith(VK_CONTROL, 'A');
    EXPECT_EQ(Sel(from), std::make_pair(0, 7));
    KeyWith(VK_CONTROL, 'C');
    EXPECT_EQ(platform::GetClipboardText(), "ソ表abc");
    EXPECT_EQ(Text(from), "ソ表abc");

    ClickAlone(to, 60, 5); // past the end
    KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(Text(to), "xソ表abc");
    // The caret was after the x at 1, and the pasted text adds 7 bytes.
    EXPECT_EQ(Sel(to), std::make_pair(8, 8));
    KeyWith(VK_CONTROL, 'Z');
    EXPECT_EQ(Text(to), "x");
    EXPECT_EQ(Send(to, EM_CANUNDO), TRUE);
    KeyWith(VK_CONTROL, 'Z'); // the undo undoes itself
    EXPECT_EQ(Text(to), "xソ表abc");

    // Shift+Home reaches the whole text only if the second undo also put the caret back at the
    // end. The cut below shows that it did.
    KeyWith(VK_SHIFT, VK_HOME);
    KeyWith(VK_CONTROL, 'X');
    EXPECT_EQ(Text(to), "");
    EXPECT_EQ(platform::GetClipboardText(), "xソ表abc");

    // Typing runs join one undo step.
    Type(u8"abc");
    Type(u8"def");
    // One undo takes back both runs and returns to the empty text that the cut left, not to "abc".
    KeyWith(VK_CONTROL, 'Z');
    EXPECT_EQ(Text(to), "");
}

// A single-line edit keeps a paste only up to the first line break. A multi-line edit keeps all of
// it but turns a lone CR or LF into CR LF, the only form of break it stores.
TEST_F(EditTest, PastedTextIsCleanedForTheControl) {
    HWND single = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 200, 22);
    HWND multi = AddEdit(11, ES_MULTILINE | ES_AUTOVSCROLL, 10, 40, 200, 80);
    const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> cases = {
        {"ab\x83", {"ab", "ab"}}, // a lead byte at the end is half a character
        {"one\r\ntwo", {"one", "one\r\ntwo"}},
        {"one\ntwo\rthree", {"one", "one\r\ntwo\r\nthree"}},
    };
    for (const auto& [clip, expected] : cases) {
        platform::SetClipboardText(clip);
        for (HWND edit : {single, multi}) {
            SetText(edit, "");
            Send(edit, WM_PASTE);
            EXPECT_EQ(Text(edit), edit == single ? expected.first : expected.second) << Hex(clip);
        }
    }
    HWND number = AddEdit(12, ES_NUMBER, 10, 130, 100, 22);
    Focus(number);
    Type(u8"12a3");
    // The letter is left out on its own and the digit typed after it still goes in.
    EXPECT_EQ(Text(number), "123");
}

TEST_F(EditTest, ReturnTabAndEscapeAndDialogCodes) {
    HWND single = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 200, 22);
    HWND memo = AddEdit(11, ES_MULTILINE, 10, 40, 200, 60);
    HWND notes = AddEdit(12, ES_MULTILINE | ES_WANTRETURN, 10, 110, 200, 60);
    // The three edits get the same keys. Return becomes a line break only with ES_WANTRETURN, and
    // neither Tab nor Escape leaves a character in the text.
    for (HWND edit : {single, memo, notes}) {
        Focus(edit);
        Type(u8"a");
        Key(VK_RETURN);
        Key(VK_TAB);
        Key(VK_ESCAPE);
        Type(u8"b");
    }
    EXPECT_EQ(Text(single), "ab");
    EXPECT_EQ(Text(memo), "ab");
    EXPECT_EQ(Text(notes), "a\r\nb");
    EXPECT_EQ(Send(notes, EM_GETLINECOUNT), 2);
    const LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    EXPECT_EQ(Send(single, WM_GETDLGCODE), base);
    // The code for all keys goes with ES_MULTILINE alone, as memo answers it without
    // ES_WANTRETURN.
    EXPECT_EQ(Send(memo, WM_GETDLGCODE), base | DLGC_WANTALLKEYS);
    EXPECT_EQ(Send(notes, WM_GETDLGCODE), base | DLGC_WANTALLKEYS);
}

// A character Shift-JIS lacks is refused where it stands, with a beep and a word
// to the parent; the rest of the same typing goes in. A balloon says why, for as
// long as the parent's text needs reading, and goes with the focus.
TEST_F(EditTest, RefusesACharacterShiftJisCannotHoldAndCanSayWhy) {
    HWND single = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 200, 22);
    HWND multi = AddEdit(11, ES_MULTILINE, 10, 40, 200, 60);
    HWND readOnly = AddEdit(12, ES_AUTOHSCROLL | ES_READONLY, 10, 110, 200, 22);
    // Drops earlier beeps, so that the counts below belong to the typing.
    platform::headless::TakeBeeps();
    for (HWND edit : {single, multi}) {
        Focus(edit);
        g_log.Take();
        Type(u8"寿司🍣とCafé①");
        EXPECT_EQ(Text(edit), "寿司とCaf①");
        // Two characters are refused, the sushi emoji and é. The emoji takes two UTF-16 units but
        // must count as one refusal, so there are two beeps and two notifications. The circled
        // digit has a place in the Windows form of Shift-JIS and goes in.
        EXPECT_EQ(platform::headless::TakeBeeps(), (std::vector<UINT>{0, 0}));
        std::vector<std::string> refused;
        for (const auto& l : g_log.Take())
            if (l.find("REFUSEDCHAR") != std::string::npos) refused.push_back(l);
        const std::string line = std::to_string(GetDlgCtrlID(edit)) + " REFUSEDCHAR";
        EXPECT_EQ(refused, (std::vector<std::string>{line, line}));
    }
    Focus(readOnly);
    Type(u8"é");
    // A read-only edit would not take any character, so nothing is refused and there is no beep.
    EXPECT_EQ(platform::headless::TakeBeeps(), std::vector<UINT>{});
    // UNICODE_NOCHAR types nothing. It asks whether the window handles WM_UNICHAR, and TRUE means
    // yes.
    EXPECT_EQ(Send(single, WM_UNICHAR, UNICODE_NOCHAR), TRUE);

    Focus(single);
    const EDITBALLOONTIP tip{sizeof tip, nullptr, "保存できない文字です", TTI_NONE};
    EXPECT_EQ(Send(single, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip)), TRUE);
    HWND balloon = FindWindow(TOOLTIPS_CLASS, nullptr);
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(IsWindowVisible(balloon));
    char text[80] = {};
    // A tooltip finds its tool by hwnd and uId together, and here both are the edit's own handle.
    // The text is copied to lpszText, so that must point to a buffer before the message is sent.
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = single;
    ti.uId = reinterpret_cast<UINT_PTR>(single);
    ti.lpszText = text;
    Send(balloon, TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(text, "保存できない文字です");
    RECT edit, shown;
    GetWindowRect(single, &edit);
    GetWindowRect(balloon, &shown);
    EXPECT_EQ(shown.top, edit.bottom + 2); // below the field, where it covers nothing typed
    Type(u8"x");                           // typing on leaves it to be read
    EXPECT_TRUE(IsWindowVisible(balloon));
    Focus(multi);
    EXPECT_FALSE(IsWindowVisible(balloon));
    Focus(single);
    // The tip is shown again after the focus hid it, and the checks below use the handle found
    // earlier, so they expect the same balloon window to be reused.
    Send(single, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
    // 4900 ms and then 200 more put the end of the display between 4.9 and 5.1 seconds for this
    // text.
    platform::headless::Advance(4900);
    Idle();
    EXPECT_TRUE(IsWindowVisible(balloon));
    platform::headless::Advance(200);
    Idle();
    EXPECT_FALSE(IsWindowVisible(balloon));
}

// ---------------------------------------------------------------------------
// Notifications and focus

TEST_F(EditTest, NotifiesFocusAndChangesToTheParent) {
    HWND first = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 200, 22);
    HWND second = AddEdit(11, ES_AUTOHSCROLL, 10, 40, 200, 22);
    g_log.Take();
    ClickAlone(first, 5, 5);
    auto has = [](const std::vector<std::string>& log, const char* line) { return Contains(log, line); };
    auto log = g_log.Take();
    EXPECT_TRUE(has(log, "10 SETFOCUS"));
    Type(u8"ソ");
    log = g_log.Take();
    std::vector<std::string> commands;
    // rfind with position 0 matches only at the start of the line. That picks the notifications of
    // control 10, since colour lines start with a word and the space shuts out ids such as 100.
    for (const auto& l : log) {
        if (l.rfind("10 ", 0) == 0) commands.push_back(l);
    }
    // One double-byte character gives one pair of notifications, not a pair for each byte, and
    // UPDATE comes before CHANGE.
    EXPECT_EQ(commands, (std::vector<std::string>{"10 UPDATE", "10 CHANGE"}));

    ClickAlone(second, 5, 5);
    commands.clear();
    for (const auto& l : g_log.Take()) {
        // Colour requests depend on when the controls paint, so they are left out before the exact
        // order is compared.
        if (l.find("COLOR") == std::string::npos) commands.push_back(l);
    }
    EXPECT_EQ(commands, (std::vector<std::string>{"10 KILLFOCUS", "11 SETFOCUS"}));

    SetText(second, "new");
    commands.clear();
    for (const auto& l : g_log.Take()) {
        if (l.find("COLOR") == std::string::npos) commands.push_back(l);
    }
    EXPECT_EQ(commands, (std::vector<std::string>{"11 UPDATE", "11 CHANGE"}));
    // Setting the text notifies the parent as typing does, but it clears the modified flag and
    // puts the caret at the start.
    EXPECT_EQ(Send(second, EM_GETMODIFY), FALSE);
    EXPECT_EQ(Sel(second), std::make_pair(0, 0));
}

TEST_F(EditTest, SelectionAndCaretShowOnlyWithTheFocus) {
    HWND edit = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 200, 22, "ソ表abc");
    HWND other = AddEdit(11, ES_AUTOHSCROLL, 10, 40, 200, 22);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // Counts the pixels of one colour in the edit's client area. All of them are read from a
    // single snapshot, so the count belongs to one state of the screen.
    auto countColour = [&](COLORREF colour) {
        const RECT r = ClientOnScreen(edit);
        const platform::Surface shot = platform::headless::Snapshot();
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) n += shot.Pixel(x, y) == platform::ToPixel(colour);
        }
        return n;
    };
    Focus(edit);
    SetSel(edit, 0, -1);
    Idle();
    EXPECT_GT(countColour(highlight), 50);
    Focus(other);
    EXPECT_EQ(countColour(highlight), 0);
    EXPECT_EQ(Sel(edit), std::make_pair(0, 7)); // kept, only not shown

    // The caret blinks on a 530 ms timer while the edit has the focus.
    SetText(other, "");
    const RECT r = ClientOnScreen(other);
    const int margin = LOWORD(static_cast<DWORD>(Send(other, EM_GETMARGINS)));
    // In an empty edit the caret stands at the left margin. Six pixels down is a row that the
    // caret covers.
    const int cx = r.left + margin, cy = r.top + 6;
    EXPECT_EQ(platform::headless::Pixel(cx, cy), 0x000000u);
    platform::headless::Advance(530);
    Idle();
    EXPECT_EQ(platform::headless::Pixel(cx, cy), 0xFFFFFFu);
    platform::headless::Advance(530);
    Idle();
    EXPECT_EQ(platform::headless::Pixel(cx, cy), 0x000000u);
    // The focus leaves while the caret is in its visible phase, so the white pixel comes from the
    // lost focus and not from the blinking.
    Focus(edit);
    EXPECT_EQ(platform::headless::Pixel(cx, cy), 0xFFFFFFu);
}

// ---------------------------------------------------------------------------
// Looks

// The leftmost and rightmost columns of a client area with a pixel other than the background.
std::pair<int, int> InkColumns(const platform::Surface& shot, const RECT& r, std::uint32_t background) {
    // Both stay at -1 when the area holds only background. The first column with ink sets left,
    // and each later one moves right along.
    int left = -1, right = -1;
    for (int x = r.left; x < r.right; ++x) {
        for (int y = r.top; y < r.bottom; ++y) {
            if (shot.Pixel(x, y) != background) {
                if (left < 0) left = x;
                right = x;
                // Leaves only the loop over the rows, since one pixel is enough for a column to
                // count.
                break;
            }
        }
    }
    return {left, right};
}

TEST_F(EditTest, AlignedTextStartsAndEndsAtTheMargins) {
    HWND left = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 150, 22, "1,234");
    HWND right = AddEdit(11, ES_RIGHT | ES_AUTOHSCROLL, 10, 40, 150, 22, "1,234");
    HWND centre = AddEdit(12, ES_CENTER, 10, 70, 150, 22, "1,234");
    const DWORD margins = static_cast<DWORD>(Send(right, EM_GETMARGINS));
    const int marginLeft = LOWORD(margins), marginRight = HIWORD(margins);
    EXPECT_GE(marginLeft, 1);
    const std::uint32_t white = 0xFFFFFF;
    const RECT rl = ClientOnScreen(left), rr = ClientOnScreen(right), rc = ClientOnScreen(centre);
    const platform::Surface shot = platform::headless::Snapshot();
    const auto [l0, l1] = InkColumns(shot, rl, white);
    const auto [r0, r1] = InkColumns(shot, rr, white);
    const auto [c0, c1] = InkColumns(shot, rc, white);
    ASSERT_GE(l0, 0);
    EXPECT_GE(l0, rl.left + marginLeft);
    // The first glyph may have a little blank space of its own before its ink, so up to two pixels
    // beyond the margin are accepted.
    EXPECT_LE(l0, rl.left + marginLeft + 2);
    // The right-aligned text ends at the right edge less the margin.
    EXPECT_LE(r1, rr.right - 1 - marginRight);
    EXPECT_GE(r1, rr.right - 1 - marginRight - 2);
    // The same ink, but for a last glyph's overhang, which the right margin clips.
    EXPECT_LE(r1 - r0, l1 - l0);
    EXPECT_GE(r1 - r0, l1 - l0 - 1);
    // Centred text has equal space on both sides apart from the difference between the margins.
    // The tolerance takes up rounding and the blank sides of the glyphs.
    EXPECT_NEAR((c0 - rc.left) - (rc.right - 1 - c1), (marginLeft - marginRight), 3);
    // PosFromChar gives where a character starts, which may lie left of its ink. The same first
    // character has the same distance in both edits: with ink at 3 and a start of 2 on the left,
    // ink at 100 on the right means a start of 99.
    EXPECT_EQ(PosFromChar(right, 0).x, r0 - rr.left - (l0 - rl.left - PosFromChar(left, 0).x));

    // The caret of an empty right-aligned edit stands at the right margin.
    SetText(right, "");
    Focus(right);
    EXPECT_EQ(platform::headless::Pixel(rr.right - marginRight, rr.top + 6), 0x000000u);
}

TEST_F(EditTest, ReadOnlyAndDisabledEditsAskForStaticColours) {
    HWND editable = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 200, 22, "abc");
    HWND readOnly = AddEdit(11, ES_AUTOHSCROLL | ES_READONLY, 10, 40, 200, 22, "abc");
    HWND disabled = AddEdit(12, ES_AUTOHSCROLL | WS_DISABLED, 10, 70, 200, 22, "abc");
    auto log = g_log.Take();
    EXPECT_TRUE(Contains(log, "EDITCOLOR 10"));
    EXPECT_TRUE(Contains(log, "STATICCOLOR 11"));
    EXPECT_TRUE(Contains(log, "STATICCOLOR 12"));
    EXPECT_FALSE(Contains(log, "EDITCOLOR 11"));
    EXPECT_FALSE(Contains(log, "EDITCOLOR 12"));
    // The parent's default answers: the window colour, the face colour.
    EXPECT_EQ(platform::headless::Pixel(ClientOnScreen(editable).right - 3, ClientOnScreen(editable).top + 3),
              0xFFFFFFu);
    const RECT ro = ClientOnScreen(readOnly);
    EXPECT_EQ(platform::headless::Pixel(ro.right - 3, ro.top + 3), platform::ToPixel(RGB(212, 208, 200)));
    // Disabled text is grey: nothing is darker than the grey text colour, and the
    // strokes come near it (their edges blend with the face colour).
    const RECT rd = ClientOnScreen(disabled);
    const platform::Surface shot = platform::headless::Snapshot();
    // Adds the three channels, so the result runs from 0 for black to 765 for white, the value the
    // search for the darkest pixel starts from.
    auto brightness = [](std::uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
    const int grey = static_cast<int>(brightness(platform::ToPixel(GetSysColor(COLOR_GRAYTEXT))));
    int darkest = 3 * 255;
    for (int y = rd.top; y < rd.bottom; ++y) {
        for (int x = rd.left; x < rd.right; ++x)
            darkest = std::min(darkest, static_cast<int>(brightness(shot.Pixel(x, y))));
    }
    EXPECT_GE(darkest, grey);
    // Allows 20 for each channel above the grey, as thin strokes may not reach the full text
    // colour.
    EXPECT_LE(darkest, grey + 3 * 20);

    // A read-only edit takes no typing, cutting or pasting, but copies.
    ClickAlone(readOnly, 40, 5);
    Type(u8"x");
    Key(VK_BACK);
    KeyWith(VK_CONTROL, 'A');
    KeyWith(VK_CONTROL, 'X');
    EXPECT_EQ(Text(readOnly), "abc");
    // Ctrl+X on a read-only edit must not copy either, so the clipboard is still as SetUp left it.
    EXPECT_EQ(platform::GetClipboardText(), "");
    KeyWith(VK_CONTROL, 'C');
    EXPECT_EQ(platform::GetClipboardText(), "abc");
    KeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(Text(readOnly), "abc");

    EXPECT_EQ(Send(readOnly, EM_SETREADONLY, FALSE), TRUE);
    Idle();
    EXPECT_TRUE(Contains(g_log.Take(), "EDITCOLOR 11"));
    // Everything is still selected from Ctrl+A. End collapses the selection first, or the d would
    // replace "abc" and not follow it.
    Key(VK_END);
    Type(u8"d");
    EXPECT_EQ(Text(readOnly), "abcd");
}

TEST_F(EditTest, SingleLineWithoutAutoScrollStopsWhenFull) {
    HWND fixed = AddEdit(10, 0, 10, 10, 60, 22);
    HWND scrolling = AddEdit(11, ES_AUTOHSCROLL, 10, 40, 60, 22);
    for (HWND edit : {fixed, scrolling}) {
        Focus(edit);
        g_log.Take();
        Type(u8"ソソソソソソソソソソソソソソソソソソソソ");
        // Only the edit without ES_AUTOHSCROLL reports that it is full. The other one scrolls and
        // takes all 20 characters, 40 bytes.
        EXPECT_EQ(Contains(g_log.Take(), std::to_string(GetDlgCtrlID(edit)) + " MAXTEXT"), edit == fixed);
    }
    const std::string fixedText = Text(fixed);
    EXPECT_LT(fixedText.size(), 40u);
    EXPECT_GT(fixedText.size(), 4u);
    // An even length shows that the text stopped between characters and not after a lead byte.
    EXPECT_EQ(fixedText.size() % 2, 0u);
    EXPECT_EQ(Text(scrolling).size(), 40u);
    // The scrolled edit keeps its caret, at the end, inside the client area.
    RECT client;
    GetClientRect(scrolling, &client);
    // Offset 38 is the start of the last two-byte character. It has to be in view, while the start
    // of the text has moved out to the left.
    const POINT last = PosFromChar(scrolling, 38);
    EXPECT_GT(last.x, 0);
    EXPECT_LT(last.x, client.right);
    EXPECT_LT(PosFromChar(scrolling, 0).x, 0);
}

// ---------------------------------------------------------------------------
// Multi-line

TEST_F(EditTest, MultiLineReadOnlyEditWrapsItsText) {
    const char* text = "今日はお給料の日です。ガソリン代と電話代を払いました。 Rent and phone paid today.";
    HWND memo = AddEdit(10, ES_MULTILINE | ES_READONLY, 10, 10, 150, 80, text);
    const int lines = static_cast<int>(Send(memo, EM_GETLINECOUNT));
    EXPECT_GE(lines, 3);
    RECT format;
    Send(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    // A separate device context with the GUI font measures each line independently of the
    // control's own wrapping.
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    std::string joined;
    for (int i = 0; i < lines; ++i) {
        const int start = static_cast<int>(Send(memo, EM_LINEINDEX, static_cast<WPARAM>(i)));
        const int length = static_cast<int>(Send(memo, EM_LINELENGTH, static_cast<WPARAM>(start)));
        char buffer[256] = {};
        const WORD size = sizeof buffer;
        // EM_GETLINE takes the size of the buffer from its first word and adds no terminator, so
        // the line is built from the returned length.
        std::memcpy(buffer, &size, sizeof size);
        ASSERT_EQ(Send(memo, EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer)), length);
        std::string line(buffer, static_cast<size_t>(length));
        // Each line must start exactly where the lines before it end, so no byte is lost or
        // repeated at a wrap.
        EXPECT_EQ(static_cast<int>(joined.size()), start);
        joined += line;
        while (!line.empty() && line.back() == ' ') line.pop_back(); // spaces may hang past the edge
        SIZE extent;
        GetTextExtentPoint32(dc, line.data(), static_cast<int>(line.size()), &extent);
        EXPECT_LE(extent.cx, format.right - format.left) << "line " << i;
        EXPECT_GT(length, 0);
    }
    DeleteDC(dc);
    EXPECT_EQ(joined, text);
    // An English word is never broken while it fits a line.
    const size_t english = joined.find("Rent");
    for (int i = 1; i < lines; ++i) {
        const auto start = static_cast<size_t>(Send(memo, EM_LINEINDEX, static_cast<WPARAM>(i)));
        // Japanese text may wrap between its characters, so only breaks after the start of the
        // English part are checked. A line that starts with "Rent" itself is fine. Letters on both
        // sides of a break would mean a split word.
        if (start <= english) continue;
        const char before = joined[start - 1], after = joined[start];
        EXPECT_FALSE(std::isalpha(static_cast<unsigned char>(before)) &&
                     std::isalpha(static_cast<unsigned char>(after)))
            << "broken at " << start;
    }
    // Line breaks are CR LF; the caret moves over them as one.
    SetText(memo, "one\r\n\r\ntwo");
    EXPECT_EQ(Send(memo, EM_GETLINECOUNT), 3);
    EXPECT_EQ(Send(memo, EM_LINEINDEX, 2), 7);
    EXPECT_EQ(Send(memo, EM_LINEFROMCHAR, 8), 2);
    EXPECT_EQ(Send(memo, EM_LINELENGTH, 5), 0);
    Focus(memo);
    SetSel(memo, 3, 3);
    Key(VK_RIGHT);
    EXPECT_EQ(Sel(memo), std::make_pair(5, 5));
    Key(VK_DOWN);
    EXPECT_EQ(Sel(memo), std::make_pair(7, 7));
    SetSel(memo, 4, 4); // between CR and LF
    EXPECT_EQ(Sel(memo), std::make_pair(3, 3));
}

TEST_F(EditTest, MultiLineScrollsToKeepTheCaretVisible) {
    HWND notes = AddEdit(10, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 10, 10, 150, 40);
    Focus(notes);
    for (int i = 0; i < 6; ++i) {
        Type(u8"行");
        Key(VK_RETURN);
    }
    // Six returns leave six lines of text and an empty seventh, which holds the caret.
    EXPECT_EQ(Send(notes, EM_GETLINECOUNT), 7);
    EXPECT_GT(Send(notes, EM_GETFIRSTVISIBLELINE), 0);
    RECT client;
    GetClientRect(notes, &client);
    const POINT caretLine = PosFromChar(notes, static_cast<int>(Send(notes, EM_LINEINDEX, 5)));
    EXPECT_GE(caretLine.y, 0);
    EXPECT_LT(caretLine.y, client.bottom);
    KeyWith(VK_CONTROL, VK_HOME);
    EXPECT_EQ(Send(notes, EM_GETFIRSTVISIBLELINE), 0);
    EXPECT_EQ(Sel(notes), std::make_pair(0, 0));
}

TEST_F(EditTest, DoubleClickSelectsAWord) {
    HWND edit = AddEdit(10, ES_AUTOHSCROLL, 10, 10, 200, 22, "abc def おこづかい");
    const POINT p = PosFromChar(edit, 5);
    const POINT s = At(edit, p.x, 8);
    platform::headless::DoubleClick(s.x, s.y);
    Idle();
    // Offset 5 is the e of def. The word runs from 4 to 7, without the space after it.
    EXPECT_EQ(Sel(edit), std::make_pair(4, 7));
    const POINT k = PosFromChar(edit, 12);
    const POINT ks = At(edit, k.x + 2, 8);
    // Lets the clock run on, so that the next double click is not joined to the one before it.
    platform::headless::Advance(1000);
    platform::headless::DoubleClick(ks.x, ks.y);
    Idle();
    // Offset 12 is the third of five double-byte characters that start at 8, so the word ends at 8
    // + 10 = 18.
    EXPECT_EQ(Sel(edit), std::make_pair(8, 18));
}

// ---------------------------------------------------------------------------
// The clipboard on its own

std::vector<std::string> g_heard;
// The list has no lock. The test joins each thread it starts before it reads the list.
void Heard(const std::string& text) {
    g_heard.push_back(text);
}

TEST_F(EditTest, ClipboardOwnsItsDataAndTellsTheListener) {
    g_heard.clear();
    platform::SetClipboardListener(Heard);
    HGLOBAL refused = GlobalAlloc(GMEM_MOVEABLE, 4);
    EXPECT_EQ(SetClipboardData(CF_TEXT, refused), nullptr); // not open
    // A refused handle still belongs to the caller, so freeing it works, and GlobalFree returns
    // null on success.
    EXPECT_EQ(GlobalFree(refused), nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Another thread cannot open it meanwhile.
    BOOL otherOpened = TRUE;
    // The thread is joined at once, so its result is there to read. The flag starts as TRUE, so
    // the check passes only if the call really returned FALSE.
    std::thread([&] { otherOpened = OpenClipboard(nullptr); }).join();
    EXPECT_FALSE(otherOpened);
    EXPECT_TRUE(EmptyClipboard());
    // Five bytes hold two double-byte characters and the terminator.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 5);
    EXPECT_EQ(GlobalSize(memory), 5u);
    auto* bytes = static_cast<char*>(GlobalLock(memory));
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, "ソ表", 5);
    // GlobalUnlock returns FALSE when the lock count drops to zero, so this is the expected result
    // and not an error.
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_EQ(SetClipboardData(CF_TEXT, memory), memory);
    // GlobalFree returns the handle itself when it fails. Once the clipboard has accepted the
    // memory, the caller can no longer free it.
    EXPECT_EQ(GlobalFree(memory), memory); // the clipboard's now
    EXPECT_TRUE(g_heard.empty());          // told when closed
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(g_heard, std::vector<std::string>{"ソ表"});
    EXPECT_EQ(platform::GetClipboardText(), "ソ表");
    EXPECT_FALSE(CloseClipboard());

    // The same text again is no change; another text is.
    platform::SetClipboardText("ソ表");
    platform::SetClipboardText("abc");
    EXPECT_EQ(g_heard, (std::vector<std::string>{"ソ表", "abc"}));

    // Data read by one thread stays readable while another replaces the text.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE held = GetClipboardData(CF_TEXT);
    // The text is replaced while this thread still has the clipboard open. The handle it already
    // got must keep the old text until the close.
    std::thread([] { platform::SetClipboardText("replaced"); }).join();
    ASSERT_NE(GlobalLock(held), nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(held)), "abc");
    GlobalUnlock(held);
    // The data was locked twice above, once for each check, so it is unlocked twice.
    GlobalUnlock(held);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GlobalLock(held), nullptr); // freed with the close
    EXPECT_EQ(platform::GetClipboardText(), "replaced");
    EXPECT_EQ(g_heard.back(), "replaced");
    // An address that GlobalAlloc did not return must be refused and handed back unchanged.
    EXPECT_EQ(GlobalFree(reinterpret_cast<HGLOBAL>(&g_heard)), reinterpret_cast<HGLOBAL>(&g_heard));
    // The listener is global and would go on adding to the list after this test.
    platform::SetClipboardListener(nullptr);
}

// ---------------------------------------------------------------------------
// The showcase

TEST_F(EditTest, ShowcaseLooksLikeClassicWindows) {
    platform::headless::Start(430, 360);
    ui.Run([&] { MoveWindow(parent, 20, 20, 390, 310, TRUE); });
    const int labelX = 10, editX = 120, w = 200, h = 21;
    const char* labels[] = {"空", "日本語", "選択とフォーカス", "右寄せ", "読み取り専用", "無効", "複数行"};
    // On the window's thread, which may be painting the labels already.
    ui.Run([&] {
        // Adding to the vector may move its elements, which must not happen while WM_PAINT goes
        // through them. The labels are at 14, 44 and so on, four pixels below the tops of the
        // edits at 10, 40 and so on, so each label lines up with its edit.
        for (int i = 0; i < 7; ++i) g_labels.push_back({POINT{labelX, 14 + i * 30}, labels[i]});
    });
    AddEdit(1, ES_AUTOHSCROLL, editX, 10, w, h);
    AddEdit(2, ES_AUTOHSCROLL, editX, 40, w, h, "おこづかい帳 ソ表 ガソリン");
    HWND selected = AddEdit(3, ES_AUTOHSCROLL, editX, 70, w, h, "お給料 250,000円");
    AddEdit(4, ES_RIGHT | ES_AUTOHSCROLL, editX, 100, w, h, "1,234,567");
    AddEdit(5, ES_AUTOHSCROLL | ES_READONLY, editX, 130, w, h, "読み取り専用のテキスト");
    AddEdit(6, ES_AUTOHSCROLL | WS_DISABLED, editX, 160, w, h, "無効なテキスト");
    AddEdit(7, ES_MULTILINE | ES_AUTOVSCROLL, editX, 190, w, 70,
            "複数行のエディットは幅で折り返します。 Long lines wrap at the client width, word by word.");
    Focus(selected);
    // Offsets 4 to 11 take in 料, the space and "250,", so the picture shows a selection over both
    // double-byte and single-byte characters.
    SetSel(selected, 4, 11);
    // The labels are painted by the parent and not by controls of their own, so it is made to
    // paint once more before the picture is saved.
    ui.Run([&] { InvalidateRect(parent, nullptr, TRUE); });
    Idle();
    ASSERT_TRUE(platform::headless::SaveDesktopPng(BuildDir() + "/controls_edit.png"));
    // The sunken client edge: dark grey outside, the window colour inside.
    const RECT r = ClientOnScreen(selected);
    // The sunken edge is two pixels wide and lies outside the client area, so its columns are at
    // -2 and -1 from the client's left side.
    EXPECT_EQ(platform::headless::Pixel(r.left - 2, r.top + 5), platform::ToPixel(RGB(128, 128, 128)));
    EXPECT_EQ(platform::headless::Pixel(r.left - 1, r.top + 5), platform::ToPixel(RGB(64, 64, 64)));
    EXPECT_EQ(platform::headless::Pixel(r.right - 2, r.top + 2), 0xFFFFFFu);
}

} // namespace
