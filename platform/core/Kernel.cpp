/*
 * Maps handles to reference-counted kernel objects and lets threads block on them, next to a
 * millisecond clock that can run by itself or be moved by hand. WaitForSingleObject looks the
 * handle up, then the object's own TryAcquire decides under the object's mutex whether the wait is
 * over. Whatever changes that answer, such as SetEvent, the last ReleaseMutex or a thread's end,
 * does so under the same mutex and then calls Wake. The hooks report thread starts, ends, waits
 * and clock moves, and are read without a lock, so they are set before other threads run.
 */
#include "platform/core/Kernel.h"

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// ---------------------------------------------------------------------------
// Clock

std::atomic<bool> g_manualClock{false};
std::atomic<unsigned long long> g_manualNow{1000};

unsigned long long RealNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Whole milliseconds, rounded down: 5 s and 250,900,000 ns give 5250.
    return static_cast<unsigned long long>(ts.tv_sec) * 1000ull +
           static_cast<unsigned long long>(ts.tv_nsec) / 1000000ull;
}

detail::ThreadHooks g_hooks{};

void Park(bool parked) {
    if (g_hooks.parked) g_hooks.parked(parked);
}

// ---------------------------------------------------------------------------
// Kernel objects

struct KernelObject {
    virtual ~KernelObject() = default;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<DWORD> waiters; // threads blocked on the object
    // Under `mutex`: the waiters count as running again from now on, so that
    // nobody sees every thread idle between the signal and their waking.
    void Wake() {
        // The hooks run with this object's mutex held, so they must not lock the same object
        // again.
        if (g_hooks.woken) {
            for (DWORD id : waiters) g_hooks.woken(id);
        }
        changed.notify_all();
    }
    // Waits until Signalled() or the timeout; returns WAIT_OBJECT_0 or WAIT_TIMEOUT.
    DWORD Wait(DWORD milliseconds) {
        std::unique_lock lock(mutex);
        // TryAcquire tests and takes in one step, so an object that is ready costs no parking and
        // leaves no entry in waiters.
        if (!TryAcquire()) {
            const DWORD self = GetCurrentThreadId();
            waiters.push_back(self);
            Park(true);
            if (milliseconds == INFINITE) {
                changed.wait(lock, [this] { return TryAcquire(); });
            } else {
                // The result is that of a last TryAcquire, so a signal arriving right at the
                // deadline still counts and has been taken. The timeout runs in real time, also
                // under the manual clock.
                const bool got = changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                                  [this] { return TryAcquire(); });
                if (!got) {
                    std::erase(waiters, self);
                    lock.unlock();
                    Park(false);
                    return WAIT_TIMEOUT;
                }
            }
            // Leaves the list before the mutex is released, so that a later Wake does not report
            // this thread as a waiter.
            std::erase(waiters, self);
            lock.unlock();
            Park(false);
        }
        return WAIT_OBJECT_0;
    }
    // Under `mutex`: true when the wait is satisfied (and its effect taken).
    virtual bool TryAcquire() = 0;
};

struct ThreadObject : KernelObject {
    bool ended = false;
    bool suspended = false;
    DWORD exitCode = STILL_ACTIVE;
    // Takes nothing, so every wait on an ended thread succeeds, however many there are.
    bool TryAcquire() override { return ended; }
};

struct MutexObject : KernelObject {
    DWORD owner = 0;
    unsigned count = 0;
    bool TryAcquire() override {
        const DWORD self = GetCurrentThreadId();
        // A free mutex or one this thread owns is taken: two waits by the owner bring count to 2,
        // and two releases free it.
        if (count == 0 || owner == self) {
            owner = self;
            ++count;
            return true;
        }
        return false;
    }
};

struct EventObject : KernelObject {
    bool manualReset = false;
    bool signalled = false;
    bool TryAcquire() override {
        if (!signalled) return false;
        // An auto-reset event lets one wait through per signal: of two waiters woken by one
        // SetEvent, the second finds it cleared and sleeps on.
        if (!manualReset) signalled = false;
        return true;
    }
};

// Never destroyed: detached threads may still close handles while the process exits.
std::mutex& g_handlesMutex = *new std::mutex;
std::map<HANDLE, std::shared_ptr<KernelObject>>& g_handles =
    *new std::map<HANDLE, std::shared_ptr<KernelObject>>;
// Values go up by 4 (0x1000, 0x1004) and are not handed out again after a close, so a stale handle
// finds nothing instead of a newer object.
std::atomic<unsigned long long> g_nextHandle{0x1000};
std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

HANDLE Register(std::shared_ptr<KernelObject> object) {
    HANDLE handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(g_nextHandle.fetch_add(4)));
    std::lock_guard lock(g_handlesMutex);
    g_handles.emplace(handle, std::move(object));
    return handle;
}

