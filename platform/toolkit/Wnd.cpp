#include "platform/toolkit/Wnd.h"

#include "platform/controls/ButtonControls.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/MessageBox.h"
#include "platform/toolkit/Gdi.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Window handles and their permanent objects, for every thread.
std::mutex g_mapMutex;
std::unordered_map<HWND, CWnd*>& Permanent() {
    static auto* map = new std::unordered_map<HWND, CWnd*>;
    return *map;
}

// Objects made for handles that have none. Code keeps them (a dialog keeps the
// pointers to its controls), so they live as long as their windows: the ones
// whose windows are gone are let go as the map grows. They never own their
// windows.
struct Temporaries {
    std::unordered_map<HWND, std::unique_ptr<CWnd>> windows;
    size_t sweepAt = 64;
    int depth = 0;
    ~Temporaries() {
        for (auto& [hwnd, wnd] : windows) wnd->m_hWnd = nullptr;
    }
    void Sweep() {
        for (auto it = windows.begin(); it != windows.end();) {
            if (::IsWindow(it->first)) {
                ++it;
                continue;
            }
            it->second->m_hWnd = nullptr;
            it = windows.erase(it);
        }
        sweepAt = std::max<size_t>(64, windows.size() * 2);
    }
};
thread_local Temporaries t_temporaries;

struct CurrentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
thread_local std::vector<CurrentMessage> t_messages;
thread_local UINT t_ctlColorType = 0;

} // namespace

namespace platform::detail {
void ReleaseTemporaryGdiObjects(); // Gdi.cpp
}

CWnd::~CWnd() {
    if (m_hWnd) {
        // The object goes before its window: the window is destroyed with it, as the toolkit does.
        HWND hwnd = m_hWnd;
        UnsubclassWindow();
        ::DestroyWindow(hwnd);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    std::lock_guard lock(g_mapMutex);
    auto it = Permanent().find(hwnd);
    return it == Permanent().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    if (CWnd* permanent = FromHandlePermanent(hwnd)) return permanent;
    auto& temps = t_temporaries.windows;
    auto it = temps.find(hwnd);
    if (it == temps.end()) {
        if (temps.size() >= t_temporaries.sweepAt) t_temporaries.Sweep();
        auto wnd = std::make_unique<CWnd>();
        wnd->m_hWnd = hwnd;
        it = temps.emplace(hwnd, std::move(wnd)).first;
    }
    return it->second.get();
}

BOOL CWnd::Attach(HWND hwnd) {
    if (!hwnd || m_hWnd) return FALSE;
    std::lock_guard lock(g_mapMutex);
    if (Permanent().count(hwnd)) return FALSE;
    Permanent()[hwnd] = this;
    m_hWnd = hwnd;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd) {
        std::lock_guard lock(g_mapMutex);
        Permanent().erase(hwnd);
    }
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) return FALSE;
    auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (previous != &AfxWndProc) m_pfnSuper = previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent) return FALSE;
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd && m_pfnSuper)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

namespace {

struct CreateContext {
    CWnd* wnd;
};

} // namespace

// The first window made while the hook is set is this object's.
void CWnd::AttachCreatedWindow(HWND hwnd, void* context) {
    auto* wnd = static_cast<CWnd*>(context);
    platform::SetThreadCreateHook(nullptr, nullptr);
    wnd->SubclassWindow(hwnd);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
    if (m_hWnd) return FALSE;
    platform::SetThreadCreateHook(&AttachCreatedWindow, this);
    HWND hwnd = ::CreateWindowEx(exStyle, className, windowName, style, x, y, width, height, parent, idOrMenu,
                                 nullptr, param);
    platform::SetThreadCreateHook(nullptr, nullptr);
    if (!hwnd && m_hWnd) Detach();
    return hwnd != nullptr;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (!wnd) return ::DefWindowProc(hwnd, message, wParam, lParam);
    ++t_temporaries.depth;
    t_messages.push_back({message, wParam, lParam});
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    t_messages.pop_back();
    if (message == WM_NCDESTROY && wnd->m_hWnd == hwnd) {
        // The window is gone: the object lets go of it and may delete itself.
        wnd->UnsubclassWindow();
        wnd->PostNcDestroy();
    }
    if (--t_temporaries.depth == 0)
        platform::detail::ReleaseTemporaryGdiObjects(); // device contexts last one message
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    if (t_messages.empty()) return 0;
    const CurrentMessage m = t_messages.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

UINT CWnd::CurrentCtlColorType() {
    return t_ctlColorType;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    UINT lookFor = message;
    UINT code = 0, id = 0;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        lookFor = WM_CTLCOLOR;
        t_ctlColorType = message - WM_CTLCOLORMSGBOX;
    } else if (message == WM_COMMAND) {
        code = HIWORD(wParam);
        id = LOWORD(wParam);
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
            if (e->nMessage != lookFor) continue;
            const UINT last = e->nLastID ? e->nLastID : e->nID;
            if (message == WM_COMMAND && (e->nCode != code || id < e->nID || id > last)) continue;
            if (e->pfn(this, wParam, lParam, result)) return TRUE;
        }
        if (!map->pfnGetBaseMap || map->pfnGetBaseMap() == map) break;
    }
    // An owner-drawn control draws itself when its parent leaves WM_DRAWITEM to it.
    if (message == WM_DRAWITEM && lParam) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (CWnd* child = FromHandlePermanent(dis->hwndItem)) {
            if (child->OnChildNotify(message, wParam, lParam, result)) return TRUE;
        }
    }
    return FALSE;
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

const AFX_MSGMAP* PASCAL CWnd::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const {
    return GetThisMessageMap();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

CWnd* CWnd::GetDlgItem(int id) const {
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}

void CWnd::GetWindowText(CString& text) const {
    const int length = ::GetWindowTextLength(m_hWnd);
    char* buffer = text.GetBuffer(length + 1);
    ::GetWindowText(m_hWnd, buffer, length + 1);
    text.ReleaseBuffer();
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(
        ::SendMessage(m_hWnd, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

// ::SetScrollInfo answers the new position; the toolkit's member answers success.
BOOL CWnd::SetScrollInfo(int, LPVOID info, BOOL redraw) {
    if (!m_hWnd || !info) return FALSE;
    ::SetScrollInfo(m_hWnd, SB_CTL, static_cast<SCROLLINFO*>(info), redraw);
    return TRUE;
}

int CWnd::SetScrollPos(int, int pos, BOOL redraw) {
    return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw);
}

int CWnd::GetScrollPos(int) const {
    return ::GetScrollPos(m_hWnd, SB_CTL);
}

void CWnd::GetScrollRange(int, LPINT minPos, LPINT maxPos) const {
    ::GetScrollRange(m_hWnd, SB_CTL, minPos, maxPos);
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    return ::MessageBox(m_hWnd, text, caption, type);
}
