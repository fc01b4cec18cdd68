// What the month book and the parts drawn from it (the ledger, the dialogs, the
// search) ask of the application they run in: the folder the books lie under,
// the calendar, and the tool's stored settings. The tool answers it from the
// host's services (contract/HostBookServices.h), so nothing here knows the host.
#pragma once

// A stored setting's text, terminator included.
constexpr int SETTING_TEXT_SIZE = 260;

enum class MonthReplaceStep; // book/MonthHistory.h

// What a test puts into the replacement of a month file; both null in production.
struct MonthReplaceHooks {
    // Called between the replacement's steps (a test kills the process there).
    void (*step)(MonthReplaceStep step) = nullptr;
    // Called instead of fchmod where the new file's permission bits are set, to
    // play a file system that refuses them (platform::ReplaceOptions::setFileMode).
    int (*setFileMode)(int fd, unsigned mode) = nullptr;
};

class BookServices {
public:
    // The folder the tool's own folder lies under, without a trailing backslash;
    // the text is used at once, not kept.
    virtual const char* DataFolder() = 0;

    // The number of days of that month in the application's calendar.
    virtual int DaysInMonth(int year, int month) = 0;
    // A date's holiday question is asked inside its year's bracket: BeginHolidays,
    // at most one IsHoliday, EndHolidays. A walk over dates opens and closes the
    // bracket for every date, asked or not.
    virtual void BeginHolidays(int year) = 0;
    virtual bool IsHoliday(int year, int month, int day) = 0;
    virtual void EndHolidays(int year) = 0;
    // Whether a day is still to come: its total is left blank.
    virtual bool IsFuture(int year, int month, int day) = 0;
    // The label shown after a date for its weekday (0 Sunday .. 6); null for none.
    virtual const char* WeekdayLabel(int weekday) = 0;

    // The tool's setting under key into a buffer of SETTING_TEXT_SIZE bytes,
    // zero-terminated; empty when nothing is stored.
    virtual void ReadSetting(const char* key, char* buffer) = 0;
    virtual void WriteSetting(const char* key, const char* value) = 0;

    // One date's holiday question in its own bracket.
    bool AskHoliday(int year, int month, int day) {
        BeginHolidays(year);
        const bool holiday = IsHoliday(year, month, day);
        EndHolidays(year);
        return holiday;
    }

    // For tests: set on the services a test hands the book.
    MonthReplaceHooks m_replaceHooks;

protected:
    ~BookServices() = default;
};