// The returned reference keeps the object alive after the table lock is gone, even if another
// thread closes the handle during a wait.
std::shared_ptr<KernelObject> Lookup(HANDLE handle) {
    std::lock_guard lock(g_handlesMutex);
    auto it = g_handles.find(handle);
    return it == g_handles.end() ? nullptr : it->second;
}

// Null for an unknown handle and for an object of another kind, so SetEvent on a mutex handle
// returns FALSE.
template <class T> std::shared_ptr<T> LookupAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(Lookup(handle));
}

} // namespace

void UseManualClock(bool manual) {
    // Manual time starts from the real time, stored before the flag is set so that no reader sees
    // the old value. A repeated call while already manual leaves the time alone.
    if (manual && !g_manualClock) g_manualNow = RealNow();
    g_manualClock = manual;
}

bool IsClockManual() {
    return g_manualClock;
}

void AdvanceClock(DWORD milliseconds) {
    g_manualNow += milliseconds;
    if (g_hooks.clockMoved) g_hooks.clockMoved();
}

unsigned long long ClockNow() {
    return g_manualClock ? g_manualNow.load() : RealNow();
}

void detail::SetThreadHooks(const ThreadHooks& hooks) {
    g_hooks = hooks;
}

} // namespace platform

using namespace platform;

DWORD GetTickCount() {
    // Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
    return static_cast<DWORD>(ClockNow());
}

DWORD GetCurrentThreadId() {
    if (t_threadId == 0) t_threadId = g_nextThreadId.fetch_add(1);
    return t_threadId;
}

HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    DWORD* threadId) {
    if (!start) return nullptr;
    auto object = std::make_shared<ThreadObject>();
    object->suspended = (flags & CREATE_SUSPENDED) != 0;
    const DWORD id = g_nextThreadId.fetch_add(1);
    if (threadId) *threadId = id;
    HANDLE handle = Register(object);
    if (g_hooks.created) g_hooks.created(id);
    std::thread([object, start, parameter, id] {
        t_threadId = id;
        {
            std::unique_lock lock(object->mutex);
            // Shares the condition variable with threads waiting for the end; ResumeThread wakes
            // both, and each checks its own condition again.
            object->changed.wait(lock, [&] { return !object->suspended; });
        }
        const DWORD code = start(parameter);
        // Runs before ended is set, so a thread whose wait on this one succeeds finds the exit
        // already reported.
        if (g_hooks.exited) g_hooks.exited(id);
        std::lock_guard lock(object->mutex);
        object->exitCode = code;
        object->ended = true;
        object->Wake();
    }).detach();
    return handle;
}

DWORD ResumeThread(HANDLE thread) {
    auto object = LookupAs<ThreadObject>(thread);
    if (!object) return static_cast<DWORD>(-1);
    std::lock_guard lock(object->mutex);
    const DWORD previous = object->suspended ? 1 : 0;
    object->suspended = false;
    object->Wake();
    return previous;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    auto object = LookupAs<ThreadObject>(thread);
    if (!object || !exitCode) return FALSE;
    // Reads STILL_ACTIVE (259) until the thread has ended, so a thread that itself returns 259
    // looks as if it were running.
    std::lock_guard lock(object->mutex);
    *exitCode = object->exitCode;
    return TRUE;
}

HANDLE CreateMutex(void*, BOOL initialOwner, LPCSTR) {
    auto object = std::make_shared<MutexObject>();
    // No lock is needed: no other thread can reach the object before Register.
    if (initialOwner) {
        object->owner = GetCurrentThreadId();
        object->count = 1;
    }
    return Register(object);
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto object = LookupAs<MutexObject>(mutex);
    if (!object) return FALSE;
    std::lock_guard lock(object->mutex);
    if (object->count == 0 || object->owner != GetCurrentThreadId()) return FALSE;
    if (--object->count == 0) {
        object->owner = 0;
        object->Wake();
    }
    return TRUE;
}

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, LPCSTR) {
    auto object = std::make_shared<EventObject>();
    object->manualReset = manualReset != FALSE;
    object->signalled = initialState != FALSE;
    return Register(object);
}

BOOL SetEvent(HANDLE event) {
    auto object = LookupAs<EventObject>(event);
    if (!object) return FALSE;
    std::lock_guard lock(object->mutex);
    object->signalled = true;
    object->Wake();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto object = Lookup(handle);
    if (!object) return WAIT_FAILED;
    return object->Wait(milliseconds);
}

// The object lives on while a wait or a running thread still holds it.
BOOL CloseHandle(HANDLE handle) {
    std::lock_guard lock(g_handlesMutex);
    return g_handles.erase(handle) ? TRUE : FALSE;
}

HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD, BOOL,
                     DWORD) {
    if (!target || sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess()) return FALSE;
    auto object = Lookup(source);
    if (!object) return FALSE;
    *target = Register(std::move(object));
    return TRUE;
}

void Sleep(DWORD milliseconds) {
    // Sleeps in real time whatever the manual clock says, and does not park, so the hooks see the
    // thread as running.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
