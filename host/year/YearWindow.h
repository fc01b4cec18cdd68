// The year view 年間集計: a top-level window over one year of the data folder's
// month books, with the year's table and chart, the year chosen with ◀ ▶ (or
// ← →), and CSV保存. It reads the months with the book's own reader and reads
// them again when a month file of the year changes (the tool says nothing when
// it saves, so the files' identities are looked at once a second while the view
// is open), and every few seconds while a month is held elsewhere.
//
// It lives on the host window's thread, a ModelessWindow as the host's windows are.
#pragma once

#include "contract/HostBookServices.h"
#include "host/session/HostServices.h"
#include "host/ui/ModelessWindow.h"
#include "host/year/YearTotals.h"
#include "platform/core/Files.h"
#include "platform/toolkit/Afx.h"

class YearWindow : public ModelessWindow {
public:
    explicit YearWindow(HostServices& services);
    ~YearWindow() override;

    // Opens the window on year, or brings the open one forward (its year kept).
    bool Show(int year);
    int Year() const { return m_year; }
    const YearTotals& Summary() const { return m_summary; }

private:
    BOOL OnInit() override;
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnKey(const MSG& msg) override;
    void PaintPane(HWND pane) override;
    void SetYear(int year);
    void Reload();
    void CheckFiles();
    void OnSaveCsv();
    void FitToTable();
    bool TakeStamps(platform::FileIdentity (&stamps)[12], bool (&present)[12]);

    HostBookServices m_bookServices;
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
