// quillion: the note application that hosts the pocket-money book tool.
#include "book/RecordFiles.h"
#include "contract/HostBookServices.h"
#include "host/cli/ExitStatus.h"
#include "host/cli/Options.h"
#include "host/history/HistoryCommands.h"
#include "host/session/WindowClaim.h"
#include "host/window/HostSession.h"
#include "host/window/Script.h"
#include "host/window/WindowMode.h"
#include "host/year/YearCommands.h"
#include "platform/core/Sjis.h"
#include "platform/display/Headless.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

int g_printedLines = 0;      // by the search's result window, on the search's thread
bool g_monthWasBusy = false; // a month could not be searched

// The search's result window: it prints each hit in UTF-8 as it arrives, its 0x5C
// as the ¥ the grid shows; a month that could not be searched is said on standard
// error.
LRESULT PrintResultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TOOL_SEARCHRESULT && wParam) {
        const CString& text = *reinterpret_cast<const CString*>(wParam);
        static platform::ShownTextConverter converter; // the room kept from line to line
        const std::string_view line = converter.Convert(static_cast<const char*>(text));
        if (lParam == SEARCH_LINE_BUSY) {
            std::fprintf(stderr, "quillion: %.*s\n", static_cast<int>(line.size()), line.data());
            g_monthWasBusy = true;
        } else {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::putc('\n', stdout);
            ++g_printedLines;
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The tool names its files in Shift-JIS, so a folder or file whose name Shift-JIS
// cannot hold is refused before anything starts: a lossy name would be another
// file, and a session that cannot save loses what is typed. False, with the one
// line said, for such a path.
bool UsableName(const char* what, const std::string& path) {
    std::string sjis;
    std::string_view character;
    if (platform::Utf8ToSjisExact(path, sjis, &character)) return true;
    std::string shown;
    if (platform::IsWellFormedUtf8(character)) {
        shown = "the character " + std::string(character);
    } else {
        char byte[8];
        std::snprintf(
            byte, sizeof byte, "0x%02X",
            static_cast<unsigned>(static_cast<unsigned char>(character.empty() ? 0 : character[0])));
        shown = std::string("the byte ") + byte + ", which is not UTF-8";
    }
    std::fprintf(stderr, "quillion: the %s %s cannot be used: it holds %s, which Shift-JIS has no form for\n",
                 what, path.c_str(), shown.c_str());
    return false;
}

// Results go out through stdout's buffer, in large blocks when they go to a file or
// a pipe; a terminal still sees each line as it comes.
void BufferResults() {
    static char buffer[1 << 16];
    if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

// As grep: kExitDone when lines were found, kExitNotDone when none, kExitError
// when a month could not be searched or the lines not written.
int RunSearch(const Options& options, HostSession& session) {
    BufferResults();
    platform::headless::Start();
    WNDCLASS wc{};
    wc.lpfnWndProc = PrintResultProc;
    wc.lpszClassName = "QuillionSearchResults";
    RegisterClass(&wc);
    CWnd results;
    results.Attach(
        CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    SearchRequest request;
    request.pResultWnd = &results;
    std::string words;
    for (const std::string& word : options.words) words += (words.empty() ? "" : " ") + word;
    session.Tool().Search(&request, platform::Utf8ToSjis(words).c_str());
    const bool written = std::fflush(stdout) == 0;
    ::DestroyWindow(results.Detach());
    if (!written || g_monthWasBusy) return kExitError;
    return g_printedLines > 0 ? kExitDone : kExitNotDone;
}

bool ReadScript(const std::string& path, std::vector<ScriptStep>& steps, std::string& error) {
    if (path.empty()) return true;
    // A folder opens for reading like a file but reads as nothing: an empty script
    // would pass for one that played.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = "the script " + path + " is a folder, not a file of steps";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read the script " + path;
        return false;
    }
    auto parsed = ParseScript(text.str(), error);
    if (!parsed) return false;
    steps = std::move(*parsed);
    return true;
}

// Headless: the host window on the manual clock, the script played as a user
// would, the desktop written as a PNG; then the host closes as a person closes it,
// so the tool saves its month.
int RunSnapshot(const Options& options, const std::vector<ScriptStep>& steps, HostSession& session) {
    std::string error;
    platform::headless::Start();
    if (!session.StartWindow()) {
        std::fprintf(stderr, "quillion: the host window could not be made\n");
        return kExitNotDone;
    }
    platform::headless::WaitForIdle();
    const bool played = PlayScript(steps, error);
    if (!played) std::fprintf(stderr, "quillion: %s\n", error.c_str());
    // The screen shows the book's figures: the picture is the user's alone, as the book is.
    const bool saved = platform::headless::SaveDesktopPng(options.snapshotFile, RECORD_FILE_MODE);
    if (!saved) std::fprintf(stderr, "quillion: cannot write %s\n", options.snapshotFile.c_str());

    session.RequestQuit(true);
    // Closing waits on timers; the clock moves only when told to.
    for (int step = 0; step < 2000 && !session.WindowEnded(); ++step) {
        platform::headless::WaitForIdle();
        platform::headless::Advance(10);
    }
    if (!session.WindowEnded()) {
        std::fprintf(stderr, "quillion: the host window did not close\n");
        return kExitNotDone;
    }
    return played && saved ? kExitDone : kExitNotDone;
}

// A place for the window's lock that was passed over may be another user's doing
// (a /tmp or runtime folder made first, or opened to others): said, not hidden.
void SayPassedOver(const WindowClaim& claim) {
    if (claim.PassedOver().empty()) return;
    const std::string& lock = claim.LockPath();
    std::fprintf(stderr, "quillion: %s; the window's lock is kept in %s instead\n",
                 claim.PassedOver().c_str(), lock.substr(0, lock.rfind('/')).c_str());
}

// What the claim on the data folder means for this start, said in one line: the
// exit status when this start ends here, nothing when the window opens.
std::optional<int> SayClaim(const WindowClaim& claim, const std::string& dataFolder) {
    SayPassedOver(claim);
    switch (claim.GetOutcome()) {
    case WindowClaim::Outcome::Raised:
        std::printf("quillion: the data folder %s is already open in another window; it was brought to the "
                    "front\n",
                    dataFolder.c_str());
        return kExitDone;
    case WindowClaim::Outcome::Unanswered:
        std::fprintf(
            stderr,
            "quillion: the data folder %s is already open in another quillion, which does not answer "
            "(%s); it is not opened twice: close that one, or try again in a moment\n",
            dataFolder.c_str(), claim.Problem().c_str());
        return kExitNotDone;
    case WindowClaim::Outcome::Unprotected:
        std::fprintf(stderr,
                     "quillion: %s, so a second window on this data folder is not kept from opening\n",
                     claim.Problem().c_str());
        return std::nullopt;
    case WindowClaim::Outcome::Primary:
        if (!claim.Problem().empty()) std::fprintf(stderr, "quillion: %s\n", claim.Problem().c_str());
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<Options> options =
        ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "quillion: %s (see --help)\n", error.c_str());
        return kExitError;
    }
    if (options->mode == Options::Mode::Help || options->mode == Options::Mode::Version) {
        // Built as Shift-JIS like every text of the host; the terminal reads UTF-8.
        const std::string text =
            platform::SjisToUtf8(options->mode == Options::Mode::Help ? UsageText() : VersionText());
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? kExitDone : kExitError;
    }

    // The script is read before anything is made: a script that cannot be played
    // leaves no data folder behind.
    std::vector<ScriptStep> steps;
    if (!ReadScript(options->scriptFile, steps, error)) {
        std::fprintf(stderr, "quillion: %s\n", error.c_str());
        return kExitError;
    }

    const bool yearCommand =
        options->mode == Options::Mode::Export || options->mode == Options::Mode::Summary;
    // These only read the book: a data folder that is not there is a mistake, not made.
    const bool searching = options->mode == Options::Mode::Search;
    const bool historyCommand =
        options->mode == Options::Mode::History || options->mode == Options::Mode::Restore;
    // These never make a data folder: one that is not there has no months to list or restore.
    const bool onlyReading = searching || yearCommand || historyCommand;
    const std::string configPath =
        options->configFile.empty() ? SettingsStore::DefaultPath() : options->configFile;
    const std::string dataPath = HostServices::DataFolderPath(options->dataFolder);
    if (!UsableName("settings file", configPath) || !UsableName("data folder", dataPath)) return kExitError;
    std::error_code ignored;
    if (!onlyReading && std::filesystem::is_directory(configPath, ignored)) {
        std::fprintf(stderr, "quillion: the settings file %s is a folder (give a file with --config FILE)\n",
                     configPath.c_str());
        return kExitError;
    }
    std::string dataFolder;
    if (onlyReading) {
        if (dataPath.empty() || !std::filesystem::is_directory(dataPath, ignored)) {
            std::fprintf(stderr, "quillion: there is no data folder %s (give one with --data DIR)\n",
                         dataPath.c_str());
            return kExitError;
        }
        dataFolder = dataPath;
    } else {
        dataFolder = HostServices::PrepareDataFolder(options->dataFolder);
        if (dataFolder.empty()) {
            std::fprintf(stderr, "quillion: cannot make the data folder %s (give one with --data DIR)\n",
                         dataPath.c_str());
            return kExitNotDone;
        }
    }
    // One window per data folder: claimed before anything of the session starts (the
    // settings, the display), so a second start never shows a window of its own.
    std::optional<WindowClaim> claim;
    if (options->mode == Options::Mode::Window) {
        claim.emplace(dataFolder, WindowClaim::DefaultPlaces());
        if (const std::optional<int> status = SayClaim(*claim, dataFolder)) return *status;
    }

    SettingsStore settings(configPath);
    if (!settings.Problem().empty()) std::fprintf(stderr, "quillion: %s\n", settings.Problem().c_str());
    HostServices host(settings, HostCalendar(options->today.value_or(LocalToday())), dataFolder);

    // The window mode opens its display before anything else, so that a missing
    // one is said at once.
    if (claim) return RunWindowMode(*options, host, &*claim);

    if (historyCommand) {
        std::signal(SIGPIPE, SIG_IGN);
        HostBookServices books(&host);
        if (options->mode == Options::Mode::History) return RunHistory(*options, books, stdout, stderr);
        // A window on the data folder may hold the month open, and its next save
        // would put its own copy back over the restore: the restore is refused
        // while one runs, and this claim keeps one from starting meanwhile.
        WindowClaim restoring(dataFolder, WindowClaim::DefaultPlaces());
        SayPassedOver(restoring);
        switch (restoring.GetOutcome()) {
        case WindowClaim::Outcome::Raised:
        case WindowClaim::Outcome::Unanswered:
            std::fprintf(stderr,
                         "quillion: the data folder %s is open in a quillion window%s; nothing was restored: "
                         "restore from its %s button, or close it and try again\n",
                         dataFolder.c_str(),
                         restoring.GetOutcome() == WindowClaim::Outcome::Raised ? " (brought to the front)"
                                                                                : "",
                         reinterpret_cast<const char*>(u8"履歴")); // the terminal's UTF-8
            return kExitNotDone;
        case WindowClaim::Outcome::Unprotected:
            // No place to tell a window from none (not even the user's own state
            // folder): the tool's own check of its file before a save still keeps
            // a restored file rather than overwrite it.
            std::fprintf(stderr, "quillion: %s, so an open window on this data folder cannot be seen\n",
                         restoring.Problem().c_str());
            break;
        case WindowClaim::Outcome::Primary:
            restoring.StopAnswering(); // a window that starts meanwhile waits for the lock, then opens
            break;
        }
        return RunRestore(*options, books, stdout, stderr);
    }

    if (yearCommand) {
        // A reader that went away is a failed write said on standard error, not a
        // signal that ends the program unsaid.
        std::signal(SIGPIPE, SIG_IGN);
        HostBookServices books(&host);
        const int year = options->today.value_or(LocalToday()).year;
        return options->mode == Options::Mode::Export ? RunExport(*options, year, books, stdout, stderr)
                                                      : RunSummary(*options, year, books, stdout, stderr);
    }

    int status = kExitNotDone;
    {
        HostSession session(host, false);
        if (!session.Load(HostSession::ModulePath(options->modulePath), error)) {
            std::fprintf(stderr, "quillion: %s\n", error.c_str());
            return searching ? kExitError : kExitNotDone;
        }
        status = searching ? RunSearch(*options, session) : RunSnapshot(*options, steps, session);
        if (!session.ToolFinished()) {
            settings.Flush();
            std::fflush(nullptr);
            std::_Exit(status);
        }
    }
    return status;
}
