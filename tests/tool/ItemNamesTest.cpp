// The item names dialog, brought up by the host and filled in as a user does.
#include "book/MonthBookFile.h"
#include "contract/ToolHost.h"
#include "platform/graphics/DeviceContext.h"
#include "tests/support/BookBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/tool/BookCommandsFixture.h"
#include "view/LedgerPainter.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Names = std::vector<std::string>;

Names DefaultNames() {
    return Names(std::begin(DEFAULT_ITEM_NAMES), std::end(DEFAULT_ITEM_NAMES));
}

Names NamesOf(const MonthBook& book) {
    return Names(std::begin(book.m_szItemNames), std::end(book.m_szItemNames));
}

class ItemNames : public BookCommands {
protected:
    // A whole-month book with the given names.
    void WriteNamedBook(int year, int month, const Names& names) {
        BookBuilder book = BookBuilder::WholeMonth(year, month);
        for (int n = 0; n < BOOK_ITEM_COUNT; ++n) book.Name(n, names[n].c_str());
        ASSERT_EQ(book.Write(host, year, month), BookSaveResult::Written);
    }
    // The March 2010 book with the given names, opened.
    void OpenMarch(const Names& names = DefaultNames()) {
        host.SetToday(2010, 3, 3);
        WriteNamedBook(2010, 3, names);
        OpenTool();
    }
    // The host asks for the dialog; once it is up it is the active window.
    HWND OpenDialog() {
        ::PostMessage(window, WM_EDIT_ITEMNAMES, 0, 0);
        HWND dialog = Active();
        EXPECT_NE(dialog, window);
        EXPECT_EQ(TextOf(dialog), "おこづかい帳設定");
        return dialog;
    }
    static Names EditTexts(HWND dialog) {
        Names texts;
        for (int n = 0; n < BOOK_ITEM_COUNT; ++n)
            texts.push_back(TextOf(::GetDlgItem(dialog, ItemNameEditId(n))));
        return texts;
    }
    Names NamesInMemory() {
        return Read<Names>([&] { return NamesOf(tool->m_book); });
    }
    Names NamesInFile(int year, int month) {
        MonthBook book;
        book.m_layout = {BOOK_ITEM_COUNT, 7};
        EXPECT_EQ(ReadMonthBook(book, host, year, month), BOOK_LOADED);
        return NamesOf(book);
    }
    // The pixels of the heading cell of item row r in the last picture.
    std::vector<std::uint32_t> HeadingPixels(int r) const {
        std::vector<std::uint32_t> pixels;
        const int top = GRID_HEADER_HEIGHT + GRID_ROW_PITCH * r;
        for (int y = top + 1; y < top + GRID_ROW_PITCH; ++y)
            for (int x = 0; x < GRID_HEADING_WIDTH; ++x) pixels.push_back(GridPixel(x, y));
        return pixels;
    }
};

