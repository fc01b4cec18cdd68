/*
 * Turns the command line into one Options value, or into nothing plus a one-line error at the
 * first mistake. ParseOptions walks the arguments once from left to right, filling fields and
 * moving the mode. The rules that join several options wait until the loop is over, so --script
 * may come before or after --snapshot. ParseDate checks the form of the --today value, and
 * UsageText holds the help, which has to be kept in step with the parser by hand.
 */
#include "host/Options.h"

#include <cstdio>

std::optional<Date> ParseDate(const std::string& text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The length test demands the padding: 2003-6-1 fills three fields but has eight characters,
    // so it is refused. In 2003-06-011 the last 1 lands in tail and sscanf returns 4, which is
    // refused as well.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || text.size() != 10)
        return std::nullopt;
    const Date date{y, m, d};
    if (!HostCalendar::IsValid(date)) return std::nullopt;
    return date;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument whatever it looks like, and moves i on so that the loop does not
        // read it again as an option. arg still refers to the option itself, as it was bound
        // before the step.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            options.mode = Options::Mode::Help;
        } else if (arg == "--data") {
            if (!value(options.dataFolder)) return std::nullopt;
            // An empty field stands for the default place, so an empty text let through here would
            // quietly select the default folder.
            if (options.dataFolder.empty()) {
                error = "--data needs a folder, not an empty text";
                return std::nullopt;
            }
        } else if (arg == "--config") {
            if (!value(options.configFile)) return std::nullopt;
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
            if (!value(options.snapshotFile)) return std::nullopt;
        } else if (arg == "--script") {
            if (!value(options.scriptFile)) return std::nullopt;
        } else if (arg == "search" && options.mode == Options::Mode::Window) {
            // Only the first "search" sets the mode; a later one falls to the next branch, so
            // "search search" looks for the word search.
            options.mode = Options::Mode::Search;
        } else if (options.mode == Options::Mode::Search && arg.rfind("--", 0) != 0) {
            options.words.push_back(arg);
        } else {
            error = "unknown argument: " + arg;
            return std::nullopt;
        }
    }
    if (options.mode == Options::Mode::Search && options.words.empty()) {
        error = "search needs at least one word";
        return std::nullopt;
    }
    if (!options.snapshotFile.empty()) {
        if (options.mode == Options::Mode::Search) {
            error = "--snapshot and search do not go together";
            return std::nullopt;
        }
        // Help keeps its mode, so --help beside --snapshot still prints the usage.
        if (options.mode == Options::Mode::Window) options.mode = Options::Mode::Snapshot;
    } else if (!options.scriptFile.empty() && options.mode != Options::Mode::Help) {
        error = "--script needs --snapshot FILE.png";
        return std::nullopt;
    }
    return options;
}

// The text is a string literal: the pointer stays valid for the whole run and the caller must not
// free it.
const char* UsageText() {
    return "usage: quillion [options]                 the window (needs a display)\n"
           "       quillion --snapshot FILE.png [--script FILE] [options]\n"
           "                                          headless: play the script, write the screen as PNG\n"
           "       quillion search WORD... [options]  print the pocket-money book's matching lines\n"
           "                                          (exit 0: some matched, 1: none, 2: an error)\n"
           "options:\n"
           "  --data DIR        the data folder (default $XDG_DATA_HOME/quillion)\n"
           "  --config FILE     the settings file (default $XDG_CONFIG_HOME/quillion/settings.ini)\n"
           "  --today YYYY-MM-DD  the date the host tells its tools\n"
           "  --module PATH     the tool module (default Kuribox.dll beside quillion)\n"
           "  --help            this text\n"
           "script lines (# begins a comment; X Y are screen pixels, TEXT is UTF-8):\n"
           "  click X Y | rclick X Y | dclick X Y   mouse clicks\n"
           "  button TEXT       click the visible button that shows TEXT\n"
           "  key NAME          Return Escape Tab Back Delete Space Left Right Up Down Home End\n"
           "                    PageUp PageDown F1..F12 A..Z 0..9, after shift+ ctrl+ alt+ if wanted\n"
           "  text TEXT         type TEXT as an input method would\n"
           "  wait MS           let MS milliseconds pass\n";
}
