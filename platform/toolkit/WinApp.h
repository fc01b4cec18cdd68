// The application object of a module, worker threads, exceptions and the
// application message box.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Kernel.h"
#include "platform/toolkit/Wnd.h"

class CWinThread : public CCmdTarget {
public:
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE; // the object deletes itself when its thread ends
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    ~CWinThread() override;
};

using AFX_THREADPROC = UINT (*)(LPVOID);
#define THREAD_PRIORITY_NORMAL 0

// Starts a worker thread running proc(param). The thread object is returned and,
// unless its m_bAutoDelete is cleared before the thread ends, deletes itself then.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0, void* security = nullptr);

// One application object per module, a static object of the module.
class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;
    // The name given, or else the module's file name without its extension.
    LPCSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;

private:
    CString m_appName;
};

// Exceptions the toolkit throws.
class CException : public CObject {};
class CMemoryException : public CException {};
[[noreturn]] void AfxThrowMemoryException();

// A message box captioned with the calling module's application name; the
// exclamation icon when the type names none. Owned by the thread's active window.
int AfxMessageBox(LPCSTR text, UINT type = 0, UINT helpId = 0);
