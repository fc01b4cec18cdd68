// How the product makes its files and folders: a person's money records, so each
// file is theirs alone whatever the umask and each folder is made private to them,
// and the temporaries of a replacement are named so that no listing of the tool's
// takes one for a month.
#pragma once

#include "platform/core/Files.h"

// "~kbx<pid>-<16 hex digits>.tmp" beside the file that is replaced.
inline constexpr char RECORD_TEMPORARY_PREFIX[] = "~kbx";
constexpr unsigned RECORD_FILE_MODE = 0600;
constexpr unsigned RECORD_FOLDER_MODE = 0700;

inline constexpr platform::ReplaceOptions RECORD_REPLACE{RECORD_TEMPORARY_PREFIX, RECORD_FILE_MODE};
