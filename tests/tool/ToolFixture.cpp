#include "tests/tool/ToolFixture.h"

#include "tests/support/BookBuilder.h"

#include <cstdlib>
#include <filesystem>

MessageLog ToolFixture::hostLog;
std::function<void()> ToolFixture::onClosing;
MessageLog ToolFixture::toolLog;

namespace {

constexpr UINT WM_TEST_RUN = WM_APP + 50;
// The procedures of the tool window and its amount editor before the fixture's;
// the fixture's stay in front until the windows go.
WNDPROC g_toolProc = nullptr;
WNDPROC g_editProc = nullptr;

LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TOOL_OPENED || message == WM_TOOL_CLOSING || message == WM_TOOL_ACTIVATED ||
        message == WM_TOOL_SAVEREQUEST) {
        ToolFixture::hostLog.Add(std::to_string(message) + " " + std::to_string(wParam));
        if (message == WM_TOOL_CLOSING && ToolFixture::onClosing) ToolFixture::onClosing();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The tool window's procedure, subclassed: it runs what a test hands it and logs.
LRESULT ToolProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TEST_RUN:
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 0;
    case WM_CELLEDIT_END:
        ToolFixture::toolLog.Add("end " + std::to_string(wParam) + " " + std::to_string(lParam));
        break;
    case WM_ACTIVATE:
        ToolFixture::toolLog.Add("activate " + std::to_string(LOWORD(wParam)));
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_AMOUNT_EDIT && HIWORD(wParam) == EN_KILLFOCUS)
            ToolFixture::toolLog.Add("1066 EN_KILLFOCUS");
        break;
    default:
        break;
    }
    return CallWindowProc(g_toolProc, hwnd, message, wParam, lParam);
}

LRESULT AmountEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KILLFOCUS) ToolFixture::toolLog.Add("1066 WM_KILLFOCUS");
    return CallWindowProc(g_editProc, hwnd, message, wParam, lParam);
}

} // namespace

std::string ToolFixture::BesideTheTests(const char* name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

void ToolFixture::SetUp() {
    platform::headless::Start();
    hostLog.Take();
    module = LoadLibrary(BesideTheTests("Kuribox.dll").c_str());
    ASSERT_NE(module, nullptr);
    factory = reinterpret_cast<NewQuillionToolProc>(GetProcAddress(module, "NewQuillionTool"));
    ASSERT_NE(factory, nullptr);
    ui.Run([&] {
        WNDCLASS wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "TestQuillionHost";
        RegisterClass(&wc);
        hostWindow.Attach(CreateWindowEx(0, "TestQuillionHost", "Quillion", WS_POPUP, 0, 0, 10, 10, nullptr,
                                         nullptr, nullptr, nullptr));
    });
}

void ToolFixture::TearDown() {
    if (window && ::IsWindow(window)) CloseTool();
    toolObject.reset();
    ui.Run([&] { ::DestroyWindow(hostWindow.Detach()); });
    onClosing = nullptr;
}

void ToolFixture::WriteBook(int year, int month, int startDay, int weekday, int dayCount,
                            std::initializer_list<Amount> amounts) {
    BookBuilder book(startDay, dayCount);
    book.Weekday(weekday);
    for (const Amount& a : amounts) book.Cell(a.day, a.row, a.value, a.memo);
    ASSERT_EQ(book.Write(host, year, month), BookSaveResult::Written);
}

void ToolFixture::MakeTool() {
    toolObject.reset(factory(&hostWindow, &host));
    tool = static_cast<CMonthBookTool*>(toolObject.get());
}

HWND ToolFixture::OpenHidden() {
    if (!toolObject) MakeTool();
    hostLog.Take(); // what an earlier window told
    tool->OpenTool();
    Idle(); // the window's thread is made running, so this waits until it has set the window up
    EXPECT_EQ(hostLog.Take(), std::vector<std::string>{"1131 23"});
    window = ::FindWindow(nullptr, "くりばこ");
    EXPECT_NE(window, nullptr);
    if (!window) return nullptr;
    // The window's thread is idle: its procedures can be put behind the fixture's.
    g_toolProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ToolProc)));
    OnToolThread([&] {
        HWND edit = ::GetDlgItem(window, IDC_AMOUNT_EDIT);
        g_editProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AmountEditProc)));
    });
    toolLog.Take();
    return window;
}

void ToolFixture::ShowFromHost() {
    ui.Run([&] { ::ShowWindow(window, SW_SHOW); });
    Idle();
}

void ToolFixture::OpenTool() {
    ASSERT_NE(OpenHidden(), nullptr);
    ShowFromHost();
    hostLog.Take();
}

void ToolFixture::Close(HWND hwnd) {
    ::PostMessage(hwnd, WM_CLOSE, 0, 0);
    Idle();
}

void ToolFixture::CloseTool() {
    Close(window);
    window = nullptr;
}

void ToolFixture::OnToolThread(const std::function<void()>& fn) {
    ::SendMessage(window, WM_TEST_RUN, 0, reinterpret_cast<LPARAM>(&fn));
}

void ToolFixture::EditBook(const std::function<void(MonthBook&)>& change) {
    OnToolThread([&] {
        change(tool->m_book);
        tool->m_bEdited = true;
    });
}

POINT ToolFixture::ClientToScreenPoint(int x, int y) const {
    POINT p{x, y};
    ::ClientToScreen(window, &p);
    return p;
}

POINT ToolFixture::CellPoint(int r, int k) const {
    return GridPoint(120 + 74 * k + 37, 32 + 30 * r + 15);
}

void ToolFixture::ClickCell(int r, int k, int button) {
    const POINT p = CellPoint(r, k);
    platform::headless::Click(p.x, p.y, button);
    Idle();
}

std::uint32_t ToolFixture::GridPixel(int x, int y) const {
    const POINT p = GridPoint(x, y);
    return m_picture.Pixel(p.x, p.y) & 0xFFFFFF;
}

void ToolFixture::SavePng(const std::string& name) const {
    const char* dir = std::getenv("KB_BUILD_DIR");
    EXPECT_TRUE(platform::headless::SaveDesktopPng(std::string(dir && *dir ? dir : ".") + "/" + name));
}

std::string ToolFixture::BalloonOf(HWND edit) {
    for (HWND top = ::GetWindow(::FindWindow(TOOLTIPS_CLASS, nullptr), GW_HWNDFIRST); top;
         top = ::GetWindow(top, GW_HWNDNEXT)) {
        char name[32] = {};
        if (!::IsWindowVisible(top) || ::GetClassName(top, name, sizeof name) <= 0 ||
            std::strcmp(name, TOOLTIPS_CLASS) != 0)
            continue;
        char text[80] = {};
        TOOLINFO ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = edit;
        ti.uId = reinterpret_cast<UINT_PTR>(edit);
        ti.lpszText = text;
        ::SendMessage(top, TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&ti));
        if (*text) return text;
    }
    return {};
}
