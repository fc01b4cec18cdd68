#include "tests/support/UiThread.h"

namespace {

constexpr UINT WM_RUN_TASK = WM_APP + 0x3F0;

struct Task {
    const std::function<void()>* fn;
    HANDLE done;
};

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
            auto* task = reinterpret_cast<Task*>(msg.lParam);
            (*task->fn)();
            SetEvent(task->done);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

void UiThread::Run(const std::function<void()>& fn) {
    Task task{&fn, CreateEvent(nullptr, FALSE, FALSE, nullptr)};
    PostThreadMessage(m_threadId, WM_RUN_TASK, 0, reinterpret_cast<LPARAM>(&task));
    WaitForSingleObject(task.done, INFINITE);
    CloseHandle(task.done);
}
