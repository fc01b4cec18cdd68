// quillion's window mode: the desktop in an SDL window for a person, the host
// window and the tool on it, until the person closes the host (or the display
// goes, or SIGINT or SIGTERM comes).
#pragma once

#include "host/cli/ExitStatus.h"
#include "host/cli/Options.h"
#include "host/session/HostServices.h"
#include "host/session/WindowClaim.h"

// The window mode and the SDL display live in a module of their own, loaded only
// here: the search and the headless modes start without SDL and the libraries it
// draws in.
inline constexpr const char* kWindowModeModule = "quillion_window.so";

// The exit status: kExitDone after a normal close, kExitNotDone when the tool or
// the window module cannot be loaded, kExitError when there is no display to show
// the window on. claim (may be null) is this process's claim on the data folder:
// raise requests of later starts bring the windows to the front, and it stops
// answering them once the host is closing.
int RunWindowMode(const Options& options, HostServices& services, WindowClaim* claim);

// The window module's one entry, which RunWindowMode finds and calls; it uses the
// host's own classes from the program that loads it.
extern "C" int QuillionWindowMode(const Options& options, HostServices& services, WindowClaim* claim);
using QuillionWindowModeProc = decltype(&QuillionWindowMode);
