/*
 * Finds the user's folders from the environment, makes missing folder chains and turns a folder
 * into a fixed-width key. The home-based lookups go through XdgHome, which falls back on
 * HomeFolder; the runtime lookup ends at its variable. Nothing is cached, so a changed environment
 * shows at the next call, and an empty string carries failure up to the caller.
 */
#include "host/session/UserFolders.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// The variable's value when it is an absolute path, without its trailing slashes.
std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return {};
    std::string path = value;
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    return path;
}

std::string XdgHome(const char* variable, const char* underHome) {
    std::string path = AbsoluteVariable(variable);
    if (!path.empty()) return path;
    std::string home = HomeFolder();
    if (home.empty()) return {};
    while (home.size() > 1 && home.ends_with('/')) home.pop_back();
    // A home of "/" is dropped, giving "/.config" rather than "//.config".
    return (home == "/" ? "" : home) + underHome;
}

} // namespace

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    // -1 here means no fixed limit, hence the fallback size.
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with found null, so both are tested. pw_dir points into
    // buffer; the return copies it out in time.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

std::string XdgDataHome() {
    return XdgHome("XDG_DATA_HOME", "/.local/share");
}

std::string XdgConfigHome() {
    return XdgHome("XDG_CONFIG_HOME", "/.config");
}

std::string XdgStateHome() {
    return XdgHome("XDG_STATE_HOME", "/.local/state");
}

std::string XdgRuntimeDir() {
    return AbsoluteVariable("XDG_RUNTIME_DIR");
}

bool MakePrivateFolders(const std::string& path) {
    if (path.empty()) return false;
    // "/a/b" tries "/a", then "/a/b" as end reaches npos; starting at 1 skips the root.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        // A umask can take the owner's own rights as well as the others'.
        if (!folder.ends_with('/') && ::mkdir(folder.c_str(), 0700) == 0) ::chmod(folder.c_str(), 0700);
        if (end == std::string::npos) break;
    }
    // Failed mkdirs, usually folders already there, were passed over; only this decides the
    // result.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DataFolderKey(const std::string& folder) {
    std::string text = folder;
    // realpath fails when any part is missing; weakly_canonical still resolves the part that
    // exists.
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
        text = real;
        std::free(real);
    } else {
        std::error_code error;
        const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
        if (!error) text = canonical.string();
    }
    unsigned long long hash = 1469598103934665603ull;
    // Unsigned bytes keep values above 127 from sign-extending into the hash; the product wraps
    // modulo 2^64.
    for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", hash);
    return key;
}
