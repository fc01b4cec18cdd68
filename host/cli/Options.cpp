/*
 * Turns the argument list into one Options value, or into nothing plus a one-line message.
 * ParseOptions walks the list once from left to right, and the mode set so far decides how the
 * next argument is read, so a command's own options have to follow its name. Options shared by the
 * commands are taken in the walk itself; what belongs to export, summary, history or restore goes
 * to a helper that writes into the same Options. Rules that need several arguments at once are
 * checked after the walk, so their order does not matter. The help text is kept by hand beside the
 * parser.
 */
#include "host/cli/Options.h"

#include "book/MonthBookFile.h"

std::optional<Date> ParseDate(const std::string& text) {
    // Exactly four, two and two digits: no sign, no space, no other width, so that a
    // year such as -1 or 0 (which no calendar of ours can name) never passes.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Reads one group of digits; the length check above keeps each index inside the text.
    // "2026-11-03" gives 2026 from (0, 4), 11 from (5, 2) and 3 from (8, 2). A character that is
    // not a digit gives -1.
    auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const Date date{number(0, 4), number(5, 2), number(8, 2)};
    // The year test catches both 0000 and the -1 of a bad digit, and comes first so that IsValid
    // is asked only about years from 1. A -1 in the month or the day is left to IsValid.
    if (date.year < 1 || !HostCalendar::IsValid(date)) return std::nullopt;
    return date;
}

