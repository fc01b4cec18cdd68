// The command line of quillion.
#pragma once

#include "host/Calendar.h"

#include <optional>
#include <string>
#include <vector>

struct Options {
    enum class Mode { Window, Snapshot, Search, Help, Version };
    Mode mode = Mode::Window;
    std::string dataFolder;         // --data DIR; empty: $XDG_DATA_HOME/quillion
    std::string configFile;         // --config FILE; empty: $XDG_CONFIG_HOME/quillion/settings.ini
    std::optional<Date> today;      // --today YYYY-MM-DD; unset: the local date
    std::string modulePath;         // --module PATH; empty: Kuribox.dll beside the executable
    std::vector<std::string> words; // search WORD...
    std::string snapshotFile;       // --snapshot FILE.png: headless, the desktop written there
    std::string scriptFile;         // --script FILE: what the headless user does first
};

// Reads the arguments (without the program name). On a mistake, returns nothing
// and sets error to a one-line message.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
// "YYYY-MM-DD", digits only, as a real date of a year from 1.
std::optional<Date> ParseDate(const std::string& text);
// The window's scale that QUILLION_SCALE's value asks for: 1 to 4; 0 (the display
// chooses from the screen) when it is unset or holds anything else.
int AskedWindowScale(const char* value);
// The texts of --help and --version.
const char* UsageText();
const char* VersionText();
