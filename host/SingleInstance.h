// One window per data folder. The first window-mode quillion on a data folder
// claims it with a lock file in the user's runtime folder and answers on a Unix
// socket beside it; a later start on the same folder asks that one to come to the
// front instead of opening a second session on the same month files.
//
// The lock is a flock, which the kernel drops when its process dies: a window that
// was killed leaves a lock file that the next start simply takes. Names come from
// the data folder's key, so DIR, DIR/ and a link to DIR are one folder.
#pragma once

#include <atomic>
#include <string>
#include <thread>

// Where the claims live: the folder name inside parent, made 0700 when missing.
struct ClaimPlace {
    std::string parent;         // must exist
    std::string name;           // the folder of ours inside it
    bool privateParent = false; // parent must be the user's alone (a runtime dir), not shared as /tmp is
    std::string Path() const { return parent + "/" + name; }
};

// How long a later start waits for the holder of a data folder.
struct ClaimPatience {
    int answerMilliseconds = 2000;   // for its answer on a connection
    int startingMilliseconds = 3000; // while it holds the lock but does not listen yet
};

class WindowClaim {
public:
    enum class Outcome {
        Primary,     // this process holds the data folder; raise requests reach it
        Raised,      // another process holds it and was brought to the front
        Unanswered,  // another process holds it but did not answer
        Unprotected, // no usable place for the lock: runs without one (Problem says why)
    };
    // $XDG_RUNTIME_DIR/quillion when XDG_RUNTIME_DIR is absolute, else /tmp/quillion-<uid>.
    static ClaimPlace DefaultPlace();

    // Claims dataFolder (an existing folder) in place, or asks its holder to come to
    // the front. Returns once the outcome is known: at once, or after the patience.
    WindowClaim(const std::string& dataFolder, const ClaimPlace& place, ClaimPatience patience = {});
    // Stops answering, then lets go of the lock.
    ~WindowClaim();
    WindowClaim(const WindowClaim&) = delete;
    WindowClaim& operator=(const WindowClaim&) = delete;

    Outcome GetOutcome() const { return m_outcome; }
    // One line: why the claim is unprotected or unanswered, or, for a primary, why a
    // later start cannot reach it (no socket). Empty when all is well.
    const std::string& Problem() const { return m_problem; }

    // Primary, from any thread: true once for each time another start asked for the
    // windows to come to the front since the last call.
    bool TakeRaiseRequest() { return m_raiseAsked.exchange(false); }
    // Primary: the window is closing; later starts wait for the lock instead of being
    // told that this window came to the front. The lock stays held until destruction.
    void StopAnswering();

    const std::string& LockPath() const { return m_lockPath; }
    const std::string& SocketPath() const { return m_socketPath; }

private:
    bool OpenPlace(const ClaimPlace& place);
    bool TryLock();
    void Listen();
    enum class Asked { Answered, NotListening, Silent };
    Asked AskToRaise(int patienceMilliseconds);
    void Serve();
    void Answer(int connection);

    Outcome m_outcome = Outcome::Unprotected;
    std::string m_problem;
    std::string m_folderPath, m_lockName, m_socketName, m_lockPath, m_socketPath;
    int m_folder = -1; // the claims' folder, opened
    int m_lock = -1;
    int m_listener = -1;
    int m_wake[2] = {-1, -1}; // written to stop the serving thread
    std::thread m_server;
    std::atomic<bool> m_raiseAsked{false};
};