namespace {

// The value of the digits in text[from, from + count), or -1 when one is not a digit.
int DigitsValue(const std::string& text, std::size_t from, std::size_t count) {
    // The caller vouches that from + count lies within the text. With four digits at most, as
    // here, the value cannot overflow: "2026" runs through 2, 20, 202 and 2026. A count of 0 would
    // give 0, not -1.
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The options only export and summary take, after the command's name: false
// with error set on a mistake. A new option of either goes here.
bool ParseMonthsOption(Options& options, const std::vector<std::string>& args, std::size_t& i,
                       std::optional<std::string>& from, std::optional<std::string>& to, std::string& error) {
    // A reference to the element itself, not to args[i] as i moves: after value() has stepped on,
    // messages still name the option and not its value.
    const std::string& arg = args[i];
    // Takes the next argument whatever it looks like, so "-o -" works, and "--year --from" is
    // refused as a bad year. It moves the caller's i, which keeps ParseOptions from reading the
    // value again as an argument.
    auto value = [&]() -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    // ParseOptions calls this in Export and Summary mode only, so not exporting means summary.
    const bool exporting = options.mode == Options::Mode::Export;
    if (exporting && arg == "--year") {
        const auto text = value();
        if (!text) return false;
        const auto year = ParseYear(*text);
        // Months already set win over a bad year in the choice of message.
        if (!year || options.months) {
            error = options.months ? "give the months once: --year Y or --from YYYY-MM --to YYYY-MM"
                                   : "--year wants a year from 1 to 9999, not " + *text;
            return false;
        }
        // A whole year is the range from its January to its December: 2026 becomes 2026, 1, 2026,
        // 12.
        options.months = MonthRange{*year, 1, *year, 12};
    } else if (exporting && (arg == "--from" || arg == "--to")) {
        // The month is checked now but kept as text: its partner may still come, in either order,
        // and FinishExportRange quotes both texts in its message. It also relies on this check
        // when it parses them again. A repeated option replaces the earlier text.
        const auto text = value();
        if (!text) return false;
        if (!ParseYearMonth(*text)) {
            error = arg + " wants a month as YYYY-MM, not " + *text;
            return false;
        }
        (arg == "--from" ? from : to) = *text;
    } else if (exporting && arg == "--encoding") {
        const auto text = value();
        if (!text) return false;
        // What the export writes is code page 932, Shift-JIS with Microsoft's
        // characters (①, ㈱, ～); "shift_jis" is the name it was first given.
        if (*text != "utf-8" && *text != "cp932" && *text != "shift_jis") {
            error = "--encoding wants utf-8 or cp932, not " + *text;
            return false;
        }
        // Both cp932 and shift_jis set the one flag. The last --encoding given counts, as utf-8
        // sets it back to false.
        options.shiftJis = *text != "utf-8";
    } else if (exporting && arg == "-o") {
        const auto text = value();
        if (!text) return false;
        // Empty is refused because an empty outputFile already means standard output; "-" passes
        // and is stored as it is.
        if (text->empty()) {
            error = "-o needs a file, not an empty text";
            return false;
        }
        options.outputFile = *text;
    } else if (!exporting && arg == "--png") {
        const auto text = value();
        if (!text) return false;
        if (text->empty()) {
            error = "--png needs a file, not an empty text";
            return false;
        }
        options.chartFile = *text;
    } else if (!exporting && arg.rfind("-", 0) != 0) {
        // Only an argument without a leading dash gets here, so "-5" is reported as unknown and
        // not as a bad year. A second year finds months set and is refused.
        const auto year = ParseYear(arg);
        if (!year || options.months) {
            error =
                options.months ? "summary takes one year" : "summary wants a year from 1 to 9999, not " + arg;
            return false;
        }
        options.months = MonthRange{*year, 1, *year, 12};
    } else {
        // Also reached by an option of the other command, such as --png after export or --encoding
        // after summary.
        error = "unknown argument: " + arg;
        return false;
    }
    return true;
}

// The months export's --from and --to name, once both are read.
bool FinishExportRange(Options& options, const std::optional<std::string>& from,
                       const std::optional<std::string>& to, std::string& error) {
    // Leaves months as --year set it, or unset for the year of today's date. Commands other than
    // export end here too, since only export fills from and to.
    if (!from && !to) return true;
    // Months set at this point came from --year. That clash is named first, even when one of
    // --from and --to is missing as well.
    if (options.months || !from || !to) {
        error = options.months ? "give the months once: --year Y or --from YYYY-MM --to YYYY-MM"
                               : "--from and --to go together";
        return false;
    }
    // Dereferenced without a test because ParseMonthsOption stored only texts that ParseYearMonth
    // had accepted.
    const MonthRange first = *ParseYearMonth(*from), last = *ParseYearMonth(*to);
    // Year * 12 + month puts months in one order across years: 2025-12 gives 24312 and 2026-01
    // gives 24313. Equal ends pass, as a range of one month.
    if (first.fromYear * 12 + first.fromMonth > last.fromYear * 12 + last.fromMonth) {
        error = "--from " + *from + " comes after --to " + *to;
        return false;
    }
    options.months = MonthRange{first.fromYear, first.fromMonth, last.fromYear, last.fromMonth};
    return true;
}

// The month file that history and restore name, then restore's TIME.
bool ParseHistoryArgument(Options& options, const std::string& arg, std::string& error) {
    // An empty monthFile marks that the name has not been read yet, so the first argument has to
    // be the month file. Its year and month are kept beside the name, for the history calls that
    // take them as numbers.
    if (options.monthFile.empty()) {
        if (!ParseMonthBookFileName(arg.c_str(), options.historyYear, options.historyMonth)) {
            error = "not a month file name: " + arg + " (a month's file is moneyYYYY_MM.dat)";
            return false;
        }
        options.monthFile = arg;
        return true;
    }
    // Only restore takes a second argument; a second one for history, or a third for restore, ends
    // in the message below. The TIME is not checked here but against the listed versions in
    // RunRestore.
    if (options.mode == Options::Mode::Restore && options.versionTime.empty()) {
        options.versionTime = arg;
        return true;
    }
    error = "unknown argument: " + arg;
    return false;
}

} // namespace

std::optional<int> ParseYear(const std::string& text) {
    // Four digits at most keep the year to 9999 without a separate test. Fewer are accepted: "26"
    // is the year 26.
    if (text.empty() || text.size() > 4) return std::nullopt;
    const int year = DigitsValue(text, 0, text.size());
    // Covers 0 as well as the -1 for something that is not a digit.
    if (year < 1) return std::nullopt;
    return year;
}

std::optional<MonthRange> ParseYearMonth(const std::string& text) {
    if (text.size() != 7 || text[4] != '-') return std::nullopt;
    const int year = DigitsValue(text, 0, 4), month = DigitsValue(text, 5, 2);
    if (year < 1 || month < 1 || month > 12) return std::nullopt;
    // One month is returned as a range with equal ends; FinishExportRange takes the first end of
    // each of two such ranges.
    return MonthRange{year, month, year, month};
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    std::optional<std::string> from, to; // export's --from and --to, checked together at the end
    // The body moves i too, past each value an option takes.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Stores the following argument, or sets the error and leaves the target alone. An empty
        // value counts as given; options that cannot accept one test for it themselves.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        // Changes the mode even after a command's name, so "search --help" asks for help. The walk
        // goes on, and a later mistake is still reported.
        if (arg == "--help" || arg == "-h") {
            options.mode = Options::Mode::Help;
        } else if (arg == "--version") {
            options.mode = Options::Mode::Version;
        } else if (arg == "--data") {
            if (!value(options.dataFolder)) return std::nullopt;
            // An empty dataFolder stands for the default folder, so an empty text, as from an
            // unset shell variable, would otherwise silently use the user's own data.
            if (options.dataFolder.empty()) {
                error = "--data needs a folder, not an empty text";
                return std::nullopt;
            }
        } else if (arg == "--config") {
            if (!value(options.configFile)) return std::nullopt;
            // As with --data: empty would mean the default settings file.
            if (options.configFile.empty()) {
                error = "--config needs a file, not an empty text";
                return std::nullopt;
            }
        } else if (arg == "--module") {
            if (!value(options.modulePath)) return std::nullopt;
        } else if (arg == "--today") {
            std::string text;
            if (!value(text)) return std::nullopt;
            options.today = ParseDate(text);
            if (!options.today) {
                error = "--today wants a date as YYYY-MM-DD, not " + text;
                return std::nullopt;
            }
        } else if (arg == "--snapshot") {
            // Only noted here. Were the mode changed to Snapshot now, a command's name after it
            // would count as an unknown argument instead of getting the message below about what
            // does not go together.
            if (!value(options.snapshotFile)) return std::nullopt;
        } else if (arg == "--script") {
            if (!value(options.scriptFile)) return std::nullopt;
        } else if (arg == "search" && options.mode == Options::Mode::Window) {
            // A command's name counts only while the mode is still Window, so it can be given
            // once.
            options.mode = Options::Mode::Search;
        } else if (options.mode == Options::Mode::Search && arg.rfind("--", 0) != 0) {
            // Tested before the other commands' names, so "search export" looks for the word
            // export. Only a leading "--" is held back: "-500" is a word to search for.
            options.words.push_back(arg);
        } else if ((arg == "export" || arg == "summary") && options.mode == Options::Mode::Window) {
            options.mode = arg == "export" ? Options::Mode::Export : Options::Mode::Summary;
        } else if ((arg == "history" || arg == "restore") && options.mode == Options::Mode::Window) {
            options.mode = arg == "history" ? Options::Mode::History : Options::Mode::Restore;
        } else if ((options.mode == Options::Mode::History || options.mode == Options::Mode::Restore) &&
                   arg.rfind("--", 0) != 0) {
            if (!ParseHistoryArgument(options, arg, error)) return std::nullopt;
        } else if (options.mode == Options::Mode::Export || options.mode == Options::Mode::Summary) {
            // Sees only what the shared options above did not take. It gets the whole list and i
            // by reference because its options read their own values.
            if (!ParseMonthsOption(options, args, i, from, to, error)) return std::nullopt;
        } else {
            error = "unknown argument: " + arg;
            return std::nullopt;
        }
    }
    // Waits for the end because --from, --to and --year may come in any order.
    if (!FinishExportRange(options, from, to, error)) return std::nullopt;
    const bool history = options.mode == Options::Mode::History || options.mode == Options::Mode::Restore;
    // Looks at the final mode, so a --help after "restore" is not held to restore's arguments. An
    // empty TIME counts as missing.
    if (history && (options.monthFile.empty() ||
                    (options.mode == Options::Mode::Restore && options.versionTime.empty()))) {
        error = options.mode == Options::Mode::History
                    ? "history needs a month file, as moneyYYYY_MM.dat"
                    : "restore needs a month file and a TIME (see quillion history)";
        return std::nullopt;
    }
    if (options.mode == Options::Mode::Search && options.words.empty()) {
        error = "search needs at least one word";
        return std::nullopt;
    }
    if (!options.snapshotFile.empty()) {
        // Help and Version keep their mode beside --snapshot, and Window alone turns into
        // Snapshot; the other commands print their own results and are refused.
        if (options.mode != Options::Mode::Window && options.mode != Options::Mode::Help &&
            options.mode != Options::Mode::Version) {
            error = history ? "--snapshot and history or restore do not go together"
                            : "--snapshot and search, export or summary do not go together";
            return std::nullopt;
        }
        if (options.mode == Options::Mode::Window) options.mode = Options::Mode::Snapshot;
    } else if (!options.scriptFile.empty() && options.mode != Options::Mode::Help &&
               options.mode != Options::Mode::Version) {
        error = "--script needs --snapshot FILE.png";
        return std::nullopt;
    }
    return options;
}

