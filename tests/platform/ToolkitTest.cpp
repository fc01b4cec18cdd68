// The class toolkit: message maps, dialogs from the program's own resources,
// modal runs, data exchange, bitmap buttons, threads, file finding and the
// application message box.
#include "platform/display/Headless.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/toolkit/Afx.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TempDir.h"
#include "tests/support/UiThread.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The program's own resources, registered as a module registers its own.
const DialogTemplate kTestDialog{
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    0,
    160,
    90,
    "テスト",
    "ＭＳ Ｐゴシック",
    9,
    FW_NORMAL,
    0,
    SHIFTJIS_CHARSET,
    {
        {1001, "EDIT", "", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 10, 10, 80, 14},
        {1002, "BUTTON", "BTN_TEST", WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 100, 10, 20, 20},
        {IDOK, "BUTTON", "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 20, 60, 50, 14},
        {IDCANCEL, "BUTTON", "キャンセル", WS_VISIBLE | WS_TABSTOP, 0, 90, 60, 50, 14},
    }};

// 4 x 4 pictures: U red, D green, F blue, X grey.
const char* const kBtnU[] = {"4 4 1 1", "r c #FF0000", "rrrr", "rrrr", "rrrr", "rrrr"};
const char* const kBtnD[] = {"4 4 1 1", "g c #00FF00", "gggg", "gggg", "gggg", "gggg"};
const char* const kBtnF[] = {"4 4 1 1", "b c #0000FF", "bbbb", "bbbb", "bbbb", "bbbb"};
const char* const kBtnX[] = {"4 4 2 1", "x c #808080", ". c None", "xxxx", "x..x", "x..x", "xxxx"};

const platform::ResourceTable kResources{
    {{300, &kTestDialog}},
    {{"BTN_TESTU", kBtnU}, {"BTN_TESTD", kBtnD}, {"BTN_TESTF", kBtnF}, {"BTN_TESTX", kBtnX}},
    {}};

struct Registration {
    Registration() { platform::RegisterModuleResources(&kResources, &kResources); }
} g_registration;

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("TestApp") {}
} g_app;

MessageLog g_log;
void Log(const std::string& s) {
    g_log.Add(s);
}
std::vector<std::string> TakeLog() {
    return g_log.Take();
}

class CTestDialog : public CDialog {
public:
    CTestDialog() : CDialog(300) {}
    CEdit m_edit;
    CBitmapButton m_button;
    bool destroyOnUser = false;

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 1001, m_edit); }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_button.AutoLoad(1002, this);
        Log("init");
        return TRUE;
    }
    void OnOK() override {
        Log("ok");
        CDialog::OnOK();
    }
    afx_msg void OnPicture() { Log("picture"); }
    afx_msg LRESULT OnUser(WPARAM w, LPARAM) {
        Log("user " + std::to_string(w));
        if (destroyOnUser) DestroyWindow();
        return 42;
    }
    afx_msg void OnLButtonDown(UINT, CPoint p) {
        Log("down " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
ON_BN_CLICKED(1002, OnPicture)
ON_MESSAGE(WM_USER + 7, OnUser)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::Start();
        TakeLog();
    }
    static void Idle() { platform::headless::WaitForIdle(); }
};

TEST_F(ToolkitTest, AModelessDialogComesFromTheTemplateWithItsControlsBound) {
    UiThread ui;
    auto dialog = std::make_unique<CTestDialog>();
    ui.Run([&] { ASSERT_TRUE(dialog->Create(300)); });
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"init"});
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog->m_hWnd), dialog.get());
    EXPECT_EQ(dialog->m_edit.m_hWnd, ::GetDlgItem(dialog->m_hWnd, 1001));
    EXPECT_FALSE(::IsWindowVisible(dialog->m_hWnd)); // the template is not visible
    // The bitmap button took the size of its normal picture.
    RECT r;
    ::GetClientRect(dialog->m_button.m_hWnd, &r);
    EXPECT_EQ(r.right, 4);
    EXPECT_EQ(r.bottom, 4);
    // Messages reach the map's handlers.
    LRESULT answer = 0;
    ui.Run([&] { answer = dialog->SendMessage(WM_USER + 7, 5, 0); });
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"user 5"});
    ui.Run([&] { dialog->ShowWindow(SW_SHOW); });
    Idle();
    POINT origin{0, 0};
    ::ClientToScreen(dialog->m_hWnd, &origin);
    platform::headless::Click(origin.x + 3, origin.y + 80);
    Idle();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"down 3,80"});
    // The bitmap button draws its normal picture, and the pressed one while held.
    RECT b;
    ::GetWindowRect(dialog->m_button.m_hWnd, &b);
    EXPECT_EQ(platform::headless::Pixel(b.left + 1, b.top + 1), 0xFF0000u);
    platform::headless::MouseDown(b.left + 1, b.top + 1);
    Idle();
    EXPECT_EQ(platform::headless::Pixel(b.left + 1, b.top + 1), 0x00FF00u);
    platform::headless::MouseUp(b.left + 1, b.top + 1);
    Idle();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"picture"});
    ui.Run([&] { dialog->DestroyWindow(); });
    EXPECT_EQ(dialog->m_hWnd, nullptr);
}

