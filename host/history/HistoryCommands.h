// quillion history and quillion restore: a month's kept versions listed, and one
// of them put back, through the book's history beside the tool, without loading it.
#pragma once

#include "book/BookServices.h"
#include "host/cli/ExitStatus.h"
#include "host/cli/Options.h"

#include <cstdio>

// Exit statuses: kExitDone; kExitNotDone when nothing could be done (no version
// to list, the month file could not be replaced, a window holds the data folder);
// kExitError for a mistake (a TIME that is not one of the month's versions).

// The versions of options' month, newest first, one a line to out: the local
// time, the version's name for restore, the grand total, the filled cells and
// the cells that differ from the month file as it is now (left out, with a line
// on err, when that file cannot be read; a month without a file has none, so a
// version's filled cells all differ).
int RunHistory(const Options& options, BookServices& services, std::FILE* out, std::FILE* err);
// Puts options' version back as its month's file; the file it replaces is kept first.
int RunRestore(const Options& options, BookServices& services, std::FILE* out, std::FILE* err);
