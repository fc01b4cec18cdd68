// quillion export and quillion summary: the book's months as CSV and the year
// table, read through the book beside the tool, without loading it.
#pragma once

#include "book/BookServices.h"
#include "host/cli/ExitStatus.h"
#include "host/cli/Options.h"

#include <cstdio>
#include <string>

// Both return kExitDone, kExitNotDone when there is no month to show, or
// kExitError when a month could not be read or something not written.

// The export of the months options name (the year of today's date when none),
// to the output file or out. Errors are said on err, one line each.
int RunExport(const Options& options, int todayYear, BookServices& services, std::FILE* out, std::FILE* err);
// The year table of the year options name (today's year when none), to out.
int RunSummary(const Options& options, int todayYear, BookServices& services, std::FILE* out, std::FILE* err);

// Writes bytes as the file at path (UTF-8) through a temporary beside it and a
// rename, so the file is either the old one or the whole new one. False, with
// error set, when that could not be done; no temporary is left behind.
bool ReplaceFileWhole(const std::string& path, const std::string& bytes, std::string& error);