TEST_F(ItemNames, ARenamedItemShowsAtOnceAndReachesTheFileAtTheNextSave) {
    OpenMarch();
    Look();
    std::vector<std::vector<std::uint32_t>> before;
    for (int r = 0; r < BOOK_ITEM_COUNT; ++r) before.push_back(HeadingPixels(r));
    const std::string file = ReadWholeFile(host.BookFile(2010, 3));

    HWND dialog = OpenDialog();
    EXPECT_EQ(Modal(), 1);
    EXPECT_EQ(EditTexts(dialog), DefaultNames());
    SaveWindowPng(dialog, "dialog_item_names.png");
    // Moved off the tool window: the third heading must be repainted by the
    // command itself, not because the closing dialog uncovers it.
    ::SetWindowPos(dialog, nullptr, 900, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Idle();
    RECT toolRect{}, dialogRect{}, overlap{};
    ::GetWindowRect(window, &toolRect);
    ::GetWindowRect(dialog, &dialogRect);
    ASSERT_FALSE(::IntersectRect(&overlap, &dialogRect, &toolRect));

    Retype(dialog, ItemNameEditId(2), u8"旅行");
    ClickControl(dialog, IDOK);
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_EQ(Modal(), 0);
    Names renamed = DefaultNames();
    renamed[2] = "旅行";
    EXPECT_EQ(NamesInMemory(), renamed);
    Look();
    for (int r = 0; r < BOOK_ITEM_COUNT; ++r) {
        if (r == 2) {
            EXPECT_NE(HeadingPixels(r), before[r]);
        } else {
            EXPECT_EQ(HeadingPixels(r), before[r]) << r;
        }
    }
    SavePng("ledger_item_renamed.png");

    EXPECT_EQ(ReadWholeFile(host.BookFile(2010, 3)), file); // not written by the command
    CloseTool();
    EXPECT_EQ(NamesInFile(2010, 3), renamed);
}

// The notice below the names wraps as Japanese text wraps: four lines, none of them
// begun by a comma or by the full stop alone. The notice's pixels are the lines drawn
// one under the other in its font.
TEST_F(ItemNames, TheNoticeWrapsIntoItsFourLines) {
    OpenMarch();
    HWND dialog = OpenDialog();
    HWND notice = nullptr;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (TextOf(child).rfind("アイテム文字列は", 0) == 0) notice = child;
    }
    ASSERT_NE(notice, nullptr);
    const std::vector<std::string> lines = {
        "アイテム文字列は、月毎に設定するこ",
        "とが出来ますが、各アイテムの意味が",
        "大幅に変わってしまうような変更はし",
        "ない事をお薦めします。",
    };
    std::string whole;
    for (const std::string& line : lines) whole += line;
    EXPECT_TRUE(whole == TextOf(notice));

    RECT r{};
    ::GetWindowRect(notice, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    const platform::Surface desktop = platform::headless::Snapshot();
    const std::uint32_t paper = desktop.Pixel(r.right - 1, r.bottom - 1); // below the last line
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessage(notice, WM_GETFONT, 0, 0)));
    platform::Surface& drawn = *platform::SurfaceOfDC(dc);
    drawn.Fill(drawn.Bounds(), paper);
    ::SetBkMode(dc, TRANSPARENT);
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ::TextOut(dc, 0, static_cast<int>(i) * tm.tmHeight, lines[i].c_str(),
                  static_cast<int>(lines[i].size()));
    }
    int inked = 0, differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool shown = desktop.Pixel(r.left + x, r.top + y) != paper;
            inked += shown;
            differing += shown != (drawn.Pixel(x, y) != paper);
        }
    }
    EXPECT_GT(inked, 500);
    EXPECT_EQ(differing, 0);
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    Answer(IDCANCEL);
}

struct EditCase {
    int item;
    const char8_t* typed;
    const char* shown;  // the edit's text: the edits take any length
    const char* stored; // the book's name after OK
};

// Each edit of one dialog: what the user leaves in it decides the item's new name.
TEST_F(ItemNames, WhatIsLeftInAnEditBecomesTheName) {
    const EditCase cases[] = {
        {0, u8"", "", "お給料"}, // cleared: the old name stays
        {1, u8"0123456789012345678901234567890123456789", "0123456789012345678901234567890123456789",
         "0123456789012345678901234567890"},
        // Forty bytes of two-byte characters: byte 31 would be the first half of "た".
        {2, u8"あいうえおかきくけこさしすせそたちつてと", "あいうえおかきくけこさしすせそたちつてと",
         "あいうえおかきくけこさしすせそ"},
        // One byte ahead of them: the first 31 bytes end on a whole character.
        {3, u8"aあいうえおかきくけこさしすせそたちつてb", "aあいうえおかきくけこさしすせそたちつてb",
         "aあいうえおかきくけこさしすせそ"},
        // Second bytes 0x5C pass through the settings and the file as they are.
        {4, u8"ソ表", "ソ表", "ソ表"},
        {5, u8"ｶﾞｿﾘﾝ代", "ｶﾞｿﾘﾝ代", "ｶﾞｿﾘﾝ代"},
        // What Shift-JIS cannot hold is refused as it is typed; the rest stays.
        {15, u8"寿司🍣とCafé①", "寿司とCaf①", "寿司とCaf①"},
    };
    OpenMarch();
    HWND dialog = OpenDialog();
    Names expected = DefaultNames();
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.item);
        Retype(dialog, ItemNameEditId(c.item), c.typed);
        EXPECT_EQ(TextOf(::GetDlgItem(dialog, ItemNameEditId(c.item))), c.shown);
        expected[c.item] = c.stored;
    }
    ClickControl(dialog, IDOK);
    EXPECT_EQ(NamesInMemory(), expected);
    CloseTool();
    EXPECT_EQ(NamesInFile(2010, 3), expected);
}

