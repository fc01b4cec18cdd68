// The real Kuribox.dll, loaded through the platform by its file name and opened
// with a test host on the headless display, its window shown as the host shows
// it. The host's window lives on a thread of its own that pumps its messages and
// logs the tool's notifications; the tool window and its amount editor log what
// the tests look for of their messages, and run what a test hands them.
#pragma once

#include "book/MonthBook.h"
#include "platform/display/Headless.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestHost.h"
#include "tests/support/UiThread.h"
#include "tool/MonthBookTool.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class ToolFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a book of dayCount days from startDay of year/month, the first of
    // them on weekday, with the built-in item names and the given amounts.
    struct Amount {
        int day, row, value;
        const char* memo = "";
    };
    void WriteBook(int year, int month, int startDay, int weekday, int dayCount,
                   std::initializer_list<Amount> amounts = {});

    // The tool object, as the host makes it: the factory's answer.
    void MakeTool();
    // Opens the tool (made first when there is none) and waits until its window
    // is set up, still hidden; returns the window, also kept in `window`.
    HWND OpenHidden();
    // The host shows the window, as on WM_TOOL_OPENED; that activates it.
    void ShowFromHost();
    // Opens the tool, shows it and leaves the host's log empty.
    void OpenTool();
    // Closes a window as its close box does and waits until its thread is done.
    static void Close(HWND hwnd);
    void CloseTool();

    // Runs fn on the tool window's thread and waits for it: the tool's members
    // belong to that thread.
    void OnToolThread(const std::function<void()>& fn);
    // Changes the open book on the tool window's thread as an edit in the window
    // does: the book counts as changed, so the next save writes it.
    void EditBook(const std::function<void(MonthBook&)>& change);
    template <class T> T Read(const std::function<T()>& fn) {
        T value{};
        OnToolThread([&] { value = fn(); });
        return value;
    }

    // Screen points of the tool window's client point and of a grid image point.
    POINT ClientToScreenPoint(int x, int y) const;
    POINT GridPoint(int x, int y) const { return ClientToScreenPoint(45 + x, 18 + y); }
    // The middle of the cell of item row r and visible column k.
    POINT CellPoint(int r, int k) const;
    void ClickCell(int r, int k, int button = 0);
    // Takes a picture of the desktop as it is shown now; GridPixel reads it.
    void Look() { m_picture = platform::headless::Snapshot(); }
    // The colour of a grid image pixel in the last picture, 0x00RRGGBB.
    std::uint32_t GridPixel(int x, int y) const;
    void SavePng(const std::string& name) const;

    static void Idle() { platform::headless::WaitForIdle(); }
    // The text of the balloon shown below an edit, or empty when none is shown.
    static std::string BalloonOf(HWND edit);

    HMODULE module = nullptr;
    NewQuillionToolProc factory = nullptr;
    TestHost host;
    UiThread ui;
    CWnd hostWindow;
    std::unique_ptr<CToolBase> toolObject;
    CMonthBookTool* tool = nullptr;
    HWND window = nullptr;

private:
    platform::Surface m_picture;

public:
    static std::string BesideTheTests(const char* name); // a file beside the test program

    // The host window's WM_TOOL_* notifications, "<message> <tool id>".
    static MessageLog hostLog;
    // Run on the host's thread when WM_TOOL_CLOSING arrives, when a test sets it.
    static std::function<void()> onClosing;
    // The tool window's and its amount editor's messages: "end <wParam> <lParam>"
    // for WM_CELLEDIT_END, "activate <state>" for WM_ACTIVATE, "1066 WM_KILLFOCUS"
    // and "1066 EN_KILLFOCUS" for the amount editor's focus loss.
    static MessageLog toolLog;
};

// The colours as the desktop stores them.
constexpr std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b);
}