const char* VersionText() {
    // Joined from adjacent literals, so QUILLION_VERSION has to be defined as a quoted string. The
    // text is static and is not to be freed.
    return "quillion " QUILLION_VERSION "\n";
}

// The order of the tests matters: null is ruled out before the first read, and an empty text fails
// the test against '1' before value[1] is looked at.
int AskedWindowScale(const char* value) {
    // One digit from 1 to 4, as the help text says: "04", " 2" or "2x" ask for nothing.
    if (!value || value[0] < '1' || value[0] > '4' || value[1] != '\0') return 0;
    return value[0] - '0';
}

const char* UsageText() {
    // One literal in many pieces, with no formatting: QUILLION_LIBRARY_DIR has to be a quoted
    // string too. Nothing ties this text to the parser, so a change to an option, a default or an
    // exit status has to be made here as well. The column of the descriptions is made of spaces
    // counted by hand.
    return "usage: quillion [options]                 the window (needs a display)\n"
           "       quillion --snapshot FILE.png [--script FILE] [options]\n"
           "                                          headless: play the script, write the screen as PNG\n"
           "       quillion search WORD... [options]  print the pocket-money book's matching lines\n"
           "       quillion export [--year Y | --from YYYY-MM --to YYYY-MM] [--encoding utf-8|cp932]\n"
           "                       [-o FILE] [options]\n"
           "                                          the book's cells as CSV, one record per cell with an\n"
           "                                          amount or a memo: 日付 (the day's date), 帳簿の月 "
           "(the\n"
           "                                          book month), 項目, 金額, メモ; the months of --year, "
           "or\n"
           "                                          --from to --to, or else of today's year; UTF-8 with a\n"
           "                                          byte-order mark (default), or Shift-JIS (CP932) as\n"
           "                                          the month files hold it (shift_jis is the same as\n"
           "                                          cp932); to standard output (also -o -), or to FILE,\n"
           "                                          replaced only once whole (made 0600); a device or\n"
           "                                          FIFO is written as is\n"
           "       quillion summary [Y] [--png FILE] [options]\n"
           "                                          print the year table of year Y (default today's "
           "year):\n"
           "                                          a row per item name, a column per month, the totals;\n"
           "                                          --png FILE also draws the year view's chart there\n"
           "       quillion history moneyYYYY_MM.dat [options]\n"
           "                                          the month's kept versions, newest first: the time it\n"
           "                                          was replaced (local), its TIME for restore, its grand\n"
           "                                          total, its filled cells and the cells that differ\n"
           "                                          from the month file as it is now\n"
           "       quillion restore moneyYYYY_MM.dat TIME [options]\n"
           "                                          that version becomes the month's file again; the file\n"
           "                                          it replaces is kept as a version first. Refused while\n"
           "                                          a window is open on the data folder\n"
           "options:\n"
           "  --data DIR        the data folder (default $XDG_DATA_HOME/quillion,\n"
           "                    or ~/.local/share/quillion)\n"
           "  --config FILE     the settings file (default $XDG_CONFIG_HOME/quillion/settings.ini,\n"
           "                    or ~/.config/quillion/settings.ini)\n"
           "  --today YYYY-MM-DD  the date the host tells its tools (default the local date)\n"
           "  --module PATH     the tool module (default Kuribox.dll beside quillion,\n"
           "                    or ../" QUILLION_LIBRARY_DIR "/Kuribox.dll from quillion's folder)\n"
           "  --version         the version\n"
           "  --help            this text\n"
           "other folders: books a failed save kept, in $XDG_STATE_HOME/quillion/recovery\n"
           "  (or ~/.local/state/quillion/recovery); the window's lock, in $XDG_RUNTIME_DIR/quillion,\n"
           "  or, where that is unset or not the user's alone, $XDG_STATE_HOME/quillion/windows\n"
           "  (or /tmp/quillion-UID where no home is known). Folders are made 0700. A relative\n"
           "  XDG_* value is ignored; without HOME the password database's home is used.\n"
           "environment: QUILLION_SCALE=1..4 enlarges the window's desktop by that whole number,\n"
           "  as far as the screen still holds a 1280x800 desktop (default: from the screen)\n"
           "exit status:\n"
           "  the window    0 closed, or another window on the data folder brought to the front;\n"
           "                1 the tool or the data folder cannot be had, or that other window\n"
           "                does not answer; 2 no display, or a mistake in the arguments\n"
           "  --snapshot    0 played and written; 1 the tool or the data folder cannot be had,\n"
           "                a step failed or the PNG was not written; 2 a mistake in the\n"
           "                arguments or the script\n"
           "  search        0 some cell matched; 1 none did; 2 an error (no data folder, a month\n"
           "                that could not be searched, a mistake in the arguments)\n"
           "  export, summary  0 written; 1 no month of the range has a file (export writes the\n"
           "                header alone, summary an empty table); 2 an error (no data folder, a month\n"
           "                held elsewhere or unreadable: export then writes nothing, summary marks\n"
           "                it; the output or the PNG could not be written; a mistake in the arguments)\n"
           "  history, restore  0 listed or restored; 1 no version kept, the month file could not\n"
           "                be replaced, or a window is open on the data folder; 2 a mistake (a name\n"
           "                that is not a month file's, a TIME that is not listed, no data folder)\n"
           "versions are kept in DIR/Kuribox/history/moneyYYYY_MM.dat/: every one of the last 14\n"
           "  days, then the last of each day up to 90 days, then the last of each month\n"
           "script lines (# begins a comment; X Y are screen pixels, TEXT is UTF-8):\n"
           "  click X Y | rclick X Y | dclick X Y   mouse clicks\n"
           "  button TEXT       click the visible button that shows TEXT\n"
           "  key NAME          Return Escape Tab Back Delete Space Left Right Up Down Home End\n"
           "                    PageUp PageDown F1..F12 A..Z 0..9, after shift+ ctrl+ alt+ if wanted\n"
           "  text TEXT         type TEXT as an input method would\n"
           "  wait MS           let MS milliseconds pass\n";
}
