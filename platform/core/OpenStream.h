// Internal: the one place where a file is opened under share terms, as a stdio
// stream (_fsopen and CStdioFile) or as a descriptor read whole (ReadWholeFile).
#pragma once

#include "platform/core/FileShare.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>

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

// The same open as a descriptor: -1 with errno set as OpenStream sets it.
// Otherwise share holds the open's terms (release it before closing the
// descriptor) and st the opened file's fstat. Only regular files open.
int OpenShared(const StreamRequest& request, std::unique_ptr<ShareLock>& share, struct stat& st);

} // namespace platform::detail
