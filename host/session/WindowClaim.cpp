#include "host/session/WindowClaim.h"

#include "host/session/UserFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <time.h>
#include <unistd.h>

namespace {

// The whole conversation: a later start says what it wants, the holder says it did it.
constexpr std::string_view kRaise = "raise\n";
constexpr std::string_view kDone = "ok\n";

constexpr int kRetryPauseMilliseconds = 50;        // between tries while the holder is starting
constexpr int kRequestPatienceMilliseconds = 1000; // for a client to say what it wants
constexpr int kBacklog = 8;

std::string ErrorText(int error) {
    return std::strerror(error);
}

void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

long long NowMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int MillisecondsUntil(long long deadline) {
    const long long left = deadline - NowMilliseconds();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Opens the folder name inside at (or the absolute path name) for the user alone:
// not through a symbolic link, a folder, theirs, closed to group and others.
// -1, with problem saying why, otherwise.
int OpenPrivateFolder(int at, const std::string& name, const std::string& shown, std::string& problem) {
    const int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
            problem = shown + " is a symbolic link";
        } else if (error == ENOTDIR) {
            problem = shown + " is not a folder";
        } else {
            problem = "cannot open " + shown + ": " + ErrorText(error);
        }
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem = "cannot look at " + shown + ": " + ErrorText(errno);
    } else if (st.st_uid != ::geteuid()) {
        problem = shown + " belongs to another user";
    } else if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        problem = shown + " is open to other users (mode " + mode + ")";
    }
    if (problem.empty()) return fd;
    ::close(fd);
    return -1;
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

std::vector<ClaimPlace> WindowClaim::DefaultPlaces() {
    std::vector<ClaimPlace> places;
    const std::string runtime = XdgRuntimeDir();
    if (!runtime.empty()) places.push_back({runtime, "quillion", true});
    const std::string state = XdgStateHome();
    if (!state.empty()) {
        places.push_back({state + "/quillion", "windows", false});
    } else {
        places.push_back({"/tmp", "quillion-" + std::to_string(::geteuid()), false});
    }
    return places;
}

WindowClaim::WindowClaim(const std::string& dataFolder, const std::vector<ClaimPlace>& places,
                         ClaimPatience patience) {
    if (!OpenPlaces(places)) return;
    const std::string key = DataFolderKey(dataFolder);
    m_lockName = "window-" + key + ".lock";
    m_socketName = "window-" + key + ".sock";
    m_lockPath = m_folderPath + "/" + m_lockName;
    m_socketPath = m_folderPath + "/" + m_socketName;
    m_lock = ::openat(m_folder, m_lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lock < 0) {
        m_problem = "cannot open the lock " + m_lockPath + ": " + ErrorText(errno);
        return;
    }

    // A holder that is still starting (locked, not listening yet) or just ending
    // (no longer listening, not yet gone) is given a moment.
    const long long deadline = NowMilliseconds() + patience.startingMilliseconds;
    for (;;) {
        if (::flock(m_lock, LOCK_EX | LOCK_NB) == 0) {
            m_outcome = Outcome::Primary;
            Listen();
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            m_problem = "cannot lock " + m_lockPath + ": " + ErrorText(errno);
            Close(m_lock);
            return;
        }
        const Asked asked = AskToRaise(patience.answerMilliseconds);
        if (asked == Asked::Answered) {
            m_outcome = Outcome::Raised;
            return;
        }
        if (asked == Asked::Silent || NowMilliseconds() >= deadline) {
            m_outcome = Outcome::Unanswered;
            m_problem =
                "its lock " + m_lockPath + " is held" +
                (asked == Asked::Silent ? ", but nothing answered on " : ", but nothing listens on ") +
                m_socketPath;
            return;
        }
        ::poll(nullptr, 0, kRetryPauseMilliseconds);
    }
}

WindowClaim::~WindowClaim() {
    StopAnswering();
    Close(m_lock); // the kernel lets go of the flock with its last descriptor
    Close(m_folder);
}

bool WindowClaim::OpenPlaces(const std::vector<ClaimPlace>& places) {
    std::string refused;
    for (const ClaimPlace& place : places) {
        m_problem.clear();
        if (OpenPlace(place)) {
            m_passedOver = refused;
            return true;
        }
        refused += (refused.empty() ? "" : "; ") + m_problem;
    }
    m_problem = places.empty() ? "no folder for the window's lock is known" : refused;
    return false;
}

bool WindowClaim::OpenPlace(const ClaimPlace& place) {
    m_folderPath = place.Path();
    int parent = -1;
    if (place.privateParent) {
        parent = OpenPrivateFolder(AT_FDCWD, place.parent, "the runtime folder " + place.parent, m_problem);
    } else {
        MakePrivateFolders(place.parent); // one that cannot be made is said as it is opened
        parent = ::open(place.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0) m_problem = "cannot open " + place.parent + ": " + ErrorText(errno);
    }
    if (parent < 0) return false;
    if (::mkdirat(parent, place.name.c_str(), 0700) == 0) {
        // The umask may have taken the owner's own rights.
        ::fchmodat(parent, place.name.c_str(), 0700, 0);
    } else if (errno != EEXIST) {
        m_problem = "cannot make " + m_folderPath + ": " + ErrorText(errno);
        ::close(parent);
        return false;
    }
    m_folder = OpenPrivateFolder(parent, place.name, m_folderPath, m_problem);
    ::close(parent);
    return m_folder >= 0;
}

