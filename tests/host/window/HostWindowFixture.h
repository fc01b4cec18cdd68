// The host window with the real Kuribox.dll on the headless display, as the
// window-level host suites drive it: its own data and state folders, the host's
// services over them, the session started and quit, the clock moved in steps.
#pragma once

#include "contract/HostBookServices.h"
#include "host/window/HostSession.h"
#include "platform/display/Headless.h"
#include "platform/window/Input.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class HostWindowFixture : public ::testing::Test {
protected:
    TempDir folder;
    SettingsStore settings{folder.File("settings.ini")};
    HostServices services{settings, HostCalendar(Date{2010, 3, 20}), PreparedData()};
    HostBookServices bookServices{&services}; // the host's answers as the book asks them
    std::unique_ptr<HostSession> session;

    std::string PreparedData() { return HostServices::PrepareDataFolder(folder.File("data")); }

    void SetUp() override {
        // Books a failed save leaves go to the test's own state folder.
        ::setenv("XDG_STATE_HOME", folder.File("state").c_str(), 1);
        Start(false);
    }

    void Start(bool followLocalDate) {
        platform::headless::Start();
        session = std::make_unique<HostSession>(services, followLocalDate);
        std::string error;
        ASSERT_TRUE(session->Load(HostSession::ModulePath({}), error)) << error;
        ASSERT_TRUE(session->StartWindow());
        platform::headless::WaitForIdle();
    }

    void TearDown() override {
        if (session) Quit(true);
    }

    // Closing waits for the tool window's thread on a timer: the clock moves in steps.
    void Quit(bool forced) {
        session->RequestQuit(forced);
        PassTime(1000);
        ASSERT_TRUE(session->WindowEnded());
        session.reset();
    }

    void PassTime(unsigned milliseconds) {
        for (unsigned t = 0; t < milliseconds && !session->WindowEnded(); t += 10) {
            platform::headless::WaitForIdle();
            platform::headless::Advance(10);
        }
        platform::headless::WaitForIdle();
    }

    HWND Control(int id) const { return ::GetDlgItem(session->Window(), id); }

    // A click in the middle of a window, and a moment for what it sets off.
    void ClickAt(HWND window) {
        RECT r{};
        ::GetWindowRect(window, &r);
        platform::headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PassTime(50);
    }
    void Click(int id) { ClickAt(Control(id)); }

    std::string Status() const {
        char text[256] = {};
        ::GetDlgItemText(session->Window(), IDC_HOST_STATUS, text, sizeof text);
        return text;
    }

    HWND ToolWindow() const { return ::FindWindow(nullptr, "くりばこ"); }

    // In the tool showing March 2010 (from the 1st): 555 typed into 3/14's お給料.
    void Type555OnMarch14() {
        for (int i = 0; i < 2; ++i) { // selected by the first click, edited by the second
            platform::headless::Click(205, 88);
            PassTime(20);
        }
        platform::headless::TypeText("555");
        platform::headless::PressKey(VK_RETURN);
        PassTime(20);
    }
};
