// Dates by the host's calendar, for what the tool must work out itself.
#pragma once

class CToolHost;

// The weekday (0 Sunday .. 6 Saturday) of a date, counted in the host's month
// lengths from a day whose weekday is known; -1 for a day the host's month does
// not have, or a year outside 1..9999.
int WeekdayOfDate(CToolHost& host, int year, int month, int day);
