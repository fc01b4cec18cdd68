// A Quillion host for the test suites: settings in memory, the data folder in a
// temporary folder, a settable today, holidays from a table, and a log of every
// call the tool makes. Safe to call from several threads.
#pragma once

#include "contract/HostBookServices.h"
#include "contract/ToolHost.h"
#include "tests/support/TempDir.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class TestHost : public CToolHost {
public:
    struct Call {
        std::string operation; // "GetToolSetting", "QueryHoliday", ...
        long long code;        // the code, or the tool id for the settings
        long long a, b, c;
        std::string text; // the key for the settings
    };

    TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // The book's questions reach this host through the tool's own adapter, so a
    // test hands the host to the book as the tool hands it its host.
    operator BookServices&() { return m_bookServices; }

    int GetToolSetting(int nToolId, LPCSTR pszKey, LPSTR pszBuffer) override;
    int SetToolSetting(int nToolId, LPCSTR pszKey, LPCSTR pszValue) override;
    LPCSTR GetDataFolder(int nKind, int nReserved) override;
    INT_PTR GetCalendarInfo(int nCode, INT_PTR a, INT_PTR b) override;
    int QueryHoliday(int nCode, int a, int b, int c) override;

    // Test controls.
    void SetToday(int year, int month, int day);
    void AddHoliday(int year, int month, int day);
    void SetSetting(int toolId, const std::string& key, const std::string& value);
    std::string Setting(int toolId, const std::string& key) const;
    bool HasSetting(int toolId, const std::string& key) const;
    std::vector<Call> Calls() const;
    std::vector<Call> CallsOf(const std::string& operation) const;
    void ClearCalls();

    // Moves the data folder to the path below the temporary folder (UTF-8, made
    // with the tool's folder in it); the tool is told it in Shift-JIS. Before the
    // tool asks for it.
    void MoveDataFolder(const std::string& below);

    // The data folder and the tool's folder below it (created), as the file system spells them.
    const std::string& DataFolder() const { return m_folder; }
    std::string BookFolder() const { return m_folder + "/Kuribox"; }
    std::string BookFile(int year, int month) const;

    static int DaysInMonth(int year, int month);
    static int Weekday(int year, int month, int day); // 0 Sunday

private:
    void Log(Call call);

    TempDir m_data;
    std::string m_folder;     // UTF-8
    std::string m_folderSjis; // as GetDataFolder answers
    mutable std::mutex m_mutex;
    std::map<std::pair<int, std::string>, std::string> m_settings;
    std::set<std::tuple<int, int, int>> m_holidays;
    std::vector<Call> m_calls;
    int m_year = 2010, m_month = 2, m_day = 3;
    HostBookServices m_bookServices{this};
};
