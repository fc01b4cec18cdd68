#include "tests/support/UiThread.h"

#include <utility>

namespace {

// wParam: the event to set when the task returned, or null for a posted task,
// which the loop deletes; lParam: the task.
constexpr UINT WM_RUN_TASK = WM_APP + 0x3F0;

} // namespace

UiThread::UiThread() {
    m_ready = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_thread = CreateThread(nullptr, 0, Loop, this, 0, &m_threadId);
    WaitForSingleObject(m_ready, INFINITE);
}

UiThread::~UiThread() {
    PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    CloseHandle(m_ready);
}

DWORD UiThread::Loop(LPVOID param) {
    auto* self = static_cast<UiThread*>(param);
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); // makes the queue
    SetEvent(self->m_ready);
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (!msg.hwnd && msg.message == WM_RUN_TASK) {
            const auto* task = reinterpret_cast<const std::function<void()>*>(msg.lParam);
            (*task)();
            if (msg.wParam) {
                SetEvent(reinterpret_cast<HANDLE>(msg.wParam));
            } else {
                delete task;
            }
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

void UiThread::Run(const std::function<void()>& fn) {
    HANDLE done = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    PostThreadMessage(m_threadId, WM_RUN_TASK, reinterpret_cast<WPARAM>(done), reinterpret_cast<LPARAM>(&fn));
    WaitForSingleObject(done, INFINITE);
    CloseHandle(done);
}

void UiThread::Post(std::function<void()> fn) {
    PostThreadMessage(m_threadId, WM_RUN_TASK, 0,
                      reinterpret_cast<LPARAM>(new std::function<void()>(std::move(fn))));
}