TEST_F(ItemNames, AnEditBeepsAtACharacterShiftJisCannotHoldAndSaysWhy) {
    OpenMarch();
    HWND dialog = OpenDialog();
    const HWND edit = ::GetDlgItem(dialog, ItemNameEditId(15));
    platform::headless::TakeBeeps();
    Retype(dialog, ItemNameEditId(15), u8"カフェé");
    EXPECT_EQ(TextOf(edit), "カフェ");
    EXPECT_EQ(platform::headless::TakeBeeps().size(), 1u);
    EXPECT_EQ(BalloonOf(edit), "Shift-JISで保存できない文字は入力できません");
    ClickControl(dialog, ItemNameEditId(0)); // the balloon goes with the focus
    EXPECT_EQ(BalloonOf(edit), "");
    ClickControl(dialog, IDCANCEL);
}

TEST_F(ItemNames, ResetBringsBackTheOpeningNamesAndCancelKeepsTheBook) {
    Names names = DefaultNames();
    names[2] = "旅行";
    OpenMarch(names);
    const std::string file = ReadWholeFile(host.BookFile(2010, 3));

    HWND dialog = OpenDialog();
    EXPECT_EQ(EditTexts(dialog), names);
    Retype(dialog, ItemNameEditId(2), u8"本");
    Retype(dialog, ItemNameEditId(9), u8"");
    ClickControl(dialog, IDC_ITEMNAMES_RESET);
    EXPECT_TRUE(::IsWindow(dialog));
    EXPECT_EQ(Modal(), 1);
    EXPECT_EQ(EditTexts(dialog), names); // "旅行" as it opened, not the built-in "貯金"
    ClickControl(dialog, IDOK);
    EXPECT_EQ(NamesInMemory(), names);

    dialog = OpenDialog();
    Retype(dialog, ItemNameEditId(0), u8"給与");
    Retype(dialog, ItemNameEditId(15), u8"雑費");
    ClickControl(dialog, IDCANCEL);
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(NamesInMemory(), names);
    // The next run opens on the book's names again, not on what was cancelled.
    dialog = OpenDialog();
    EXPECT_EQ(EditTexts(dialog), names);
    ClickControl(dialog, IDCANCEL);

    CloseTool();
    EXPECT_EQ(ReadWholeFile(host.BookFile(2010, 3)), file);
}

struct EmptyNameCase {
    const char8_t* typed; // nullptr: the edit is left as it opened
    const char* stored;
};

TEST_F(ItemNames, AnEmptyNameOpensAsTheBuiltInDefault) {
    const EmptyNameCase cases[] = {
        {nullptr, DEFAULT_ITEM_NAMES[4]}, // OK takes the default that the edit shows
        {u8"", ""},                       // cleared again: the book keeps its empty name
    };
    for (const EmptyNameCase& c : cases) {
        SCOPED_TRACE(c.stored);
        Names names = DefaultNames();
        names[0] = "給与";
        names[4] = "";
        OpenMarch(names);
        ASSERT_EQ(NamesInMemory(), names);
        HWND dialog = OpenDialog();
        Names shown = names;
        shown[4] = DEFAULT_ITEM_NAMES[4];
        EXPECT_EQ(EditTexts(dialog), shown);
        if (c.typed) Retype(dialog, ItemNameEditId(4), c.typed);
        ClickControl(dialog, IDOK);
        Names stored = names;
        stored[4] = c.stored;
        EXPECT_EQ(NamesInMemory(), stored);
        CloseTool();
    }
}

// March renamed, then the tool opened again in April: the settings still hold
// March's names, and April's book must not take them.
TEST_F(ItemNames, OneMonthsNamesStayInItsOwnBook) {
    Names april = DefaultNames();
    april[7] = "電車";
    WriteNamedBook(2010, 4, april);
    const std::string aprilFile = ReadWholeFile(host.BookFile(2010, 4));
    OpenMarch();
    HWND dialog = OpenDialog();
    Retype(dialog, ItemNameEditId(2), u8"旅行");
    ClickControl(dialog, IDOK);
    CloseTool();
    Names march = DefaultNames();
    march[2] = "旅行";
    EXPECT_EQ(NamesInFile(2010, 3), march);
    ASSERT_EQ(host.Setting(TOOL_ID, "Item3"), "旅行");

    host.SetToday(2010, 4, 5);
    OpenTool();
    ASSERT_EQ(Label(), "2010年 4月");
    EXPECT_EQ(NamesInMemory(), april);
    // The dialog opens on April's names, not on those that March left in the settings.
    dialog = OpenDialog();
    EXPECT_EQ(EditTexts(dialog), april);
    ClickControl(dialog, IDOK);
    EXPECT_EQ(NamesInMemory(), april);
    CloseTool();
    EXPECT_EQ(ReadWholeFile(host.BookFile(2010, 4)), aprilFile);
    EXPECT_EQ(NamesInFile(2010, 3), march);
}

