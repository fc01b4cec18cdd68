/*
 * Opening, open, closing and ended are told apart by two flags and a duplicated handle. Open and
 * Opened set the flags, Closing drops m_open and takes the handle, and ThreadEnded then clears the
 * rest so that Open works again.
 */
#include "host/window/ToolLife.h"

ToolLife::~ToolLife() {
    if (m_thread) ::CloseHandle(m_thread);
    if (m_threadRunning) (void)m_tool.release(); // its thread still uses it; the process ends soon
}

void ToolLife::Open() {
    if (m_threadRunning) return;
    m_threadRunning = true;
    m_tool->OpenTool();
}

bool ToolLife::Opened() {
    if (m_open || !m_tool->GetSafeHwnd()) return false;
    m_open = true;
    return true;
}

void ToolLife::Show() const {
    ::ShowWindow(m_tool->GetSafeHwnd(), SW_SHOW);
}

void ToolLife::Closing() {
    m_open = false;
    if (m_tool->m_pThread && !m_thread) {
        ::DuplicateHandle(::GetCurrentProcess(), m_tool->m_pThread->m_hThread, ::GetCurrentProcess(),
                          &m_thread, 0, FALSE, 0);
    }
}

bool ToolLife::ThreadEnded() {
    // A zero timeout only polls, so the caller never blocks; with no handle kept, the thread
    // counts as ended.
    if (m_thread && ::WaitForSingleObject(m_thread, 0) == WAIT_TIMEOUT) return false;
    if (m_thread) ::CloseHandle(m_thread);
    m_thread = nullptr;
    m_threadRunning = false;
    return true;
}

LRESULT ToolLife::ReloadBook(LPARAM month) const {
    const HWND window = Window();
    return window ? ::SendMessage(window, WM_RELOAD_BOOK, static_cast<WPARAM>(m_tool->m_nToolId), month) : 0;
}
