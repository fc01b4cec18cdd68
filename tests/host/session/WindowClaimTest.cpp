// One window per data folder: the first claim holds the folder, a later one asks it
// to come to the front; every spelling of a folder is one folder; a killed holder's
// lock is taken over; a holder that does not answer is not; an unsafe place for the
// claims is passed over for the next, and with none left the window opens unprotected.
#include "host/session/WindowClaim.h"

#include "host/session/UserFolders.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Outcome = WindowClaim::Outcome;

const char* Name(Outcome outcome) {
    switch (outcome) {
    case Outcome::Primary:
        return "primary";
    case Outcome::Raised:
        return "raised";
    case Outcome::Unanswered:
        return "unanswered";
    case Outcome::Unprotected:
        return "unprotected";
    }
    return "?";
}

// Short, so that the cases where nobody answers do not hold the suite up.
constexpr ClaimPatience kShort{500, 300};

class WindowClaimTest : public ::testing::Test {
protected:
    TempDir runtime; // mkdtemp: 0700, the user's
    TempDir data;
    ClaimPlace place{runtime.Path(), "quillion", true};

    std::string Folder(const std::string& name) {
        std::filesystem::create_directories(data.File(name));
        return data.File(name);
    }
    std::string LockOf(const std::string& folder) const {
        return place.Path() + "/window-" + DataFolderKey(folder) + ".lock";
    }
};

