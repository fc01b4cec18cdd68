// Writing a surface as a PNG file, for snapshots of the headless desktop and for tests.
#pragma once

#include "platform/graphics/Surface.h"

namespace platform {

// An 8-bit RGB PNG; false when the file cannot be written, and then no partial file is left.
bool SavePng(const Surface& surface, const char* path);

} // namespace platform
