#include "host/window/SearchRun.h"

#include "search/HitLine.h"

namespace {

constexpr const char* kHitCollectorClass = "QuillionSearchHits";
constexpr UINT kListPoll = 100;
constexpr std::size_t kListBatch = 4096; // hits that go into the list at once

} // namespace

SearchRun::~SearchRun() {
    if (!m_thread) return;
    Stop();
    ::WaitForSingleObject(m_thread, INFINITE);
    ::CloseHandle(m_thread);
}

bool SearchRun::Start(const std::string& text) {
    if (m_thread) return false;
    m_text = text;
    ::SendDlgItemMessage(m_window, m_listId, LB_RESETCONTENT, 0, 0);
    m_hits = 0;
    m_request.pResultWnd = &m_window;
    m_request.bStop = 0;
    m_thread = ::CreateThread(nullptr, 0, &SearchRun::Thread, this, 0, nullptr);
    return m_thread != nullptr;
}

// The search sends each line to a window of its own thread, which keeps a copy
// and goes on: a send to the host window would wait for this thread to be
// scheduled once a line.
DWORD SearchRun::Thread(LPVOID param) {
    auto* self = static_cast<SearchRun*>(param);
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &SearchRun::CollectProc;
        wc.lpszClassName = kHitCollectorClass;
        return ::RegisterClass(&wc) != 0;
    }();
    CWnd collector;
    if (registered)
        collector.Attach(::CreateWindowEx(0, kHitCollectorClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                          nullptr, nullptr));
    if (collector.GetSafeHwnd()) {
        ::SetWindowLongPtr(collector.GetSafeHwnd(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_request.pResultWnd = &collector;
    }
    self->m_tool.Search(&self->m_request, self->m_text.c_str());
    if (collector.GetSafeHwnd()) ::DestroyWindow(collector.Detach());
    ::PostMessage(self->m_window.GetSafeHwnd(), kDoneMessage, 0, 0);
    return 0;
}

LRESULT SearchRun::CollectProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<SearchRun*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (message != WM_TOOL_SEARCHRESULT || !wParam || !self)
        return ::DefWindowProc(hwnd, message, wParam, lParam);
    self->LineArrived(reinterpret_cast<const CString*>(wParam)->GetString(), lParam);
    return 0;
}

// The search goes on when this returns; the window's thread is told of the first
// hit of each batch and of a full one. A busy month waits for the search's end.
void SearchRun::LineArrived(std::string line, LPARAM kind) {
    std::size_t waiting = 0;
    {
        const std::lock_guard<std::mutex> lock(m_arrivedLock);
        if (kind == SEARCH_LINE_BUSY) {
            m_busyMonths.push_back(std::move(line));
            return;
        }
        m_arrived.push_back(std::move(line));
        waiting = m_arrived.size();
    }
    if (waiting == 1 || waiting == kListBatch)
        ::PostMessage(m_window.GetSafeHwnd(), kHitsMessage, waiting == kListBatch, 0);
}

// The search's thread is not held up by this one meanwhile.
void SearchRun::OnHitsWaiting(bool fullBatch) {
    if (fullBatch)
        ListArrived();
    else
        ::SetTimer(m_window, kListTimer, kListPoll, nullptr);
}

// With the list's drawing off, the last one scrolled into view: one repaint for them all.
void SearchRun::ListArrived() {
    ::KillTimer(m_window, kListTimer);
    std::vector<std::string> arrived;
    {
        const std::lock_guard<std::mutex> lock(m_arrivedLock);
        arrived.swap(m_arrived);
    }
    if (arrived.empty()) return;
    m_hits += static_cast<int>(arrived.size());
    const HWND list = ::GetDlgItem(m_window, m_listId);
    ::SendMessage(list, WM_SETREDRAW, FALSE, 0);
    LRESULT last = LB_ERR;
    for (const std::string& hit : arrived)
        last = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(hit.c_str()));
    if (last >= 0) ::SendMessage(list, LB_SETTOPINDEX, last, 0);
    ::SendMessage(list, WM_SETREDRAW, TRUE, 0);
}

CString SearchRun::Finish() {
    ::WaitForSingleObject(m_thread, INFINITE);
    ::CloseHandle(m_thread);
    m_thread = nullptr;
    ListArrived();
    CString status;
    if (m_request.bStop) {
        status.Format("検索を中止しました（%d 行）", m_hits);
    } else if (m_hits == 0) {
        status = "見つかりませんでした";
    } else {
        status.Format("%d 行見つかりました", m_hits);
    }
    // A month that could not be read may hold hits: "none found" alone would say it holds none.
    std::vector<std::string> busy;
    {
        const std::lock_guard<std::mutex> lock(m_arrivedLock);
        busy.swap(m_busyMonths);
    }
    for (std::size_t i = 0; i < busy.size(); ++i) {
        status += i == 0 ? "。使用中で検索できず: " : "、";
        status += std::string(BusyLineMonth(busy[i])).c_str();
    }
    return status;
}
