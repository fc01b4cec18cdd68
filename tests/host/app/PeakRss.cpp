// peak_rss FILE COMMAND [ARG...]: runs the command (a path) and writes the
// largest resident set it had, in KiB, into FILE; exits with its status.
//
// The measure is the kernel's for a child that has ended (wait4). A process
// keeps through exec the peak of the one it was forked or spawned from, so a
// test program that runs a command itself measures its own peak as well. Run
// from this small program, the command's peak is its own.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: peak_rss FILE COMMAND [ARG...]\n", stderr);
        return 2;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("peak_rss: fork");
        return 2;
    }
    if (child == 0) {
        ::execv(argv[2], argv + 2);
        std::perror("peak_rss: exec");
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) {
        std::perror("peak_rss: wait");
        return 2;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror("peak_rss: open");
        return 2;
    }
    const bool written = std::fprintf(out, "%ld\n", usage.ru_maxrss) > 0; // KiB on Linux
    if (std::fclose(out) != 0 || !written) return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
