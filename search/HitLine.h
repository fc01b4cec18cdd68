// The search's result line for a matching cell, "<year>/<mm>/<dd> [ <name> ] : <cell>":
// the hit's date as the search dates it (SearchDateOfBookDay, book/Calendar.h),
// the name of the cell's row as the item-name settings give it, and the cell's
// line as the file holds it with its separating comma made a tab: the amount, a
// tab, the memo. The search writes it and the host reads it back to find the
// cell again, both with the one copy of this in libkuribox_book.so.
#pragma once

#include "platform/core/CString.h"

#include <string_view>

// Writes the line into out as "%d/%02d/%02lld [ %s ] : %s" would, the name up to
// its terminator or ITEM_NAME_SIZE bytes and length bytes of the cell, keeping
// out's room from the last hit.
void WriteHitLine(CString& out, int year, int month, long long day, const char* name, const char* cell,
                  int length);

// A line as ReadHitLine reads it.
struct HitLine {
    int year = 0, month = 0, day = 0;
    std::string_view named; // after "<date> [ ": the name, " ] : ", the cell

    // The cell, when the line is one of the item called name; false when it is
    // another's. The name is taken whole, so one that itself holds " ] : " is
    // read as well as the memo that holds it.
    bool CellOf(std::string_view name, std::string_view& cell) const;
};

// The date that begins a line WriteHitLine wrote, and the rest in hit; false for
// any other line (a month the search could not read, the text of a mode it does
// not support). The day is read in two digits, as the days of every book the
// reader takes are dated.
bool ReadHitLine(std::string_view line, HitLine& hit);

// The line for a month the search could not read because another held its file,
// "<year>/<mm> : 使用中のため検索できませんでした", and the month it names ("<year>/<mm>",
// what stands before " : "), which the host repeats in its closing status.
CString BusyMonthLine(int year, int month);
std::string_view BusyLineMonth(std::string_view line);
