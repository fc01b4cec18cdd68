// A Quillion host for benchmarks and fuzzers: it answers at once, as a real host
// does, keeps no log and stores no settings. Months have their calendar lengths.
#pragma once

#include "contract/HostBookServices.h"
#include "contract/ToolHost.h"

#include <string>

class QuietHost : public CToolHost {
public:
    explicit QuietHost(std::string dataFolder = ".") : m_dataFolder(std::move(dataFolder)) {}
    // The adapter answers for this very object.
    QuietHost(const QuietHost&) = delete;
    QuietHost& operator=(const QuietHost&) = delete;

    // The book's questions reach this host through the tool's own adapter.
    operator BookServices&() { return m_bookServices; }

    int GetToolSetting(int, LPCSTR, LPSTR buffer) override {
        buffer[0] = '\0';
        return 1;
    }
    int SetToolSetting(int, LPCSTR, LPCSTR) override { return 1; }
    LPCSTR GetDataFolder(int, int) override { return m_dataFolder.c_str(); }
    INT_PTR GetCalendarInfo(int code, INT_PTR a, INT_PTR b) override {
        static const char* const labels[] = {"(日)", "(月)", "(火)", "(水)", "(木)", "(金)", "(土)"};
        if (code == CALENDAR_WEEKDAY_LABEL) return reinterpret_cast<INT_PTR>(labels[(a % 7 + 7) % 7]);
        if (code == CALENDAR_DAYS_IN_MONTH) return DaysInMonth(static_cast<int>(a), static_cast<int>(b));
        return 0;
    }
    int QueryHoliday(int, int, int, int) override { return 0; }

    static int DaysInMonth(int year, int month) {
        static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (month < 1 || month > 12) return 0;
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return month == 2 && leap ? 29 : lengths[month - 1];
    }

private:
    std::string m_dataFolder;
    HostBookServices m_bookServices{this};
};
