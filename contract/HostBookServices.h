// The book's services answered by a Quillion host: each question becomes the
// host call that answers it, with the tool's id for the settings. Whoever holds
// a CToolHost (the tool, the host itself, the tests) hands this to the book.
#pragma once

#include "book/BookServices.h"
#include "book/SettingKeys.h"
#include "contract/ToolHost.h"

static_assert(SETTING_TEXT_SIZE == TOOL_SETTING_BUFFER_SIZE);

class HostBookServices final : public BookServices {
public:
    explicit HostBookServices(CToolHost* host = nullptr) : m_pHost(host) {}

    const char* DataFolder() override { return m_pHost->GetDataFolder(1, 0); }

    // The host answers in the low 16 bits.
    int DaysInMonth(int year, int month) override {
        return LOWORD(m_pHost->GetCalendarInfo(CALENDAR_DAYS_IN_MONTH, year, month));
    }
    void BeginHolidays(int year) override { m_pHost->QueryHoliday(HOLIDAY_BEGIN, year, 0, 0); }
    bool IsHoliday(int year, int month, int day) override {
        return m_pHost->QueryHoliday(HOLIDAY_ASK, month, day, year) != 0;
    }
    void EndHolidays(int year) override { m_pHost->QueryHoliday(HOLIDAY_END, year, 0, 0); }
    bool IsFuture(int year, int month, int day) override {
        SYSTEMTIME date{};
        date.wYear = static_cast<WORD>(year);
        date.wMonth = static_cast<WORD>(month);
        date.wDay = static_cast<WORD>(day);
        return m_pHost->GetCalendarInfo(CALENDAR_IS_FUTURE, reinterpret_cast<INT_PTR>(&date), 0) > 0;
    }
    const char* WeekdayLabel(int weekday) override {
        return reinterpret_cast<const char*>(m_pHost->GetCalendarInfo(CALENDAR_WEEKDAY_LABEL, weekday, 1));
    }

    void ReadSetting(const char* key, char* buffer) override {
        m_pHost->GetToolSetting(TOOL_ID, key, buffer);
    }
    void WriteSetting(const char* key, const char* value) override {
        m_pHost->SetToolSetting(TOOL_ID, key, value);
    }

    CToolHost* m_pHost; // not owned
};