TEST_F(WindowClaimTest, ASecondClaimOfTheFolderBringsTheFirstForward) {
    const std::string books = Folder("books");
    WindowClaim first(books, place);
    ASSERT_EQ(first.GetOutcome(), Outcome::Primary) << first.Problem();
    EXPECT_EQ(first.Problem(), "");
    EXPECT_FALSE(first.TakeRaiseRequest());
    struct stat st {};
    ASSERT_EQ(::stat(place.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(first.LockPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);

    {
        const WindowClaim second(books, place);
        EXPECT_EQ(second.GetOutcome(), Outcome::Raised) << second.Problem();
    }
    EXPECT_TRUE(first.TakeRaiseRequest()); // set before the answer went out
    EXPECT_FALSE(first.TakeRaiseRequest());
    EXPECT_EQ(WindowClaim(books, place).GetOutcome(), Outcome::Raised);
    EXPECT_TRUE(first.TakeRaiseRequest());

    // A closing window no longer says it came forward: a later start waits for it,
    // and takes the folder as soon as it is gone.
    first.StopAnswering();
    EXPECT_EQ(WindowClaim(books, place, kShort).GetOutcome(), Outcome::Unanswered);
    EXPECT_FALSE(first.TakeRaiseRequest());
}

TEST_F(WindowClaimTest, EverySpellingOfAFolderIsOneFolderAndOthersAreApart) {
    const std::string books = Folder("books");
    const std::string other = Folder("other");
    std::filesystem::create_directory_symlink(books, data.File("link"));
    const WindowClaim holder(books, place);
    ASSERT_EQ(holder.GetOutcome(), Outcome::Primary) << holder.Problem();

    struct Case {
        std::string folder;
        Outcome expected;
    };
    const Case cases[] = {
        {books + "/", Outcome::Raised},
        {books + "/./", Outcome::Raised},
        {data.File("link"), Outcome::Raised},
        {data.File("other/../books"), Outcome::Raised},
        {other, Outcome::Primary},
        {data.File("books/Kuribox"), Outcome::Primary}, // not there yet: still another folder
    };
    for (const Case& c : cases) {
        const WindowClaim claim(c.folder, place, kShort);
        EXPECT_STREQ(Name(claim.GetOutcome()), Name(c.expected)) << c.folder << ": " << claim.Problem();
    }
}

// A window killed outright leaves its lock file and its socket behind; neither
// blocks the next start, which takes the folder and answers in its turn.
TEST_F(WindowClaimTest, AKilledHoldersLockIsTakenOver) {
    const std::string books = Folder("books");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const WindowClaim claim(books, place);
        const char outcome = static_cast<char>(claim.GetOutcome());
        (void)!::write(ready[1], &outcome, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char outcome = -1;
    ASSERT_EQ(::read(ready[0], &outcome, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(static_cast<Outcome>(outcome), Outcome::Primary);
    // While it lives it holds the folder, and answers across processes.
    EXPECT_EQ(WindowClaim(books, place).GetOutcome(), Outcome::Raised);

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(LockOf(books)));

    WindowClaim next(books, place);
    ASSERT_EQ(next.GetOutcome(), Outcome::Primary) << next.Problem();
    EXPECT_EQ(next.Problem(), "");
    EXPECT_EQ(WindowClaim(books, place).GetOutcome(), Outcome::Raised);
    EXPECT_TRUE(next.TakeRaiseRequest());
}

// A holder that never answers keeps its folder (no second session on the same
// month files); one that lets go while the start waits gives it up: it lets go
// when the start asks it, and hangs up, as a window that is just ending does.
// The start found the lock held, so it has to try again to get the folder.
TEST_F(WindowClaimTest, AHolderThatDoesNotAnswerKeepsTheFolder) {
    const std::string books = Folder("books");
    ::mkdir(place.Path().c_str(), 0700);
    const std::string socketPath = place.Path() + "/window-" + DataFolderKey(books) + ".sock";

    struct Case {
        const char* holder;
        bool listens;         // a socket that takes connections but never answers them
        bool letsGoWhenAsked; // on the start's connection: lets go of the lock, then hangs up
        Outcome expected;
    };
    const Case cases[] = {
        {"locked, not listening", false, false, Outcome::Unanswered},
        {"locked, listening, silent", true, false, Outcome::Unanswered},
        {"locked, lets go while asked", true, true, Outcome::Primary},
    };
    for (const Case& c : cases) {
        const int lock = ::open(LockOf(books).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        int listener = -1;
        if (c.listens) {
            listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
            ::unlink(socketPath.c_str());
            ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ASSERT_EQ(::listen(listener, 4), 0);
        }
        std::thread lettingGo;
        if (c.letsGoWhenAsked) {
            lettingGo = std::thread([&] {
                const int asked = ::accept(listener, nullptr, nullptr);
                ::flock(lock, LOCK_UN);
                if (asked >= 0) ::close(asked);
            });
        }
        {
            // Patience enough for the holder that lets go, with room to spare.
            const WindowClaim claim(books, place, ClaimPatience{300, c.letsGoWhenAsked ? 3000 : 300});
            EXPECT_STREQ(Name(claim.GetOutcome()), Name(c.expected)) << c.holder << ": " << claim.Problem();
            if (c.expected == Outcome::Unanswered) {
                EXPECT_NE(claim.Problem().find(LockOf(books)), std::string::npos) << claim.Problem();
            }
        }
        if (listener >= 0) ::shutdown(listener, SHUT_RDWR); // wakes an accept that was never met
        if (lettingGo.joinable()) lettingGo.join();
        if (listener >= 0) ::close(listener);
        ::close(lock);
    }
}

// Only "raise" is answered; a client that says something else, or nothing, gets
// nothing and does not stop the next one from being heard.
TEST_F(WindowClaimTest, OnlyARaiseRequestIsAnswered) {
    const std::string books = Folder("books");
    WindowClaim holder(books, place);
    ASSERT_EQ(holder.GetOutcome(), Outcome::Primary) << holder.Problem();
    auto connect = [&] {
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        holder.SocketPath().copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        return client;
    };
    const int silent = connect(); // says nothing and stays
    const int other = connect();
    ASSERT_EQ(::send(other, "quit\n", 5, MSG_NOSIGNAL), 5);
    char answer[8];
    EXPECT_EQ(::recv(other, answer, sizeof answer, 0), 0); // hung up on
    EXPECT_FALSE(holder.TakeRaiseRequest());
    EXPECT_EQ(WindowClaim(books, place).GetOutcome(), Outcome::Raised);
    EXPECT_TRUE(holder.TakeRaiseRequest());
    ::close(other);
    ::close(silent);
}

// Never a lock in a place others could reach or swap (a /tmp/quillion-<uid> that
// someone else made first is one): the claim refuses it and says why. With the
// user's own folder next in line, every start meets there, so a second window is
// still brought forward, however deep that folder lies; with none, the window
// opens all the same (unprotected).
TEST_F(WindowClaimTest, AnUnsafePlaceIsPassedOverForTheUsersOwnOrElseRunsUnprotected) {
    const std::string books = Folder("books");
    TempDir elsewhere;
    TempDir state;
    const std::string deep = state.File(std::string(60, 'd') + "/" + std::string(60, 'e') + "/quillion");
    const ClaimPlace own{deep, "windows", false}; // its parents are not there yet
    struct Case {
        const char* what;
        std::function<ClaimPlace()> make;
        const char* said;
    };
    const Case cases[] = {
        {"runtime folder is a link",
         [&] {
             std::filesystem::create_directory_symlink(elsewhere.Path(), runtime.File("link"));
             return ClaimPlace{runtime.File("link"), "quillion", true};
         },
         "is a symbolic link"},
        {"runtime folder open to the group",
         [&] {
             std::filesystem::create_directory(runtime.File("shared"));
             ::chmod(runtime.File("shared").c_str(), 0770);
             return ClaimPlace{runtime.File("shared"), "quillion", true};
         },
         "is open to other users (mode 0770)"},
        {"runtime folder missing",
         [&] {
             return ClaimPlace{runtime.File("gone"), "quillion", true};
         },
         "cannot open the runtime folder"},
        {"claims folder is a link",
         [&] {
             std::filesystem::create_directory_symlink(elsewhere.Path(), runtime.File("quillion"));
             return place;
         },
         "is a symbolic link"},
        {"claims folder open to others",
         [&] {
             std::filesystem::create_directory(runtime.File("quillion"));
             ::chmod(runtime.File("quillion").c_str(), 0755);
             return place;
         },
         "is open to other users (mode 0755)"},
        {"claims folder is a file",
         [&] {
             WriteWholeFile(runtime.File("quillion"), "");
             return place;
         },
         "is not a folder"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(runtime.File("quillion"));
        const ClaimPlace unsafe = c.make();
        const WindowClaim first(books, unsafe);
        EXPECT_STREQ(Name(first.GetOutcome()), Name(Outcome::Unprotected)) << c.what;
        EXPECT_NE(first.Problem().find(c.said), std::string::npos) << c.what << ": " << first.Problem();
        // Nothing is held, so nothing holds up a second start either.
        EXPECT_STREQ(Name(WindowClaim(books, unsafe).GetOutcome()), Name(Outcome::Unprotected)) << c.what;

        WindowClaim fallen(books, {unsafe, own}, kShort);
        ASSERT_STREQ(Name(fallen.GetOutcome()), Name(Outcome::Primary)) << c.what << ": " << fallen.Problem();
        EXPECT_EQ(fallen.Problem(), "") << c.what; // reachable, though its path is too long for a socket
        EXPECT_NE(fallen.PassedOver().find(c.said), std::string::npos)
            << c.what << ": " << fallen.PassedOver();
        EXPECT_EQ(fallen.LockPath().rfind(own.Path() + "/", 0), 0u) << fallen.LockPath();
        EXPECT_GT(fallen.SocketPath().size(), sizeof(sockaddr_un::sun_path));
        const WindowClaim second(books, {unsafe, own}, kShort);
        EXPECT_STREQ(Name(second.GetOutcome()), Name(Outcome::Raised)) << c.what << ": " << second.Problem();
        EXPECT_TRUE(fallen.TakeRaiseRequest()) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path())) << c.what;
    }
    struct stat st {};
    ASSERT_EQ(::stat(own.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST(WindowClaimPlace, IsTheRuntimeFolderWhenAbsoluteThenTheUsersStateFolder) {
    const ScopedEnv home("HOME", "/home/u");
    struct Case {
        const char* runtime; // null: unset
        const char* state;   // null: unset
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"/run/user/7", "/s", {"/run/user/7/quillion", "/s/quillion/windows"}},
        {"/run/user/7/", nullptr, {"/run/user/7/quillion", "/home/u/.local/state/quillion/windows"}},
        {"run/user/7", "/s", {"/s/quillion/windows"}}, // relative: ignored, as the XDG rules say
        {"", "/s", {"/s/quillion/windows"}},
        {nullptr, "/s/", {"/s/quillion/windows"}},
    };
    for (const Case& c : cases) {
        const ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
        const ScopedEnv state("XDG_STATE_HOME", c.state);
        const std::vector<ClaimPlace> places = WindowClaim::DefaultPlaces();
        std::vector<std::string> paths;
        for (const ClaimPlace& place : places) paths.push_back(place.Path());
        EXPECT_EQ(paths, c.expected) << (c.runtime ? c.runtime : "(unset)");
        // Only a runtime folder is another's to make; the user's own state folder is made.
        for (const ClaimPlace& place : places)
            EXPECT_EQ(place.privateParent, place.parent.starts_with("/run/")) << place.Path();
    }
}

} // namespace
