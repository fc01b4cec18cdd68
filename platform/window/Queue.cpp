// Message queues: posting, sending within and across threads, retrieval in the
// Windows order (sent, posted, quit, input, paint, timers), timers, dispatch,
// and the idle tracking that tests wait on.
#include "platform/window/Input.h"
#include "platform/window/WindowManager.h"

#include <algorithm>
#include <functional>

using namespace platform;
using namespace platform::wm;

namespace {

using Lock = std::unique_lock<std::mutex>;

Activity& ActivityOf(DWORD threadId) {
    return S().activity[threadId];
}

void SetParked(DWORD threadId, bool parked, bool forMessage = false) {
    auto& s = S();
    auto it = s.activity.find(threadId);
    if (it == s.activity.end()) return;
    it->second.parked = parked;
    it->second.waitingForMessage = parked && forMessage;
    if (parked) s.idleChanged.notify_all();
}

// Calls the window's procedure on this thread; the record stays alive meanwhile.
LRESULT CallProc(const std::shared_ptr<Window>& w, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc;
    {
        std::lock_guard lock(S().lock);
        if (w->destroyed) return 0;
        proc = w->proc;
    }
    return proc ? proc(w->handle, message, wParam, lParam) : 0;
}

// Handles one message sent by another thread. Called and returns with the lock held.
void HandleOneSent(Lock& lock, ThreadQueue& q) {
    std::shared_ptr<SentMessage> sent = q.inbox.front();
    q.inbox.pop_front();
    std::shared_ptr<Window> w = Hold(sent->hwnd);
    LRESULT result = 0;
    if (w && w->threadId == q.threadId) {
        q.handling.push_back(sent);
        lock.unlock();
        ++q.sendDepth;
        result = sent->message == WM_PLATFORM_DEACTIVATE
                     ? Deactivate(sent->hwnd, sent->wParam, sent->lParam)
                     : CallProc(w, sent->message, sent->wParam, sent->lParam);
        --q.sendDepth;
        lock.lock();
        q.handling.pop_back();
    }
    if (sent->done) return; // answered early with ReplyMessage
    sent->result = result;
    sent->done = true;
    if (sent->sender) {
        // The sender runs again from now on, though it has not woken yet.
        SetParked(sent->sender->threadId, false);
        NotifyQueue(*sent->sender);
    }
}

bool Matches(HWND hwnd, UINT message, HWND filter, UINT min, UINT max) {
    if (filter && hwnd != filter && !IsDescendant(filter, hwnd)) return false;
    if (min == 0 && max == 0) return true;
    return message >= min && message <= max;
}

bool ShowsOnScreen(const Window& w) {
    for (const Window* p = &w; p; p = p->IsChild() ? Find(p->parent) : nullptr) {
        if (!p->Visible() || p->minimized) return false;
    }
    return true;
}

bool NeedsPaint(const Window& w) {
    return w.update.right > w.update.left && w.update.bottom > w.update.top && ShowsOnScreen(w);
}

// A window of the thread that waits for WM_PAINT, parents before children.
HWND PaintCandidate(DWORD threadId, HWND filter) {
    auto& s = S();
    HWND found = nullptr;
    std::function<bool(HWND)> visit = [&](HWND hwnd) {
        Window* w = Find(hwnd);
        if (!w) return false;
        if (w->threadId == threadId && NeedsPaint(*w) && Matches(hwnd, WM_PAINT, filter, 0, 0)) {
            found = hwnd;
            return true;
        }
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
            if (visit(*it)) return true;
        }
        return false;
    };
    for (HWND top : s.topLevels) {
        if (visit(top)) break;
    }
    return found;
}

const Timer* DueTimer(const ThreadQueue& q, HWND filter, unsigned long long now) {
    for (const Timer& t : q.timers) {
        if (t.due <= now && (!t.hwnd || Matches(t.hwnd, WM_TIMER, filter, 0, 0))) return &t;
    }
    return nullptr;
}

