// Where the year view's CSV goes: the platform has no file dialog, so a small
// dialog asks for the path (prefilled with the home folder and the year), and
// for Shift-JIS instead of UTF-8, and asks before a file is overwritten.
#pragma once

#include "platform/core/WinTypes.h"

#include <string>

struct CsvSaveChoice {
    std::string path; // Shift-JIS, as the platform's file calls take it
    bool shiftJis = false;
};

// The path the dialog offers first: <home>/おこづかい帳_<year>.csv, else the same
// name in fallbackFolder (Shift-JIS) when the home folder has no Shift-JIS name.
std::string DefaultCsvPath(int year, const char* fallbackFolder);
// Runs the dialog over owner, choice prefilled; false when the person cancels.
bool AskCsvSave(HWND owner, CsvSaveChoice& choice);
