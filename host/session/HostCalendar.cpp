#include "host/session/HostCalendar.h"

#include "contract/ToolHost.h"

#include <ctime>
#include <iterator>

namespace {

// Days since 1 January 1970 of a valid date (Howard Hinnant's days-from-civil);
// long long so that no int year overflows.
long long DayNumber(Date date) {
    const long long y = static_cast<long long>(date.year) - (date.month <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

Date Previous(Date date) {
    if (--date.day >= 1) return date;
    if (--date.month < 1) {
        date.month = 12;
        --date.year;
    }
    date.day = HostCalendar::DaysInMonth(date.year, date.month);
    return date;
}

Date Next(Date date) {
    if (++date.day <= HostCalendar::DaysInMonth(date.year, date.month)) return date;
    date.day = 1;
    if (++date.month > 12) {
        date.month = 1;
        ++date.year;
    }
    return date;
}

bool IsSunday(Date date) {
    return HostCalendar::Weekday(date) == 0;
}

// The day of the n-th Monday of a month.
int NthMonday(int year, int month, int n) {
    const int firstWeekday = HostCalendar::Weekday({year, month, 1});
    return 1 + (8 - firstWeekday) % 7 + 7 * (n - 1);
}

// The equinox days by the approximations of the calendar handbook (新こよみ便利帳),
// which agree with the published and predicted days from 1900 to 2099. C++ division truncates towards
// zero, as the handbook's int() of the negative quotients before 1983 does.
int VernalEquinoxDay(int year) {
    if (year < 1980) return static_cast<int>(20.8357 + 0.242194 * (year - 1980) - (year - 1983) / 4);
    return static_cast<int>(20.8431 + 0.242194 * (year - 1980) - (year - 1980) / 4);
}

int AutumnalEquinoxDay(int year) {
    if (year < 1980) return static_cast<int>(23.2588 + 0.242194 * (year - 1980) - (year - 1983) / 4);
    return static_cast<int>(23.2488 + 0.242194 * (year - 1980) - (year - 1980) / 4);
}

constexpr int OPEN_END = 9999;

// A holiday of the law's list for the years it stood there: on a fixed day of
// the month, or (the Monday holidays from 2000) on its n-th Monday.
struct HolidayRule {
    int month;
    int day;       // a fixed day, or 0
    int nthMonday; // or the n-th Monday
    int firstYear;
    int lastYear;
    const char* name;
};

// The gaps in 2020 and 2021 are the years the Olympic Games moved 海の日,
// スポーツの日 and 山の日 to the dates in ONE_YEAR_HOLIDAYS.
constexpr HolidayRule HOLIDAY_RULES[] = {
    {1, 1, 0, 1948, OPEN_END, "元日"},
    {1, 15, 0, 1948, 1999, "成人の日"},
    {1, 0, 2, 2000, OPEN_END, "成人の日"},
    {2, 11, 0, 1967, OPEN_END, "建国記念の日"},
    {2, 23, 0, 2020, OPEN_END, "天皇誕生日"},
    {4, 29, 0, 1948, 1988, "天皇誕生日"},
    {4, 29, 0, 1989, 2006, "みどりの日"},
    {4, 29, 0, 2007, OPEN_END, "昭和の日"},
    {5, 3, 0, 1948, OPEN_END, "憲法記念日"},
    {5, 4, 0, 2007, OPEN_END, "みどりの日"},
    {5, 5, 0, 1948, OPEN_END, "こどもの日"},
    {7, 20, 0, 1996, 2002, "海の日"},
    {7, 0, 3, 2003, 2019, "海の日"},
    {7, 0, 3, 2022, OPEN_END, "海の日"},
    {8, 11, 0, 2016, 2019, "山の日"},
    {8, 11, 0, 2022, OPEN_END, "山の日"},
    {9, 15, 0, 1966, 2002, "敬老の日"},
    {9, 0, 3, 2003, OPEN_END, "敬老の日"},
    {10, 10, 0, 1966, 1999, "体育の日"},
    {10, 0, 2, 2000, 2019, "体育の日"},
    {10, 0, 2, 2022, OPEN_END, "スポーツの日"},
    {11, 3, 0, 1948, OPEN_END, "文化の日"},
    {11, 23, 0, 1948, OPEN_END, "勤労感謝の日"},
    {12, 23, 0, 1989, 2018, "天皇誕生日"},
};

struct DatedHoliday {
    Date date;
    const char* name;
};

// Days that special laws made national holidays for one year: the enthronement
// days of 2019 count as national holidays for the rules that look at neighbours,
// and the Olympic years moved three holidays.
constexpr DatedHoliday ONE_YEAR_HOLIDAYS[] = {
    {{2019, 5, 1}, "天皇の即位の日"}, {{2019, 10, 22}, "即位礼正殿の儀"}, {{2020, 7, 23}, "海の日"},
    {{2020, 7, 24}, "スポーツの日"},  {{2020, 8, 10}, "山の日"},          {{2021, 7, 22}, "海の日"},
    {{2021, 7, 23}, "スポーツの日"},  {{2021, 8, 8}, "山の日"},
};

// Rest days that special laws declared without making them national holidays.
constexpr DatedHoliday REST_DAYS[] = {
    {{1959, 4, 10}, "皇太子明仁親王の結婚の儀"},
    {{1989, 2, 24}, "昭和天皇の大喪の礼"},
    {{1990, 11, 12}, "即位礼正殿の儀"},
    {{1993, 6, 9}, "皇太子徳仁親王の結婚の儀"},
};

// Substitute days, from 12 April 1973: the Monday after a national holiday on a
// Sunday, and from 2007 the first day after it that is no national holiday. No
// two national holidays were adjacent before 2007, so the later rule alone gives
// both.
constexpr Date SUBSTITUTE_FROM{1973, 4, 12};
// The citizens' holiday between two national holidays, from 27 December 1985.
constexpr Date CITIZENS_HOLIDAY_FROM{1985, 12, 27};

bool InKnownYears(Date date) {
    return date >= HOLIDAY_LAW_IN_FORCE && date.year <= LAST_HOLIDAY_YEAR;
}

const char* Find(const DatedHoliday* first, const DatedHoliday* last, Date date) {
    for (; first != last; ++first) {
        if (first->date == date) return first->name;
    }
    return nullptr;
}

// A national holiday proper (国民の祝日), the days the other rules count from.
const char* NationalHoliday(Date date) {
    if (!InKnownYears(date)) return nullptr;
    if (const char* name = Find(std::begin(ONE_YEAR_HOLIDAYS), std::end(ONE_YEAR_HOLIDAYS), date))
        return name;
    if (date.month == 3 && date.day == VernalEquinoxDay(date.year)) return "春分の日";
    if (date.month == 9 && date.day == AutumnalEquinoxDay(date.year)) return "秋分の日";
    for (const HolidayRule& rule : HOLIDAY_RULES) {
        if (rule.month != date.month || date.year < rule.firstYear || date.year > rule.lastYear) continue;
        const int day = rule.day != 0 ? rule.day : NthMonday(date.year, date.month, rule.nthMonday);
        if (day == date.day) return rule.name;
    }
    return nullptr;
}

// Whether a day that is no national holiday is the substitute of one on a Sunday.
bool IsSubstituteHoliday(Date date) {
    for (Date before = Previous(date); before >= SUBSTITUTE_FROM && NationalHoliday(before);
         before = Previous(before)) {
        if (IsSunday(before)) return true;
    }
    return false;
}

// Whether a day that is no national holiday lies between two of them. A Sunday
// is a rest day anyway and is never counted.
bool IsCitizensHoliday(Date date) {
    return date >= CITIZENS_HOLIDAY_FROM && !IsSunday(date) && NationalHoliday(Previous(date)) &&
           NationalHoliday(Next(date));
}

constexpr const char* WEEKDAY_LABELS[] = {"(日)", "(月)", "(火)", "(水)", "(木)", "(金)", "(土)"};

} // namespace

Date LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

INT_PTR HostCalendar::Info(int code, INT_PTR a, INT_PTR b) const {
    switch (code) {
    case CALENDAR_YEAR:
        return m_today.year;
    case CALENDAR_MONTH:
        return m_today.month;
    case CALENDAR_DAY:
        return m_today.day;
    case CALENDAR_IS_FUTURE: {
        const auto* time = reinterpret_cast<const SYSTEMTIME*>(a);
        if (time == nullptr) return 0;
        return Date{time->wYear, time->wMonth, time->wDay} > m_today ? 1 : 0;
    }
    case CALENDAR_DAYS_IN_MONTH:
        if (b < 1 || b > 12) return 0;
        // A year beyond int wraps to another year: still a length of 28..31.
        return DaysInMonth(static_cast<int>(a), static_cast<int>(b));
    case CALENDAR_WEEKDAY_LABEL: // b is 1, the one label style there is
        return reinterpret_cast<INT_PTR>(WeekdayLabel(a >= 0 && a <= 6 ? static_cast<int>(a) : -1));
    default:
        return 0;
    }
}

int HostCalendar::Holiday(int code, int a, int b, int c) {
    if (code != HOLIDAY_ASK) return 0;
    return IsJapaneseHoliday(c, a, b) ? 1 : 0;
}

bool HostCalendar::IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int HostCalendar::DaysInMonth(int year, int month) {
    static constexpr int LENGTHS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : LENGTHS[month - 1];
}

bool HostCalendar::IsValid(Date date) {
    return date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

int HostCalendar::Weekday(Date date) {
    if (!IsValid(date)) return -1;
    // 1 January 1970 was a Thursday.
    const long long weekday = (DayNumber(date) + 4) % 7;
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

const char* HostCalendar::WeekdayLabel(int weekday) {
    return weekday >= 0 && weekday <= 6 ? WEEKDAY_LABELS[weekday] : "";
}

const char* JapaneseHolidayName(Date date) {
    if (!HostCalendar::IsValid(date) || !InKnownYears(date)) return nullptr;
    if (const char* name = NationalHoliday(date)) return name;
    if (IsSubstituteHoliday(date)) return "振替休日";
    if (IsCitizensHoliday(date)) return "国民の休日";
    return Find(std::begin(REST_DAYS), std::end(REST_DAYS), date);
}

bool IsJapaneseHoliday(int year, int month, int day) {
    return JapaneseHolidayName({year, month, day}) != nullptr;
}
