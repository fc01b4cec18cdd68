// A tool's life as the host drives it, in the order a tool expects: OpenTool;
// the tool window shown once it reports itself set up; messages to that window
// while it is open; and, once the window's thread has ended after its closing,
// the tool free to open again, and to be deleted by its owner, this.
//
// The steps are taken on the host window's thread, which the tool tells of them;
// the tool is deleted on whichever thread lets go of this, after the host
// window's thread has ended.
#pragma once

#include "contract/ToolBase.h"
#include "platform/toolkit/Afx.h"

#include <memory>

class ToolLife {
public:
    explicit ToolLife(std::unique_ptr<CToolBase> tool) : m_tool(std::move(tool)) {}
    ToolLife(const ToolLife&) = delete;
    ToolLife& operator=(const ToolLife&) = delete;
    // Deletes the tool unless its window's thread still runs (its dialog would not
    // close): that thread uses it until the process ends.
    ~ToolLife();

    CToolBase& Tool() { return *m_tool; }
    // wParam of a notification names this tool.
    bool Sent(WPARAM wParam) const { return static_cast<int>(wParam) == m_tool->m_nToolId; }
    // The tool asks something in a dialog or box of its own.
    bool Modal() const { return m_tool->m_bModal != 0; }

    // The tool window exists: between its opening and its closing.
    bool IsOpen() const { return m_open; }
    // The tool window while it is open; null otherwise.
    HWND Window() const { return m_open ? m_tool->GetSafeHwnd() : nullptr; }
    // From OpenTool until the tool window's thread ended: opening, open or closing.
    bool ThreadRunning() const { return m_threadRunning; }

    // OpenTool, unless the tool window's thread still runs (opening, open or closing).
    void Open();
    // The tool reported itself set up: its window is open from now on; false when
    // that was no news. Show() then shows it.
    bool Opened();
    void Show() const;
    // The tool window is closing: its thread is watched from now on (the only time
    // its thread object is sure to be there, so a handle of our own is kept).
    void Closing();
    // Once the closed window's thread has ended: true once it has.
    bool ThreadEnded();

    // WM_RELOAD_BOOK to the open tool window: 0 asks which month it shows (year << 4 |
    // month); a month reads that month again when it is the one shown. 0 when not open.
    LRESULT ReloadBook(LPARAM month) const;

private:
    std::unique_ptr<CToolBase> m_tool;
    bool m_open = false;          // the tool window exists (between opened and closing)
    bool m_threadRunning = false; // from OpenTool until the tool window's thread ended
    HANDLE m_thread = nullptr;    // our own handle to that thread, kept from its closing
};
