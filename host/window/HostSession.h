// A running host: the tool module loaded, its tool made, and the host window on
// a thread of its own, so that the process's main thread is free for the display
// (the SDL window, or the headless script).
#pragma once

#include "contract/ToolBase.h"
#include "host/session/HostServices.h"
#include "host/window/HostWindow.h"
#include "host/window/ToolLife.h"
#include "platform/toolkit/Afx.h"

#include <memory>
#include <string>

class HostSession {
public:
    HostSession(HostServices& services, bool followLocalDate);
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;
    // Deletes the tool unless its window's thread still runs (see ToolFinished).
    ~HostSession();

    // Loads the module at path and makes its tool, with the host window (not made
    // yet) as its parent. False with a one-line error when that fails.
    bool Load(const std::string& path, std::string& error);
    CToolBase& Tool() { return m_tool->Tool(); }
    // The tool's parent window object; the host window attaches to it.
    CWnd& Frame() { return m_frame; }

    // Starts the host window's thread and returns once the window is shown.
    bool StartWindow();
    HWND Window() const { return m_window; }
    // Has the host window's thread ended (its window closed)?
    bool WindowEnded() const;
    void WaitForWindowEnd() const;
    // From any thread: close the host window as the user would; forced also while
    // the tool shows a dialog.
    void RequestQuit(bool forced) const;
    // From any thread: the host window, and the tool window when it is open, come to
    // the front of the desktop.
    void RequestRaise() const;

    // After the window's thread ended: false when the tool's window thread had to
    // be left running (its dialog would not close); the month was saved, but the
    // tool cannot be deleted under its thread, and the process should just exit.
    bool ToolFinished() const;

    // The module path: given, or Kuribox.dll beside the running executable, or else in
    // lib/quillion/ beside the executable's folder (an installed tree).
    static std::string ModulePath(const std::string& given);

private:
    static DWORD WindowThread(LPVOID self);

    HostServices& m_services;
    const bool m_followLocalDate;
    CWnd m_frame;
    std::unique_ptr<ToolLife> m_tool;         // goes before the frame the tool was made with
    std::unique_ptr<HostWindow> m_hostWindow; // goes before the tool it drives
    HANDLE m_thread = nullptr;
    HANDLE m_ready = nullptr;
    HWND m_window = nullptr;
};
