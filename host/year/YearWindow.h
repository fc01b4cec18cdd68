// The year view 年間集計: a top-level window over one year of the data folder's
// month books, with the year's table and chart, the year chosen with ◀ ▶ (or
// ← →), and CSV保存. It reads the months with the book's own reader and reads
// them again when a month file of the year changes (the tool says nothing when
// it saves, so the files' identities are looked at once a second while the view
// is open), and every few seconds while a month is held elsewhere.
//
// It lives on the host window's thread: the host's message loop hands it its
// keys first (PreTranslate), as a dialog's loop would.
#pragma once

#include "contract/HostBookServices.h"
#include "host/session/HostServices.h"
#include "host/year/YearTotals.h"
#include "platform/core/Files.h"
#include "platform/toolkit/Afx.h"

enum YearControlId : int {
    IDC_YEAR_PREV = 1101, // ◀
    IDC_YEAR_LABEL = 1102,
    IDC_YEAR_NEXT = 1103, // ▶
    IDC_YEAR_CSV = 1104,  // "CSV保存"
    IDC_YEAR_VIEW = 1110, // the table and the chart
    IDC_YEAR_STATUS = 1120,
};

class YearWindow {
public:
    explicit YearWindow(HostServices& services);
    YearWindow(const YearWindow&) = delete;
    YearWindow& operator=(const YearWindow&) = delete;
    ~YearWindow();

    // Opens the window on year, or brings the open one forward (its year kept).
    bool Show(int year);
    void Close();
    HWND Handle() const { return m_hwnd; }
    int Year() const { return m_year; }
    const YearTotals& Summary() const { return m_summary; }
    // Takes the window's keys before anyone else: true when msg was handled.
    bool PreTranslate(MSG& msg);

private:
    static INT_PTR DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInit();
    void SetYear(int year);
    void Reload();
    void CheckFiles();
    void OnSaveCsv();
    void PaintPane(HWND pane);
    void FitToTable();
    void SetStatus(const char* sjis);
    bool TakeStamps(platform::FileIdentity (&stamps)[12], bool (&present)[12]);

    HostBookServices m_bookServices;
    HWND m_hwnd = nullptr;
    int m_year = 0;
    YearTotals m_summary;
    // What each month file of the year was when it was last read: its identity,
    // or that there was none.
    platform::FileIdentity m_stamps[12];
    bool m_present[12] = {};
    bool m_anyBusy = false; // a month was held elsewhere: read again after a few looks
    int m_busyLooks = 0;    // looks since that reading
    CFont m_font, m_boldFont;
    bool m_csvShiftJis = false; // as chosen for the last CSV written
};
