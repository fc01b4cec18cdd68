// The command line of quillion.
#pragma once

#include "host/session/HostCalendar.h"

#include <optional>
#include <string>
#include <vector>

// A run of book months, both ends included.
struct MonthRange {
    int fromYear = 0, fromMonth = 0, toYear = 0, toMonth = 0;
};

struct Options {
    enum class Mode { Window, Snapshot, Search, Export, Summary, History, Restore, Help, Version };
    Mode mode = Mode::Window;
    std::string dataFolder;         // --data DIR; empty: $XDG_DATA_HOME/quillion
    std::string configFile;         // --config FILE; empty: $XDG_CONFIG_HOME/quillion/settings.ini
    std::optional<Date> today;      // --today YYYY-MM-DD; unset: the local date
    std::string modulePath;         // --module PATH; empty: Kuribox.dll beside the executable
    std::vector<std::string> words; // search WORD...
    std::string snapshotFile;       // --snapshot FILE.png: headless, the desktop written there
    std::string scriptFile;         // --script FILE: what the headless user does first
    // export [--year Y | --from YYYY-MM --to YYYY-MM], summary [Y]; unset: the
    // year of today's date.
    std::optional<MonthRange> months;
    bool shiftJis = false;  // export --encoding cp932 (or shift_jis); else utf-8, with a byte-order mark
    std::string outputFile; // export -o FILE; empty or "-": standard output
    std::string chartFile;  // summary --png FILE: the year view's chart drawn there too
    // history MONTHFILE, restore MONTHFILE TIME: the month file's name
    // (money<yyyy>_<mm>.dat), its month, and the version's name.
    std::string monthFile;
    int historyYear = 0, historyMonth = 0;
    std::string versionTime;
};

// Reads the arguments (without the program name). On a mistake, returns nothing
// and sets error to a one-line message.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
// "YYYY-MM-DD", digits only, as a real date of a year from 1.
std::optional<Date> ParseDate(const std::string& text);
// A year of four digits at most, 1 to 9999; "YYYY-MM", digits only, of such a year.
std::optional<int> ParseYear(const std::string& text);
std::optional<MonthRange> ParseYearMonth(const std::string& text);
// The window's scale that QUILLION_SCALE's value asks for: 1 to 4; 0 (the display
// chooses from the screen) when it is unset or holds anything else.
int AskedWindowScale(const char* value);
// The texts of --help and --version.
const char* UsageText();
const char* VersionText();
