// The window module: the desktop in an SDL window, the host window and the tool on it.
#include "host/window/WindowMode.h"

#include "host/window/AppIcon.h"
#include "host/window/HostSession.h"
#include "platform/display/SdlDisplay.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<bool> g_quitSignal{false};

void OnQuitSignal(int) {
    g_quitSignal = true;
}

void CatchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr unsigned kFrameMilliseconds = 15;
// The window manager scales the one icon it is given to its own sizes.
constexpr int kWindowIconSize = 64;

} // namespace

extern "C" int QuillionWindowMode(const Options& options, HostServices& services, WindowClaim* claim) {
    platform::SdlDisplay display("Quillion");
    display.SetApplicationId(QUILLION_APP_ID); // the launcher entry's name
    if (!display.Open(kScreenWidth, kScreenHeight, AskedWindowScale(std::getenv("QUILLION_SCALE")))) {
        std::fprintf(stderr,
                     "quillion: no display for the window (%s); headless: 'quillion --snapshot FILE.png "
                     "[--script FILE]' or 'quillion search WORD...'\n",
                     display.Error().c_str());
        return kExitError;
    }
    const AppIconImage icon = MakeAppIcon(kWindowIconSize);
    display.SetIcon(icon.size, icon.argb);
    if (display.Scale() < display.AskedScale())
        std::fprintf(
            stderr,
            "quillion: QUILLION_SCALE=%d would leave less than %dx%d of this screen for the desktop; "
            "the scale is %d\n",
            display.AskedScale(), kScreenWidth, kScreenHeight, display.Scale());
    // Ours replace the display's own, so that a signal closes the host the careful way.
    CatchQuitSignals();

    std::string error;
    HostSession session(services, !options.today.has_value());
    if (!session.Load(HostSession::ModulePath(options.modulePath), error)) {
        std::fprintf(stderr, "quillion: %s\n", error.c_str());
        return kExitNotDone;
    }
    if (!session.StartWindow()) {
        std::fprintf(stderr, "quillion: the host window could not be made\n");
        return kExitNotDone;
    }
    bool quitAsked = false;
    while (!session.WindowEnded()) {
        const bool open = display.PumpEvents(kFrameMilliseconds);
        if ((!open || g_quitSignal) && !quitAsked) {
            // The window closed or a signal came: the host closes, the tool saves. A
            // later start now waits for this one to end instead of being told it came
            // to the front.
            if (claim) claim->StopAnswering();
            session.RequestQuit(true);
            quitAsked = true;
        }
        if (claim && claim->TakeRaiseRequest() && !quitAsked) {
            display.Raise();
            session.RequestRaise();
        }
        display.Present();
    }
    if (claim) claim->StopAnswering();
    if (!session.ToolFinished()) {
        services.Settings().Flush(); // no destructor runs past _Exit
        std::fflush(nullptr);
        std::_Exit(kExitDone);
    }
    return kExitDone;
}
