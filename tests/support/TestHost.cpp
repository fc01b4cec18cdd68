#include "tests/support/TestHost.h"

#include "platform/core/Sjis.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

TestHost::TestHost() : m_folder(m_data.Path()), m_folderSjis(m_data.Path()) {
    ::mkdir(BookFolder().c_str(), 0700);
}

void TestHost::MoveDataFolder(const std::string& below) {
    m_folder = m_data.Path() + "/" + below;
    std::filesystem::create_directories(BookFolder());
    m_folderSjis = platform::Utf8ToSjis(m_folder);
}

void TestHost::Log(Call call) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
}

int TestHost::GetToolSetting(int nToolId, LPCSTR pszKey, LPSTR pszBuffer) {
    Log({"GetToolSetting", nToolId, 0, 0, 0, pszKey});
    std::lock_guard lock(m_mutex);
    auto it = m_settings.find({nToolId, pszKey});
    const std::string value = it == m_settings.end() ? "" : it->second;
    std::snprintf(pszBuffer, TOOL_SETTING_BUFFER_SIZE, "%s", value.c_str());
    return 1;
}

int TestHost::SetToolSetting(int nToolId, LPCSTR pszKey, LPCSTR pszValue) {
    Log({"SetToolSetting", nToolId, 0, 0, 0, pszKey});
    std::lock_guard lock(m_mutex);
    m_settings[{nToolId, pszKey}] = pszValue;
    return 1;
}

LPCSTR TestHost::GetDataFolder(int nKind, int nReserved) {
    Log({"GetDataFolder", nKind, nReserved, 0, 0, ""});
    return m_folderSjis.c_str();
}

int TestHost::DaysInMonth(int year, int month) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

int TestHost::Weekday(int year, int month, int day) {
    // Sakamoto's method.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

INT_PTR TestHost::GetCalendarInfo(int nCode, INT_PTR a, INT_PTR b) {
    Log({"GetCalendarInfo", nCode, a, b, 0, ""});
    std::lock_guard lock(m_mutex);
    switch (nCode) {
    case CALENDAR_YEAR:
        return m_year;
    case CALENDAR_MONTH:
        return m_month;
    case CALENDAR_DAY:
        return m_day;
    case CALENDAR_IS_FUTURE: {
        const auto* date = reinterpret_cast<const SYSTEMTIME*>(a);
        if (!date) return 0;
        const auto key = std::make_tuple(int(date->wYear), int(date->wMonth), int(date->wDay));
        return key > std::make_tuple(m_year, m_month, m_day) ? 1 : 0;
    }
    case CALENDAR_DAYS_IN_MONTH:
        return DaysInMonth(static_cast<int>(a), static_cast<int>(b));
    case CALENDAR_WEEKDAY_LABEL: {
        static const char* const labels[] = {"(日)", "(月)", "(火)", "(水)", "(木)", "(金)", "(土)"};
        return a >= 0 && a <= 6 ? reinterpret_cast<INT_PTR>(labels[a]) : reinterpret_cast<INT_PTR>("");
    }
    default:
        return 0;
    }
}

int TestHost::QueryHoliday(int nCode, int a, int b, int c) {
    Log({"QueryHoliday", nCode, a, b, c, ""});
    if (nCode != HOLIDAY_ASK) return 0;
    std::lock_guard lock(m_mutex);
    return m_holidays.count({c, a, b}) ? 1 : 0; // (month, day, year)
}

void TestHost::SetToday(int year, int month, int day) {
    std::lock_guard lock(m_mutex);
    m_year = year;
    m_month = month;
    m_day = day;
}

void TestHost::AddHoliday(int year, int month, int day) {
    std::lock_guard lock(m_mutex);
    m_holidays.insert({year, month, day});
}

void TestHost::SetSetting(int toolId, const std::string& key, const std::string& value) {
    std::lock_guard lock(m_mutex);
    m_settings[{toolId, key}] = value;
}

std::string TestHost::Setting(int toolId, const std::string& key) const {
    std::lock_guard lock(m_mutex);
    auto it = m_settings.find({toolId, key});
    return it == m_settings.end() ? "" : it->second;
}

bool TestHost::HasSetting(int toolId, const std::string& key) const {
    std::lock_guard lock(m_mutex);
    return m_settings.count({toolId, key}) != 0;
}

std::vector<TestHost::Call> TestHost::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<TestHost::Call> TestHost::CallsOf(const std::string& operation) const {
    std::lock_guard lock(m_mutex);
    std::vector<Call> result;
    for (const Call& call : m_calls) {
        if (call.operation == operation) result.push_back(call);
    }
    return result;
}

void TestHost::ClearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

std::string TestHost::BookFile(int year, int month) const {
    char name[64];
    std::snprintf(name, sizeof name, "/money%d_%02d.dat", year, month);
    return BookFolder() + name;
}
