// quillion's window mode: the desktop in an SDL window for a person, the host
// window and the tool on it, until the person closes the host (or the display
// goes, or SIGINT or SIGTERM comes).
#pragma once

#include "host/HostServices.h"
#include "host/Options.h"
#include "host/SingleInstance.h"

// The exit status: 0 after a normal close, 1 when the tool cannot be loaded, 2
// when there is no display to show the window on. claim (may be null) is this
// process's claim on the data folder: raise requests of later starts bring the
// windows to the front, and it stops answering them once the host is closing.
int RunWindowMode(const Options& options, QuillionHost& services, WindowClaim* claim);