// The lock is ours: a socket left by a holder that was killed goes, and ours
// takes its name. The folder is the user's alone, which is what keeps others off
// the socket (a socket's own mode cannot be set before it has its name).
void WindowClaim::Listen() {
    const std::string unreachable =
        "a later start on this data folder cannot bring this window to the front: ";
    sockaddr_un address;
    if (!SocketAddress(ReachPath(), address)) {
        m_problem = unreachable + "the path " + m_socketPath + " is too long for a socket";
        return;
    }
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); // accept never waits
    if (m_listener < 0) {
        m_problem = unreachable + "no socket: " + ErrorText(errno);
        return;
    }
    ::unlinkat(m_folder, m_socketName.c_str(), 0);
    if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, kBacklog) != 0) {
        m_problem = unreachable + "cannot listen on " + m_socketPath + ": " + ErrorText(errno);
        Close(m_listener);
        return;
    }
    ::fchmodat(m_folder, m_socketName.c_str(), 0600, 0);
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        m_problem = unreachable + "no pipe: " + ErrorText(errno);
        StopAnswering();
        return;
    }
    try {
        m_server = std::thread(&WindowClaim::Serve, this);
    } catch (const std::system_error& error) {
        m_problem = unreachable + "no thread: " + error.what();
        StopAnswering();
    }
}

std::string WindowClaim::ReachPath() const {
    const std::string folder = "/proc/self/fd/" + std::to_string(m_folder);
    if (::access(folder.c_str(), X_OK) == 0) return folder + "/" + m_socketName;
    return m_socketPath;
}

void WindowClaim::StopAnswering() {
    if (m_server.joinable()) {
        const char stop = 1;
        while (::write(m_wake[1], &stop, 1) < 0 && errno == EINTR) {
        }
        m_server.join();
    }
    Close(m_wake[0]);
    Close(m_wake[1]);
    if (m_listener >= 0) {
        // Still under the lock: the name is ours to take away.
        ::unlinkat(m_folder, m_socketName.c_str(), 0);
        Close(m_listener);
    }
}

// One connection at a time: each is one short request, and a client that says
// nothing is dropped after a second. The wake pipe ends the thread at once.
void WindowClaim::Serve() {
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) {
            if (fds[0].revents != 0) return; // the listener broke
            continue;
        }
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            // Out of descriptors, say: wait a little rather than spin on a readable listener.
            if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) {
                pollfd wake{m_wake[0], POLLIN, 0};
                if (::poll(&wake, 1, kRetryPauseMilliseconds) > 0) return;
            }
            continue;
        }
        Answer(connection);
        ::close(connection);
    }
}

void WindowClaim::Answer(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid())
        return; // another user's process: no business with this user's windows
    std::string request;
    const long long deadline = NowMilliseconds() + kRequestPatienceMilliseconds;
    while (request.size() < kRaise.size() && request.find('\n') == std::string::npos) {
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || fds[1].revents != 0) return;
        char chunk[16];
        const ssize_t got = ::recv(connection, chunk, kRaise.size() - request.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        request.append(chunk, static_cast<std::size_t>(got));
    }
    if (request != kRaise) return;
    m_raiseAsked = true; // before the answer, so that whoever hears it finds it set
    ::send(connection, kDone.data(), kDone.size(), MSG_NOSIGNAL);
}

// Connects without ever blocking: a holder that is stopped, with its backlog full,
// must not hold this start up beyond its patience.
WindowClaim::Asked WindowClaim::AskToRaise(int patienceMilliseconds) {
    sockaddr_un address;
    if (!SocketAddress(ReachPath(), address)) return Asked::NotListening;
    int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (client < 0) return Asked::NotListening;
    if (::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::send(client, kRaise.data(), kRaise.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(kRaise.size())) {
        Close(client);
        return Asked::NotListening;
    }
    std::string answer;
    const long long deadline = NowMilliseconds() + patienceMilliseconds;
    Asked asked = Asked::Silent;
    while (answer.size() < kDone.size()) {
        pollfd fd{client, POLLIN, 0};
        const int ready = ::poll(&fd, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break; // silent
        char chunk[8];
        const ssize_t got = ::recv(client, chunk, kDone.size() - answer.size(), 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            asked = Asked::NotListening; // it hung up: closing, or not ours to ask
            break;
        }
        answer.append(chunk, static_cast<std::size_t>(got));
    }
    if (answer == kDone) asked = Asked::Answered;
    Close(client);
    return asked;
}
