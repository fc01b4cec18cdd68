// A search of all the tool's months from the host window, one at a time, on a
// thread of its own so that the window keeps answering (and its stop button
// works). The lines found go into the window's results list in batches, painted
// once for many lines; the window is told when the search has ended.
#pragma once

#include "contract/ToolBase.h"
#include "platform/toolkit/Afx.h"

#include <mutex>
#include <string>
#include <vector>

class SearchRun {
public:
    // What a run posts to its window, and the window's timer it sets: numbers
    // among the host window's own.
    static constexpr UINT kDoneMessage = WM_APP + 1; // the search's thread ended
    static constexpr UINT kHitsMessage = WM_APP + 6; // hits wait; wParam 1: a full batch
    static constexpr UINT_PTR kListTimer = 5;        // puts the hits that came meanwhile into the list

    // window: the host window, whose control listId lists the hits.
    SearchRun(CToolBase& tool, CWnd& window, int listId) : m_tool(tool), m_window(window), m_listId(listId) {}
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;
    ~SearchRun();

    bool Running() const { return m_thread != nullptr; }
    // Empties the list and starts looking for text (Shift-JIS, not empty): false
    // when no thread could be started for it.
    bool Start(const std::string& text);
    // From any thread: the search ends before its next line.
    void Stop() { m_request.bStop = 1; }
    // A line of the tool's, kept at once; kind says a hit from a busy month.
    void LineArrived(std::string line, LPARAM kind);
    // kHitsMessage: a full batch goes into the list now, the first of a batch a
    // tenth of a second later, with the others that came meanwhile.
    void OnHitsWaiting(bool fullBatch);
    // The hits that arrived go into the list (kListTimer).
    void ListArrived();
    // kDoneMessage of a running search: once its thread is gone, its last hits are
    // listed; the status line that says what was found.
    CString Finish();

private:
    static DWORD Thread(LPVOID self);
    static LRESULT CollectProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    CToolBase& m_tool;
    CWnd& m_window;
    const int m_listId;

    SearchRequest m_request;
    HANDLE m_thread = nullptr; // while a search runs
    std::string m_text;        // Shift-JIS, what the running search looks for
    int m_hits = 0;            // the hits listed
    // Hits not yet in the list, kept on the search's thread: the search hands each
    // over without waiting for the window's thread, and they go into the list
    // together, so that it is painted once for many lines rather than once a line.
    std::mutex m_arrivedLock;
    std::vector<std::string> m_arrived;
    // The lines of months the search could not read (another open held them),
    // under the same lock: no hits, so never listed or counted; the status says them.
    std::vector<std::string> m_busyMonths;
};
