// Dates by the application's calendar, for what the tool must work out itself.
#pragma once

class BookServices;

// The weekday (0 Sunday .. 6 Saturday) of a date, counted in the calendar's month
// lengths from a day whose weekday is known; -1 for a day the calendar's month does
// not have, or a year outside 1..9999.
int WeekdayOfDate(BookServices& services, int year, int month, int day);
