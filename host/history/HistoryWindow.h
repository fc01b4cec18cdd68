// The history window 履歴: a top-level window over the kept versions of one
// month (chosen from every month with a file or a history, deleted months
// included), listed newest first with their time, filled cells, grand total and
// the number of cells that differ from the month's file as it is now, the chosen
// one previewed read-only as the tool's grid draws it, those cells framed in the
// mark colour (a month without versions says so instead), and
// "この版に戻す", which hands the restore to the host window: only it knows
// whether the tool has the month open.
//
// It lives on the host window's thread, a ModelessWindow as the host's windows are.
#pragma once

#include "book/CellMarks.h"
#include "contract/HostBookServices.h"
#include "host/history/MonthVersions.h"
#include "host/session/HostServices.h"
#include "host/ui/ModelessWindow.h"
#include "platform/toolkit/Afx.h"
#include "view/LedgerPainter.h"

#include <functional>
#include <string>
#include <vector>

class HistoryWindow : public ModelessWindow {
public:
    struct RestoreResult {
        bool restored = false;
        std::string status; // Shift-JIS, for the window's status line
    };
    // Puts the version back as the month's file, with whatever the tool needs around it.
    using Restorer = std::function<RestoreResult(int year, int month, const std::string& time)>;

    HistoryWindow(HostServices& services, Restorer restore);
    ~HistoryWindow() override;

    // Opens the window on the month (or brings the open one forward and shows that month).
    bool Show(int year, int month);
    int Year() const { return m_year; }
    int Month() const { return m_month; }
    const std::vector<MonthVersionSummary>& Versions() const { return m_versions; }

private:
    BOOL OnInit() override;
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnKey(const MSG& msg) override;
    void PaintPane(HWND pane) override;
    void FillMonths();
    void SetMonth(int year, int month);
    void ShowMonthStatus();
    void ListVersions(const std::string& keep);
    std::string ListLine(std::size_t index) const;
    void ReadVersions(std::size_t first, std::size_t last);
    void ReadShownVersions();
    void ReadPendingVersions();
    void OnMonthChosen();
    void OnVersionChosen();
    void OnRestore();
    void OnScroll(int code, int thumb);
    void CheckMonthFile();
    void PaintNoVersion(CDC& dc);
    int ChosenVersion() const;
    std::string ChosenTime() const;

    HostBookServices m_bookServices;
    Restorer m_restore;
    int m_year = 0, m_month = 0;
    std::vector<OfferedMonth> m_months; // as the chooser lists them
    std::vector<MonthVersionSummary> m_versions;
    VersionSummaries m_summaries; // what was read of them, read again only where it changed
    std::size_t m_pending = 0;    // of them, how many wait to be read
    HistoryRefusal m_refused = HistoryRefusal::None; // why the month's history was not read
    MonthBook m_preview;                             // the chosen version as read
    int m_previewDay = 0;       // its first day shown, or the reader's status (0: nothing chosen)
    CurrentMonthFile m_current; // what the versions are compared with
    CellMarks m_marks;          // the preview's cells that differ from it
    bool m_marked = false;      // whether m_marks holds a comparison
    int m_busyLooks = 0;        // looks at the file since it was found held elsewhere
    bool m_opening = false;     // between its making and its showing
    CFont m_fonts[FONT_COUNT];
};
