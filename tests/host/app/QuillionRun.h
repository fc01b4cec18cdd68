// The real quillion (built beside the tests) run as a person runs it from a
// shell, for the command-line suites.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

inline std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

struct Outcome {
    int status = -1; // the exit status; -1 when it did not exit on its own
    std::string out;
};

// A command line as the shell runs it: its status and its standard output.
inline Outcome RunShell(const std::string& command) {
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) run.out.append(chunk, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// quillion with the arguments, after prefix (an environment, say) and with the
// shell's redirections; by default standard error is folded into the output.
inline Outcome RunQuillion(const std::string& arguments, const std::string& prefix = "",
                           const std::string& redirections = "2>&1") {
    const std::string exe =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quillion").string();
    return RunShell(prefix + "'" + exe + "' " + arguments + " " + redirections);
}
