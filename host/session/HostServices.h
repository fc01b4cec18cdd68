// The Quillion host's service object: the settings store, the data folder, the
// calendar and the Japanese holidays, as a tool sees them through CToolHost.
#pragma once

#include "contract/ToolHost.h"
#include "host/session/HostCalendar.h"
#include "host/session/Settings.h"

#include <mutex>
#include <string>

class HostServices : public CToolHost {
public:
    // dataFolder must exist; the host makes it (0700) before it builds this. Its
    // name must have a Shift-JIS form (the host refuses others at start): the tool
    // is told it in Shift-JIS, and a lossy form would be another folder.
    HostServices(SettingsStore& settings, const HostCalendar& calendar, std::string dataFolder);

    int GetToolSetting(int nToolId, LPCSTR pszKey, LPSTR pszBuffer) override;
    int SetToolSetting(int nToolId, LPCSTR pszKey, LPCSTR pszValue) override;
    LPCSTR GetDataFolder(int nKind, int nReserved) override;
    INT_PTR GetCalendarInfo(int nCode, INT_PTR a, INT_PTR b) override;
    int QueryHoliday(int nCode, int a, int b, int c) override;

    // Today as the calendar answers it. SetToday moves it (the local date rolled
    // over while the host ran); the tool's thread may be asking at the same time.
    // The data folder as the file system spells it (UTF-8).
    const std::string& DataFolderUtf8() const { return m_dataFolderUtf8; }
    SettingsStore& Settings() { return m_settings; }

    Date Today() const;
    void SetToday(Date today);

    // The data folder: --data (without the slashes it may end in), else
    // $XDG_DATA_HOME/quillion when that is absolute, else ~/.local/share/quillion.
    // Empty when no home folder is known.
    static std::string DataFolderPath(const std::string& requested);
    // The same folder, created with its parents when missing, each made 0700.
    // Empty when it cannot be made.
    static std::string PrepareDataFolder(const std::string& requested);

private:
    SettingsStore& m_settings;
    mutable std::mutex m_calendarMutex;
    HostCalendar m_calendar;
    std::string m_dataFolderUtf8; // as the file system spells it
    std::string m_dataFolder;     // as the tool wants it: Shift-JIS, no trailing separator
};