TEST_F(ToolkitTest, AHandlerMayDestroyItsOwnDialog) {
    UiThread ui;
    auto dialog = std::make_unique<CTestDialog>();
    dialog->destroyOnUser = true;
    ui.Run([&] { ASSERT_TRUE(dialog->Create(300)); });
    HWND hwnd = dialog->m_hWnd;
    PostMessage(hwnd, WM_USER + 7, 1, 0);
    Idle();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(dialog->m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    EXPECT_EQ(dialog->m_edit.m_hWnd, nullptr); // its controls let go too
}

TEST_F(ToolkitTest, DoModalDisablesTheOwnerAndGivesActivationBack) {
    UiThread ui;
    CWnd owner;
    ui.Run([&] {
        owner.CreateEx(0, WC_DIALOG, "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                       nullptr);
    });
    Idle();
    ASSERT_EQ(::GetActiveWindow(), owner.m_hWnd);
    CTestDialog dialog;
    dialog.m_pParentWnd = &owner;
    INT_PTR result = 0;
    std::atomic<bool> done{false};
    ui.Post([&] {
        result = dialog.DoModal();
        done = true;
    });
    Idle(); // the dialog is up and its loop waits
    // The dialog's object belongs to its thread: watch the window through the platform.
    HWND shown = ::FindWindow(nullptr, "テスト");
    EXPECT_NE(shown, nullptr);
    EXPECT_TRUE(::IsWindowVisible(shown));
    EXPECT_FALSE(::IsWindowEnabled(owner.m_hWnd));
    EXPECT_EQ(::GetActiveWindow(), shown);
    platform::headless::PressKey(VK_RETURN); // the default button
    Idle();
    EXPECT_TRUE(done);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"init", "ok"}));
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
    EXPECT_EQ(::GetActiveWindow(), owner.m_hWnd);
    ui.Run([&] { owner.DestroyWindow(); });
}

TEST_F(ToolkitTest, WorkerThreadsDeleteThemselves) {
    static std::atomic<int> ran{0};
    static int three = 3;
    CWinThread* thread = AfxBeginThread(
        [](LPVOID p) -> UINT {
            ran += *static_cast<int*>(p);
            return 7;
        },
        &three);
    ASSERT_NE(thread, nullptr);
    Idle(); // a thread the platform started counts as running until it ends
    EXPECT_EQ(ran, 3);
}

TEST(ToolkitFiles, FindFileListsMatchesInNameOrder) {
    TempDir dir;
    for (const char* name : {"money2004_01.dat", "money2003_10.dat", "other.txt", "money2003_06.dat"}) {
        WriteWholeFile(dir.File(name), "");
    }
    CFileFind find;
    std::vector<std::string> names, titles;
    BOOL more = find.FindFile((CString(dir.Path().c_str()) + "\\money*.dat"));
    while (more) {
        more = find.FindNextFile();
        names.push_back(static_cast<const char*>(find.GetFileName()));
        titles.push_back(static_cast<const char*>(find.GetFileTitle()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"money2003_06.dat", "money2003_10.dat", "money2004_01.dat"}));
    EXPECT_EQ(titles[0], "money2003_06");
    EXPECT_FALSE(find.FindFile((dir.File("missing") + "/*.*").c_str()));
}

TEST_F(ToolkitTest, TheApplicationMessageBoxUsesTheAppNameAndAnExclamation) {
    UiThread ui;
    std::atomic<int> answer{0};
    ui.Post([&] { answer = AfxMessageBox("テスト"); });
    Idle(); // the box is up and its loop waits
    EXPECT_NE(::FindWindow(nullptr, "TestApp"), nullptr);
    platform::headless::PressKey(VK_RETURN);
    Idle();
    EXPECT_EQ(answer, IDOK);
}

} // namespace

// A bitmap still selected into a DC cannot be deleted: the object keeps its handle,
// so it can be deleted once the DC lets go of it, and nothing is left behind.
TEST(ToolkitGdi, AnObjectKeepsTheHandleThePlatformRefusesToDelete) {
    const long long before = platform::GdiCounters().bitmaps.alive;
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 4, 4));
        const HGDIOBJ handle = bitmap.GetSafeHandle();
        const HGDIOBJ original = dc.SelectObject(handle);
        EXPECT_FALSE(bitmap.DeleteObject());
        EXPECT_EQ(bitmap.GetSafeHandle(), handle);
        // Holding a handle, the object makes no other that it would have to drop.
        const long long created = platform::GdiCounters().bitmaps.created;
        EXPECT_FALSE(bitmap.CreateCompatibleBitmap(&dc, 4, 4));
        EXPECT_EQ(platform::GdiCounters().bitmaps.created, created);
        EXPECT_EQ(bitmap.GetSafeHandle(), handle);
        dc.SelectObject(original);
        EXPECT_TRUE(bitmap.DeleteObject());
        EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
        EXPECT_FALSE(bitmap.DeleteObject()); // nothing left to delete
    }
    EXPECT_EQ(platform::GdiCounters().bitmaps.alive, before);
}