bool HasDeliverable(const ThreadQueue& q, const Activity& a) {
    if (!q.inbox.empty() || q.quit || q.keepReachable) return true;
    for (const MSG& m : q.posted) {
        if (Matches(m.hwnd, m.message, a.filterWindow, a.filterMin, a.filterMax)) return true;
    }
    for (const InputEvent& e : q.input) {
        if (Matches(e.msg.hwnd, e.msg.message, a.filterWindow, a.filterMin, a.filterMax)) return true;
    }
    if (PaintCandidate(q.threadId, a.filterWindow)) return true;
    return DueTimer(q, a.filterWindow, ClockNow()) != nullptr;
}

// The next message for this thread, or false when there is none and no wait was asked.
bool NextMessage(MSG* out, HWND filter, UINT min, UINT max, bool remove, bool wait) {
    auto& s = S();
    Lock lock(s.lock);
    ThreadQueue& q = CurrentQueue();
    const DWORD self = q.threadId;
    for (;;) {
        while (!q.inbox.empty()) HandleOneSent(lock, q);
        if (q.keepReachable) {
            q.keepReachable = false;
            lock.unlock();
            KeepThreadWindowsReachable();
            lock.lock();
            continue;
        }

        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (Matches(it->hwnd, it->message, filter, min, max)) {
                *out = *it;
                if (remove) q.posted.erase(it);
                return true;
            }
        }
        if (q.quit) {
            *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), s.cursor};
            if (remove) q.quit = false;
            return true;
        }
        bool consumed = false;
        for (auto it = q.input.begin(); it != q.input.end(); ++it) {
            if (!Matches(it->msg.hwnd, it->msg.message, filter, min, max)) continue;
            if (!remove) {
                *out = it->msg;
                return true;
            }
            InputEvent event = *it;
            q.input.erase(it);
            q.keys = event.keys;
            lock.unlock();
            const bool deliver = ProcessInputEvent(event, out);
            lock.lock();
            if (deliver) return true;
            consumed = true; // taken by the platform (a frame gesture): look again from the start
            break;
        }
        if (consumed || !q.inbox.empty()) continue;
        if (HWND hwnd = PaintCandidate(self, filter)) {
            *out = MSG{hwnd, WM_PAINT, 0, 0, GetTickCount(), s.cursor};
            return true;
        }
        const unsigned long long now = ClockNow();
        if (const Timer* t = DueTimer(q, filter, now)) {
            *out = MSG{t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc), static_cast<DWORD>(now),
                       s.cursor};
            if (remove) const_cast<Timer*>(t)->due = now + t->elapse;
            return true;
        }
        if (!wait) return false;

        Activity& a = ActivityOf(self);
        a.filterWindow = filter;
        a.filterMin = min;
        a.filterMax = max;
        SetParked(self, true, true);
        if (IsClockManual() || q.timers.empty()) {
            q.wake.wait(lock);
        } else {
            unsigned long long next = ~0ull;
            for (const Timer& t : q.timers) next = std::min(next, t.due);
            const unsigned long long now = ClockNow();
            q.wake.wait_for(lock, std::chrono::milliseconds(next > now ? next - now : 0));
        }
        SetParked(self, false);
    }
}

// Any thread with a queue, however started, gives it up when it ends.
struct QueueOwner {
    DWORD threadId = 0;
    ~QueueOwner();
};
thread_local QueueOwner t_queueOwner;

void OnThreadCreated(DWORD threadId) {
    std::lock_guard lock(S().lock);
    S().activity.try_emplace(threadId);
}

