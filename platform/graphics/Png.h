// Surfaces as PNG files: snapshots of the desktop, written and read back by tests.
#pragma once

#include "platform/graphics/Surface.h"

namespace platform {

// An 8-bit RGB PNG; false when the file cannot be written, and then no partial file is left.
// A file made new gets newFileMode exactly, whatever the umask (-1: what the
// umask leaves of 0666, as fopen gives); an existing one keeps its permissions.
bool SavePng(const Surface& surface, const char* path, int newFileMode = -1);
// Any PNG, its colours as RGB over black; false (and out left as it was) when the
// file cannot be read as one.
bool LoadPng(const char* path, Surface& out);

} // namespace platform
