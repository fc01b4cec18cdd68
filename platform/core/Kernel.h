// Kernel objects the Windows way: threads, unnamed mutexes (recursive, owned by
// a thread) and events behind HANDLEs, waited on with WaitForSingleObject and
// released with CloseHandle; and the platform clock that timers, double clicks
// and tooltip delays read.
#pragma once

#include "platform/core/WinTypes.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define STILL_ACTIVE 259u
#define CREATE_SUSPENDED 0x00000004u

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

HANDLE CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, DWORD* threadId);
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
DWORD GetCurrentThreadId();
HANDLE CreateMutex(void* security, BOOL initialOwner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);
HANDLE CreateEvent(void* security, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
// Threads are signalled when they end, events when set; a mutex is taken by the
// waiting thread (again and again by its owner, which releases it as often).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);
// One process: the current-process pseudo handle is the only one there is.
HANDLE GetCurrentProcess();
// A second handle to the same object, which lives on until both are closed; how a
// host keeps a thread's handle that the thread's owner will close. The process
// handles must be GetCurrentProcess(); access, inherit and options are not read.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL inherit, DWORD options);
void Sleep(DWORD milliseconds);

// Milliseconds on the platform clock.
DWORD GetTickCount();

namespace platform {

// The clock runs in real time unless a test takes it over; then it moves only
// when told to, and everything that waits for it (timers, message waits) sees it.
void UseManualClock(bool manual);
bool IsClockManual();
void AdvanceClock(DWORD milliseconds);
// Current time in milliseconds, 64 bits wide.
unsigned long long ClockNow();

namespace detail {

// How the window manager learns what the threads do, so that it can tell when
// every thread is idle: a started thread counts from the moment CreateThread
// returns until it ends, and a thread blocked in a kernel wait is parked.
struct ThreadHooks {
    void (*created)(DWORD threadId); // on the creating thread, before the new one runs
    void (*exited)(DWORD threadId);  // on the ending thread, after its entry returned
    void (*parked)(bool parked);     // around a blocking kernel wait of the calling thread
    void (*clockMoved)();            // after the manual clock moved, no lock held
    void (*woken)(DWORD threadId);   // a parked waiter's wait is satisfied: it runs again
};
void SetThreadHooks(const ThreadHooks& hooks);

} // namespace detail

} // namespace platform
