// Loads the window module from beside quillion (the build tree) or from its library
// folder (installed), and hands the window mode to it.
#include "host/window/WindowMode.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace {

std::string WindowModulePath() {
    const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::filesystem::path beside = bin / kWindowModeModule;
    std::error_code ignored;
    if (std::filesystem::exists(beside, ignored)) return beside.string();
    return (bin.parent_path() / QUILLION_LIBRARY_DIR / kWindowModeModule).string();
}

} // namespace

int RunWindowMode(const Options& options, HostServices& services, WindowClaim* claim) {
    const std::string path = WindowModulePath();
    // Kept loaded for the life of the process: the display's threads and handlers
    // live in it.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto run =
        module ? reinterpret_cast<QuillionWindowModeProc>(dlsym(module, "QuillionWindowMode")) : nullptr;
    if (!run) {
        const char* why = dlerror();
        std::fprintf(stderr, "quillion: cannot load the window module %s: %s\n", path.c_str(),
                     why ? why : "it has no window mode");
        return kExitNotDone;
    }
    return run(options, services, claim);
}