// A thread that ends takes its windows with it and answers what was still sent to it.
void OnThreadExited(DWORD threadId) {
    auto& s = S();
    std::lock_guard lock(s.lock);
    s.activity.erase(threadId);
    auto it = s.queues.find(threadId);
    if (it != s.queues.end()) {
        ThreadQueue& q = *it->second;
        q.alive = false;
        for (auto& sent : q.inbox) {
            sent->done = true;
            if (sent->sender) NotifyQueue(*sent->sender);
        }
        q.inbox.clear();
        s.queues.erase(it);
    }
    for (auto& [hwnd, w] : s.windows) {
        if (w->threadId == threadId) w->destroyed = true;
    }
    std::erase_if(s.windows, [](const auto& entry) { return entry.second->destroyed; });
    std::erase_if(s.topLevels, [](HWND h) { return !Find(h); });
    for (auto& [hwnd, w] : s.windows) {
        std::erase_if(w->children, [](HWND h) { return !Find(h); });
    }
    if (!Find(s.active)) s.active = nullptr;
    if (!Find(s.focus)) s.focus = nullptr;
    if (!Find(s.capture)) s.capture = nullptr;
    Changed();
    s.idleChanged.notify_all();
}

} // namespace

void platform::wm::NoteQueueOwner(DWORD threadId) {
    t_queueOwner.threadId = threadId;
}

namespace {

QueueOwner::~QueueOwner() {
    if (threadId) OnThreadExited(threadId);
}

void OnParked(bool parked) {
    std::lock_guard lock(S().lock);
    SetParked(GetCurrentThreadId(), parked);
}

void OnWoken(DWORD threadId) {
    std::lock_guard lock(S().lock);
    SetParked(threadId, false);
}

void OnClockMoved() {
    auto& s = S();
    std::lock_guard lock(s.lock);
    for (auto& [id, q] : s.queues) NotifyQueue(*q);
    s.idleChanged.notify_all();
}

struct HookInstaller {
    HookInstaller() {
        detail::SetThreadHooks({OnThreadCreated, OnThreadExited, OnParked, OnClockMoved, OnWoken});
    }
} g_hookInstaller;

} // namespace

namespace platform::wm {

LRESULT SendInternal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& s = S();
    Lock lock(s.lock);
    // The record is read only while the lock is held: nothing here needs it to
    // outlive the window.
    const Window* w = Find(hwnd);
    if (!w) return 0;
    if (w->threadId == GetCurrentThreadId()) {
        // A window of this thread, the most common send by far: its procedure
        // is called at once.
        const WNDPROC proc = w->proc;
        lock.unlock();
        return proc ? proc(hwnd, message, wParam, lParam) : 0;
    }
    ThreadQueue& me = CurrentQueue();
    auto target = s.queues.find(w->threadId);
    if (target == s.queues.end() || !target->second->alive) return 0;
    auto sent = std::make_shared<SentMessage>(
        SentMessage{hwnd, message, wParam, lParam, 0, false, s.queues[me.threadId]});
    target->second->inbox.push_back(sent);
    NotifyQueue(*target->second);
    // While it waits, the sender still answers what is sent to it, so two
    // threads that send to each other never deadlock.
    SetParked(me.threadId, true);
    while (!sent->done) {
        if (!me.inbox.empty()) {
            SetParked(me.threadId, false);
            HandleOneSent(lock, me);
            SetParked(me.threadId, true);
            continue;
        }
        me.wake.wait(lock);
    }
    SetParked(me.threadId, false);
    return sent->result;
}

} // namespace platform::wm

