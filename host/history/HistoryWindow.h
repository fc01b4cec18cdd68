// The history window 履歴: a top-level window over the kept versions of one
// month (chosen from every month with a file or a history, deleted months
// included), listed newest first with their time, grand total and filled cells,
// the chosen one previewed read-only as the tool's grid draws it, and
// "この版に戻す", which hands the restore to the host window: only it knows
// whether the tool has the month open.
//
// It lives on the host window's thread: the host's message loop hands it its
// keys first (PreTranslate), as a dialog's loop would.
#pragma once

#include "contract/HostBookServices.h"
#include "host/history/MonthVersions.h"
#include "host/session/HostServices.h"
#include "platform/toolkit/Afx.h"
#include "view/LedgerPainter.h"

#include <functional>
#include <string>
#include <vector>

enum HistoryControlId : int {
    IDC_HISTORY_MONTH = 1201,    // the month chooser
    IDC_HISTORY_VERSIONS = 1202, // the list of versions
    IDC_HISTORY_RESTORE = 1203,  // "この版に戻す"
    IDC_HISTORY_PREVIEW = 1204,  // the chosen version as the grid
    IDC_HISTORY_SCROLL = 1205,   // the preview's days
    IDC_HISTORY_STATUS = 1206,
};

class HistoryWindow {
public:
    struct RestoreResult {
        bool restored = false;
        std::string status; // Shift-JIS, for the window's status line
    };
    // Puts the version back as the month's file, with whatever the tool needs around it.
    using Restorer = std::function<RestoreResult(int year, int month, const std::string& time)>;

    HistoryWindow(HostServices& services, Restorer restore);
    HistoryWindow(const HistoryWindow&) = delete;
    HistoryWindow& operator=(const HistoryWindow&) = delete;
    ~HistoryWindow();

    // Opens the window on the month (or brings the open one forward and shows that month).
    bool Show(int year, int month);
    void Close();
    HWND Handle() const { return m_hwnd; }
    int Year() const { return m_year; }
    int Month() const { return m_month; }
    const std::vector<MonthVersionSummary>& Versions() const { return m_versions; }
    // Takes the window's keys before anyone else: true when msg was handled.
    bool PreTranslate(MSG& msg);

private:
    static INT_PTR DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT PreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInit();
    void FillMonths();
    void SetMonth(int year, int month);
    void ListVersions(const std::string& keep);
    void OnMonthChosen();
    void OnVersionChosen();
    void OnRestore();
    void OnScroll(int code, int thumb);
    void PaintPreview(HWND pane);
    void SetStatus(const char* sjis);
    int ChosenVersion() const;
    std::string ChosenTime() const;

    HostBookServices m_bookServices;
    Restorer m_restore;
    HWND m_hwnd = nullptr;
    int m_year = 0, m_month = 0;
    std::vector<OfferedMonth> m_months; // as the chooser lists them
    std::vector<MonthVersionSummary> m_versions;
    HistoryRefusal m_refused = HistoryRefusal::None; // why the month's history was not read
    MonthBook m_preview;                             // the chosen version as read
    int m_previewDay = 0; // its first day shown, or the reader's status (0: nothing chosen)
    CFont m_fonts[FONT_COUNT];
};
