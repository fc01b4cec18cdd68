// quillion: the note application that hosts the pocket-money book tool.
#include "host/HostSession.h"
#include "host/Options.h"
#include "host/Script.h"
#include "host/WindowMode.h"
#include "platform/core/Sjis.h"
#include "platform/display/Headless.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The search's result window: it prints each line in UTF-8 as it arrives.
LRESULT PrintResultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // wParam holds a pointer to the line's CString; a null one falls through to the default
    // handling.
    if (message == WM_TOOL_SEARCHRESULT && wParam) {
        const auto* line = reinterpret_cast<const CString*>(wParam);
        std::printf("%s\n", platform::SjisToUtf8(static_cast<const char*>(*line)).c_str());
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

int RunSearch(const Options& options, HostSession& session) {
    platform::headless::Start();
    WNDCLASS wc{};
    wc.lpfnWndProc = PrintResultProc;
    wc.lpszClassName = "QuillionSearchResults";
    RegisterClass(&wc);
    CWnd results;
    // The window is there to receive messages and is created without WS_VISIBLE. Attach gives its
    // handle to the CWnd that the request points to; Detach takes it back for DestroyWindow, so
    // the CWnd no longer holds it.
    results.Attach(
        CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    SearchRequest request;
    request.pResultWnd = &results;
    std::string words;
    // One space goes between words and none before the first: the words a and b give "a b".
    for (const std::string& word : options.words) words += (words.empty() ? "" : " ") + word;
    session.Tool().Search(&request, platform::Utf8ToSjis(words).c_str());
    std::fflush(stdout);
    ::DestroyWindow(results.Detach());
    return 0;
}

// An empty path means no script: it succeeds and leaves steps as they were. On failure steps is
// untouched too, and error holds the reason.
bool ReadScript(const std::string& path, std::vector<ScriptStep>& steps, std::string& error) {
    if (path.empty()) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = ParseScript(text.str(), error);
    if (!parsed) return false;
    steps = std::move(*parsed);
    return true;
}

// Headless: the host window on the manual clock, the script played as a user
// would, the desktop written as a PNG; then the host closes as a person closes it,
// so the tool saves its month.
int RunSnapshot(const Options& options, HostSession& session) {
    std::vector<ScriptStep> steps;
    std::string error;
    // The script is read and parsed before the display starts, so a bad one ends with status 2
    // before a window is made.
    if (!ReadScript(options.scriptFile, steps, error)) {
        std::fprintf(stderr, "quillion: %s\n", error.c_str());
        return 2;
    }
    platform::headless::Start();
    if (!session.StartWindow()) {
        std::fprintf(stderr, "quillion: the host window could not be made\n");
        return 1;
    }
    platform::headless::WaitForIdle();
    // A script that fails does not end the run: the desktop is still saved and the window still
    // asked to close, and the failure shows in the exit status.
    const bool played = PlayScript(steps, error);
    if (!played) std::fprintf(stderr, "quillion: %s\n", error.c_str());
    const bool saved = platform::headless::SaveDesktopPng(options.snapshotFile);
    if (!saved) std::fprintf(stderr, "quillion: cannot write %s\n", options.snapshotFile.c_str());

    session.RequestQuit(true);
    // Closing waits on timers; the clock moves only when told to.
    for (int step = 0; step < 2000 && !session.WindowEnded(); ++step) {
        // Work already queued is done before the clock moves on. With 2000 rounds of 10, the wait
        // is bounded at 20000 clock units, so a window that stays open ends in an error message
        // and status 1.
        platform::headless::WaitForIdle();
        platform::headless::Advance(10);
    }
    if (!session.WindowEnded()) {
        std::fprintf(stderr, "quillion: the host window did not close\n");
        return 1;
    }
    return played && saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<Options> options =
        ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "quillion: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options->mode == Options::Mode::Help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }

    // Declared before host, which is built on it, and so destroyed after it. A problem with the
    // file is reported but does not stop the program.
    SettingsStore settings(options->configFile.empty() ? SettingsStore::DefaultPath() : options->configFile);
    if (!settings.Problem().empty()) std::fprintf(stderr, "quillion: %s\n", settings.Problem().c_str());
    const std::string dataFolder = QuillionHost::PrepareDataFolder(options->dataFolder);
    if (dataFolder.empty()) {
        std::fprintf(stderr, "quillion: cannot make the data folder (give one with --data DIR)\n");
        return 1;
    }
    QuillionHost host(settings, HostCalendar(options->today.value_or(LocalToday())), dataFolder);

    // The window mode opens its display before anything else, so that a missing
    // one is said at once.
    if (options->mode == Options::Mode::Window) return RunWindowMode(*options, host);

    // Kept outside the block so that the session is destroyed before main returns the status.
    int status = 1;
    {
        HostSession session(host, false);
        if (!session.Load(HostSession::ModulePath(options->modulePath), error)) {
            std::fprintf(stderr, "quillion: %s\n", error.c_str());
            return 1;
        }
        status = options->mode == Options::Mode::Search ? RunSearch(*options, session)
                                                          : RunSnapshot(*options, session);
        // _Exit runs no destructors and flushes no streams, so the session is not torn down under
        // a tool that has not finished; buffered output is therefore written out first.
        if (!session.ToolFinished()) {
            std::fflush(nullptr);
            std::_Exit(status);
        }
    }
    return status;
}
