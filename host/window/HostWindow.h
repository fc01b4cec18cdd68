// The Quillion host's own window: a small dialog that opens the tool (or brings
// it to the front), asks it to rename its items, saves it, and searches all its
// months, with a results list and a status line. The tool's life is a ToolLife,
// each search a SearchRun; the window wires them to its buttons, puts versions back
// for the history window, offers back books a failed save kept, follows the local
// date, and closes step by step when asked to quit.
//
// The window lives on a thread of its own, which runs RunMessageLoop: the
// process's main thread belongs to the display.
#pragma once

#include "host/history/HistoryWindow.h"
#include "host/session/HostServices.h"
#include "host/session/Recovery.h"
#include "host/ui/ModelessWindow.h"
#include "host/window/SearchHitCell.h"
#include "host/window/SearchRun.h"
#include "host/window/ToolLife.h"
#include "host/year/YearWindow.h"
#include "platform/toolkit/Afx.h"

#include <string>

class HostWindow : public ModelessWindow {
public:
    // frame is the window object the tool was made with as its parent: the host
    // window attaches to it, so the tool's notifications reach this window.
    // followLocalDate: the host's today follows the local clock (no --today).
    HostWindow(ToolLife& tool, CWnd& frame, HostServices& services, bool followLocalDate);
    ~HostWindow() override;

    // Makes and shows the window on the calling thread; false when it could not.
    bool Create();
    // Handles messages until the window is gone (it was closed, or quit asked).
    void RunMessageLoop();
    // The year view, open or not.
    YearWindow& YearView() { return m_yearView; }
    // The history window, open or not.
    HistoryWindow& HistoryView() { return m_historyView; }

    // From any thread: close as when the user closes the window. forced: also while
    // the tool shows a dialog (a signal, the display going away): the month is saved
    // first and the dialog is asked to close.
    static void RequestQuit(HWND window, bool forced);
    // From any thread: the host window comes to the front, and the tool window (with
    // a dialog it shows) above it, as when another start on this data folder asks.
    static void RequestRaise(HWND window);

private:
    BOOL OnInit() override;
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnKey(const MSG& msg) override;

    void OnOpenTool();
    void OnToolOpened();
    void OnToolClosing();
    void OnItemNames();
    void OnSave();
    void OnYearView();
    void OnHistory();
    HistoryWindow::RestoreResult RestoreVersion(int year, int month, const std::string& time);
    void ReloadRestoredMonth();
    void OnSearch();
    void OnSearchDone();
    void OnOpenHit();
    void PostPendingHit();
    void OnTimer(UINT_PTR id);
    void OnQuit(bool forced);
    void OnRaise();
    void OnSaveFailed(const BookRecovery& book);
    void OnVersionNotKept(const BookVersionNotKept& notice);
    void OnBookPassedOver(const BookPassedOver& notice);
    void OnBookCommand(const BookCommandDone& done);
    void OfferRecoveredBooks();
    void ContinueQuit();
    void CheckToolThread();
    void CheckLocalDate();

    void EnableToolButtons();

    ToolLife& m_tool;
    CWnd& m_frame;
    HostServices& m_services;
    const bool m_followLocalDate;

    bool m_quitting = false;
    bool m_forcedQuit = false;
    int m_forcedTries = 0; // how long a forced quit has waited for the tool thread to end on its quit

    RecoveryStore m_recovery;
    bool m_saveFailed = false;        // a save of the tool's failed since the host last asked for one
    bool m_saveNoticed = false;       // ... or kept no version, which its status line says
    bool m_versionNoticeSaid = false; // a version not kept was said on standard error
    CString m_openedNotice;           // what the tool passed over while it opened, for its status
    bool m_offering = false;          // the host asks whether to take back a recovered book
    bool m_quitAfterOffer = false;

    YearWindow m_yearView; // one at a time: the button brings it forward
    HistoryWindow m_historyView;
    // A month put back while the tool has it open, that the tool could not read
    // again at once (a dialog of its came up meanwhile): asked again once it closes.
    bool m_reloadPending = false;
    LPARAM m_reloadMonth = 0;

    SearchRun m_search;

    // A hit's cell the tool is to show once its window has opened.
    bool m_hitPending = false;
    HitCell m_pendingHit;
};
