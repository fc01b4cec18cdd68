// A thread with a message loop for tests: windows created through Run() belong
// to it and are served by its loop, as the host's window is served by the
// host's thread.
#pragma once

#include "platform/window/Window.h"

#include <functional>

class UiThread {
public:
    UiThread();
    ~UiThread(); // quits the loop and waits for the thread to end
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    // Runs fn on the thread, from its message loop, and waits until it returned.
    void Run(const std::function<void()>& fn);
    // Queues fn for the thread and returns at once: for what runs a loop of its
    // own (a modal dialog, a message box) while the test drives it. Once queued it
    // is work, so waiting for the platform's idle waits until fn runs its loop or
    // has returned. Until fn returns, the thread runs no other task.
    void Post(std::function<void()> fn);
    DWORD Id() const { return m_threadId; }

private:
    static DWORD Loop(LPVOID self);
    HANDLE m_thread = nullptr;
    HANDLE m_ready = nullptr;
    DWORD m_threadId = 0;
};
