#include "platform/toolkit/WinApp.h"

#include "platform/dialog/Dialog.h"
#include "platform/dialog/MessageBox.h"
#include "platform/module/Module.h"

#include <map>
#include <mutex>
#include <new>

namespace {

std::mutex g_appsMutex;
std::map<HINSTANCE, CWinApp*>& Apps() {
    static auto* apps = new std::map<HINSTANCE, CWinApp*>;
    return *apps;
}

CWinApp* AppOfAddress(const void* address) {
    const HINSTANCE module = platform::ModuleOfAddress(address);
    std::lock_guard lock(g_appsMutex);
    auto it = Apps().find(module);
    return it == Apps().end() ? nullptr : it->second;
}

struct ThreadStart {
    CWinThread* thread;
    AFX_THREADPROC proc;
    LPVOID param;
};

DWORD WorkerEntry(LPVOID p) {
    ThreadStart start = *static_cast<ThreadStart*>(p);
    delete static_cast<ThreadStart*>(p);
    const UINT code = start.proc(start.param);
    if (start.thread->m_bAutoDelete) delete start.thread;
    return code;
}

} // namespace

CWinThread::~CWinThread() {
    if (m_hThread) ::CloseHandle(m_hThread);
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int, UINT stackSize, DWORD flags,
                           void* security) {
    auto* thread = new CWinThread;
    auto* start = new ThreadStart{thread, proc, param};
    // Started suspended, so the object is complete before the thread can delete it.
    thread->m_hThread =
        ::CreateThread(security, stackSize, WorkerEntry, start, CREATE_SUSPENDED, &thread->m_nThreadID);
    if (!thread->m_hThread) {
        delete start;
        delete thread;
        return nullptr;
    }
    if (!(flags & CREATE_SUSPENDED)) thread->ResumeThread();
    return thread;
}

CWinApp::CWinApp(LPCSTR appName) {
    m_hInstance = platform::ModuleOfAddress(this);
    if (appName) {
        m_appName = appName;
    } else {
        char path[MAX_PATH * 4];
        ::GetModuleFileName(m_hInstance, path, sizeof path);
        CString name = path;
        name = name.Mid(name.ReverseFind('/') + 1);
        const int dot = name.ReverseFind('.');
        m_appName = dot > 0 ? name.Left(dot) : name;
    }
    m_pszAppName = m_appName;
    m_bAutoDelete = FALSE;
    std::lock_guard lock(g_appsMutex);
    Apps()[m_hInstance] = this;
}

CWinApp::~CWinApp() {
    std::lock_guard lock(g_appsMutex);
    auto it = Apps().find(m_hInstance);
    if (it != Apps().end() && it->second == this) Apps().erase(it);
}

void AfxThrowMemoryException() {
    throw new CMemoryException;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
    CWinApp* app = AppOfAddress(__builtin_return_address(0));
    if (!(type & MB_ICONMASK)) type |= MB_ICONEXCLAMATION;
    return ::MessageBox(nullptr, text, app ? app->m_pszAppName : "", type);
}