BOOL ReplyMessage(LRESULT result) {
    auto& s = S();
    std::lock_guard lock(s.lock);
    ThreadQueue& q = CurrentQueue();
    if (q.handling.empty() || q.handling.back()->done) return FALSE;
    const std::shared_ptr<SentMessage>& sent = q.handling.back();
    sent->result = result;
    sent->done = true;
    if (sent->sender) {
        SetParked(sent->sender->threadId, false);
        NotifyQueue(*sent->sender);
    }
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendInternal(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& s = S();
    std::lock_guard lock(s.lock);
    ThreadQueue* q;
    if (!hwnd) {
        q = &CurrentQueue();
    } else {
        Window* w = Find(hwnd);
        if (!w) return FALSE;
        auto it = s.queues.find(w->threadId);
        if (it == s.queues.end() || !it->second->alive) return FALSE;
        q = it->second.get();
    }
    q->posted.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount(), s.cursor});
    NotifyQueue(*q);
    return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& s = S();
    std::lock_guard lock(s.lock);
    auto it = s.queues.find(threadId);
    if (it == s.queues.end()) return FALSE;
    it->second->posted.push_back(MSG{nullptr, message, wParam, lParam, GetTickCount(), s.cursor});
    NotifyQueue(*it->second);
    return TRUE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) return FALSE;
    NextMessage(msg, hwnd, filterMin, filterMax, true, true);
    return msg->message != WM_QUIT;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    if (!msg) return FALSE;
    return NextMessage(msg, hwnd, filterMin, filterMax, (remove & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    char ch = 0;
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    switch (msg->wParam) {
    case VK_RETURN:
        ch = '\r';
        break;
    case VK_ESCAPE:
        ch = 27;
        break;
    case VK_TAB:
        ch = '\t';
        break;
    case VK_BACK:
        ch = 8;
        break;
    case VK_SPACE:
        ch = control ? 0 : ' ';
        break;
    default:
        // Control with a letter gives its control character, as Ctrl+C gives 3.
        if (control && msg->wParam >= 'A' && msg->wParam <= 'Z')
            ch = static_cast<char>(msg->wParam - 'A' + 1);
        break;
    }
    if (!ch) return FALSE;
    auto& s = S();
    std::lock_guard lock(s.lock);
    CurrentQueue().posted.push_front(
        MSG{msg->hwnd, WM_CHAR, static_cast<WPARAM>(static_cast<BYTE>(ch)), msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    std::shared_ptr<Window> w;
    {
        std::lock_guard lock(S().lock);
        w = Hold(msg->hwnd);
        if (!w || w->threadId != GetCurrentThreadId()) return 0;
    }
    return CallProc(w, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    std::lock_guard lock(S().lock);
    ThreadQueue& q = CurrentQueue();
    q.quit = true;
    q.quitCode = exitCode;
    NotifyQueue(q);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    auto& s = S();
    std::lock_guard lock(s.lock);
    if (hwnd && !Find(hwnd)) return 0;
    ThreadQueue& q = CurrentQueue();
    if (!hwnd) {
        static UINT_PTR nextId = 0x7000;
        id = ++nextId;
    }
    std::erase_if(q.timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    q.timers.push_back({hwnd, id, std::max(elapse, 1u), proc, ClockNow() + std::max(elapse, 1u)});
    NotifyQueue(q);
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard lock(S().lock);
    ThreadQueue& q = CurrentQueue();
    const size_t before = q.timers.size();
    std::erase_if(q.timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    return q.timers.size() != before;
}

namespace {

bool IdleLocked() {
    auto& s = S();
    const DWORD self = GetCurrentThreadId();
    for (auto& [id, a] : s.activity) {
        if (id == self) continue;
        if (!a.parked) return false;
        auto q = s.queues.find(id);
        if (q == s.queues.end()) continue;
        // A message sent to a thread that waits for a reply of its own is still work.
        if (!q->second->inbox.empty()) return false;
        if (a.waitingForMessage && HasDeliverable(*q->second, a)) return false;
    }
    return true;
}

} // namespace

bool platform::IsIdle() {
    std::lock_guard lock(S().lock);
    return IdleLocked();
}

void platform::WaitUntilIdle() {
    auto& s = S();
    Lock lock(s.lock);
    s.idleChanged.wait(lock, [] { return IdleLocked(); });
}

void platform::WaitUntilSendArrives(HWND hwnd) {
    auto& s = S();
    Lock lock(s.lock);
    // The sender parks right after it queued the message, and parking tells the idle waiters.
    s.idleChanged.wait(lock, [&] {
        const Window* w = Find(hwnd);
        if (!w) return true;
        auto q = s.queues.find(w->threadId);
        if (q == s.queues.end()) return true;
        return std::any_of(q->second->inbox.begin(), q->second->inbox.end(),
                           [&](const auto& sent) { return sent->hwnd == hwnd; });
    });
}