// The repaint after OK must come from the command. Here the book's names change
// behind an open dialog and the dialog is cancelled: nothing asked for a repaint,
// so the old heading must stay on the screen. Where closing the dialog repaints
// the tool window by itself, the heading check above cannot see a missing one.
TEST_F(ItemNames, ClosingTheDialogAloneRepaintsNoHeading) {
    OpenMarch();
    Look();
    const std::vector<std::uint32_t> before = HeadingPixels(2);
    HWND dialog = OpenDialog();
    ::SetWindowPos(dialog, nullptr, 900, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Idle();
    OnToolThread([&] { std::strcpy(tool->m_book.m_szItemNames[2], "旅行"); });
    ClickControl(dialog, IDCANCEL);
    Look();
    EXPECT_EQ(HeadingPixels(2), before);
}

// The dialog is modal to the tool window: when it ends, the tool window is
// active again and takes the keys.
TEST_F(ItemNames, TheToolWindowIsActiveAgainAfterTheDialog) {
    OpenMarch();
    for (int button : {IDOK, IDCANCEL}) {
        HWND dialog = OpenDialog();
        EXPECT_FALSE(::IsWindowEnabled(window));
        ClickControl(dialog, button);
        EXPECT_FALSE(::IsWindow(dialog));
        EXPECT_TRUE(::IsWindowEnabled(window));
        EXPECT_EQ(Active(), window) << button;
    }
}

} // namespace

namespace {

// The host's request for the names while a dialog or box of the tool is up: the
// names dialog would stand on top of it, and m_bModal would fall to 0 under it
// when the names dialog closed, letting the host's quit go through.
TEST_F(ItemNames, WhileTheToolAsksSomethingTheHostsRequestIsIgnored) {
    OpenMarch();
    const int firstModals[] = {IDC_BTN_PROPERTY, IDC_BTN_ADJUST, WM_EDIT_ITEMNAMES};
    for (int first : firstModals) {
        SCOPED_TRACE(first);
        const HWND up = first == WM_EDIT_ITEMNAMES ? OpenDialog() : ClickToolbar(first);
        ASSERT_NE(up, window);
        EXPECT_EQ(Modal(), 1);
        ::PostMessage(window, WM_EDIT_ITEMNAMES, 0, 0);
        EXPECT_EQ(Active(), up); // nothing on top of it
        EXPECT_EQ(Modal(), 1);
        ClickControl(up, IDCANCEL);
        EXPECT_FALSE(::IsWindow(up));
        EXPECT_EQ(Active(), window);
        EXPECT_EQ(Modal(), 0);
    }
    // With nothing up, the request runs as before.
    const HWND dialog = OpenDialog();
    Retype(dialog, ItemNameEditId(2), u8"旅行");
    ClickControl(dialog, IDOK);
    EXPECT_EQ(NamesInMemory()[2], "旅行");
    EXPECT_EQ(Modal(), 0);
}

// A box on top of a dialog (the host's save telling of a conflict while the book
// information stands): m_bModal stays 1 until the last of them closes.
TEST_F(ItemNames, ModalStaysSetUntilTheLastOfNestedBoxesCloses) {
    OpenMarch();
    EditBook([](MonthBook& book) { book.m_days[0].nAmount[0] = 5; }); // something to save
    const HWND dialog = ClickToolbar(IDC_BTN_PROPERTY);
    ASSERT_NE(dialog, window);
    Names theirs = DefaultNames();
    theirs[0] = "給与";
    WriteNamedBook(2010, 3, theirs);                // another writer changed the month meanwhile
    ::PostMessage(window, WM_TOOL_SAVESTATE, 0, 0); // as the host's save asks for it
    const HWND box = Active();
    ASSERT_NE(box, dialog);
    EXPECT_EQ(Modal(), 1);
    Answer(IDOK);
    EXPECT_FALSE(::IsWindow(box));
    EXPECT_TRUE(::IsWindow(dialog));
    EXPECT_EQ(Modal(), 1); // the dialog still stands
    ClickControl(dialog, IDCANCEL);
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_EQ(Modal(), 0);
}

} // namespace
