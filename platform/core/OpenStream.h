// Internal: the one place where a file is opened as a stdio stream under share
// terms. _fsopen and CStdioFile both open through it.
#pragma once

#include <cstdio>

namespace platform::detail {

struct StreamRequest {
    const char* path; // Windows-style path
    int openFlags;    // O_RDONLY, O_WRONLY or O_RDWR, with O_CREAT, O_APPEND
    bool truncate;    // emptied once the share terms are granted
    unsigned access;  // FileAccess bits
    unsigned share;   // FileShare bits
    bool text;        // CR LF reads as LF, Ctrl+Z ends the input
};

// Null with errno set when the file cannot be opened or the share terms refuse it.
FILE* OpenStream(const StreamRequest& request);

} // namespace platform::detail
