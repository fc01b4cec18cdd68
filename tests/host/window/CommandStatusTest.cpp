// Every command says in the host's status line what it did and for which month:
// the tool's own (新規, 開く, the book's settings, the last day, 項目名の設定) as the
// host's 保存 does, and what a command's save said of its own stays.
#include "dialogs/ItemNamesDlg.h"
#include "dialogs/NewBookDlg.h"
#include "dialogs/OpenBookDlg.h"
#include "platform/display/Headless.h"
#include "tests/host/window/HostWindowFixture.h"
#include "tests/support/BookBuilder.h"
#include "tests/support/TempDir.h"
#include "tool/MonthBookTool.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

namespace headless = platform::headless;

class CommandStatusTest : public HostWindowFixture {
protected:
    void SetUp() override {
        HostWindowFixture::SetUp();
        std::filesystem::create_directories(folder.File("data/Kuribox"));
        for (int month : {2, 3}) {
            ASSERT_EQ(
                BookBuilder::WholeMonth(2010, month).Cell(5, 2, 700, "").Write(bookServices, 2010, month),
                BookSaveResult::Written);
        }
        Click(IDC_HOST_OPEN_TOOL); // March, the host's today
        ASSERT_NE(ToolWindow(), nullptr);
    }
    // A toolbar button of the tool's; the dialog or box it brings up.
    HWND ToolButton(int id) {
        ClickAt(::GetDlgItem(ToolWindow(), id));
        return ::GetActiveWindow();
    }
    void Press(HWND dialog, int id) { ClickAt(::GetDlgItem(dialog, id)); }
    // 項目名の設定, once the host has seen that no dialog of the tool's is up.
    HWND ItemNames() {
        PassTime(200);
        Click(IDC_HOST_ITEM_NAMES);
        return ::GetActiveWindow();
    }
};

TEST_F(CommandStatusTest, EachOfTheToolsCommandsNamesItsMonth) {
    // 新規: April 2010 from the 1st, a Thursday.
    HWND dialog = ToolButton(IDC_BTN_NEW);
    ::SetDlgItemText(dialog, IDC_NEWBOOK_YEAR, "2010");
    ::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_MONTH), CB_SETCURSEL, 3, 0);
    ::SetDlgItemText(dialog, IDC_NEWBOOK_STARTDAY, "1");
    Press(dialog, IDOK);
    EXPECT_EQ(Status(), "2010年4月を新規作成しました");

    // 開く: February, the first line of the open dialog.
    dialog = ToolButton(IDC_BTN_OPEN);
    ::SendMessage(::GetDlgItem(dialog, IDC_OPENBOOK_LIST), LB_SETCURSEL, 0, 0);
    Press(dialog, IDOK);
    EXPECT_EQ(Status(), "2010年2月を開きました");

    // 項目名の設定: a name changed, then none.
    dialog = ItemNames();
    ::SetDlgItemText(dialog, ItemNameEditId(0), "給料");
    Press(dialog, IDOK);
    EXPECT_EQ(Status(), "2010年2月の項目名を変更しました（まだ保存していません）");
    Press(ItemNames(), IDOK);
    EXPECT_EQ(Status(), "2010年2月の項目名は元のままです");
    Press(ItemNames(), IDCANCEL); // a cancelled command did nothing to say
    EXPECT_EQ(Status(), "2010年2月の項目名は元のままです");

    // The book's settings: confirmed as they are, then moved to May.
    dialog = ToolButton(IDC_BTN_PROPERTY);
    Press(dialog, IDOK);
    EXPECT_EQ(Status(), "2010年2月の設定を保存しました");
    dialog = ToolButton(IDC_BTN_PROPERTY);
    ::SendMessage(::GetDlgItem(dialog, IDC_NEWBOOK_MONTH), CB_SETCURSEL, 4, 0);
    Press(dialog, IDOK);
    EXPECT_EQ(Status(), "2010年2月の内容を2010年5月として保存しました");

    // The last day: a day added to February's 28.
    ToolButton(IDC_BTN_ADJUST);
    Press(::GetActiveWindow(), IDYES);
    EXPECT_EQ(Status(), "2010年5月の末日を調整して保存しました（29日間）");

    // The host's own 保存 names its month as ever.
    Click(IDC_HOST_SAVE);
    EXPECT_EQ(Status(), "2010年5月を保存しました");
}

// A month chosen in the open dialog that cannot be read by the time it opens: the
// grid shows why, and the status line says it for that month.
TEST_F(CommandStatusTest, AMonthThatCannotBeOpenedSaysWhy) {
    const std::string february = folder.File("data/Kuribox/money2010_02.dat");
    HWND dialog = ToolButton(IDC_BTN_OPEN);
    CStdioFile held;
    ASSERT_TRUE(held.Open(february.c_str(), CFile::modeRead | CFile::shareExclusive));
    ::SendMessage(::GetDlgItem(dialog, IDC_OPENBOOK_LIST), LB_SETCURSEL, 0, 0);
    Press(dialog, IDOK); // the tool waits for the file half a second
    EXPECT_EQ(Status(), "2010年2月のﾃﾞｰﾀﾌｧｲﾙが使用中のため、開けませんでした");
    held.Close();

    dialog = ToolButton(IDC_BTN_OPEN);
    WriteWholeFile(february, "$a\n\n#099 9\n"); // a start day no month has
    ::SendMessage(::GetDlgItem(dialog, IDC_OPENBOOK_LIST), LB_SETCURSEL, 0, 0);
    Press(dialog, IDOK);
    EXPECT_EQ(Status(), "2010年2月のﾃﾞｰﾀﾌｧｲﾙが不正なため、開けませんでした");

    dialog = ToolButton(IDC_BTN_OPEN);
    std::filesystem::remove(february);
    ::SendMessage(::GetDlgItem(dialog, IDC_OPENBOOK_LIST), LB_SETCURSEL, 0, 0);
    Press(dialog, IDOK);
    EXPECT_EQ(Status(), "2010年2月のﾃﾞｰﾀﾌｧｲﾙがないため、開けませんでした");
}

// Opening a month the open one cannot be saved before: the failure the save told
// stays in the status, not a word that the other month opened.
TEST_F(CommandStatusTest, WhatACommandsSaveSaidStays) {
    Type555OnMarch14();
    const std::string march = folder.File("data/Kuribox/money2010_03.dat");
    ASSERT_EQ(::chmod(march.c_str(), 0444), 0);
    HWND dialog = ToolButton(IDC_BTN_OPEN);
    ::SendMessage(::GetDlgItem(dialog, IDC_OPENBOOK_LIST), LB_SETCURSEL, 0, 0);
    Press(dialog, IDOK);
    Press(::GetActiveWindow(), IDOK); // "ﾃﾞｰﾀﾌｧｲﾙを作成できませんでした。"
    EXPECT_EQ(Status(), "2010年3月を保存できず、次の起動で戻せるように退避しました");
    EXPECT_EQ(static_cast<CMonthBookTool&>(session->Tool()).m_book.m_nBookMonth, 2);
    ASSERT_EQ(::chmod(march.c_str(), 0600), 0);
}

} // namespace
