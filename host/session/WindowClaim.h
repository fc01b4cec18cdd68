// One window per data folder. The first window-mode quillion on a data folder
// claims it with a lock file in a folder of the user's alone (the runtime folder,
// or else the state folder) and answers on a Unix socket beside it; a later start
// on the same folder asks that one to come to the front instead of opening a
// second session on the same month files.
//
// The lock is a flock, which the kernel drops when its process dies: a window that
// was killed leaves a lock file that the next start simply takes. Names come from
// the data folder's key, so DIR, DIR/ and a link to DIR are one folder.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Where the claims live: the folder name inside parent, made 0700 when missing.
struct ClaimPlace {
    std::string parent;         // made (0700) when missing, unless it is a runtime folder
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
    // The places to try, in order: $XDG_RUNTIME_DIR/quillion when XDG_RUNTIME_DIR is
    // absolute; then $XDG_STATE_HOME/quillion/windows, the user's own, for when
    // the runtime folder is unset or cannot be used; /tmp/quillion-<uid> only where
    // no home is known (anyone can make that name first, and so turn the guard off).
    static std::vector<ClaimPlace> DefaultPlaces();

    // Claims dataFolder (an existing folder) in the first of places that is safe
    // to use, or asks its holder there to come to the front. Every start on the
    // same environment passes over the same places, so they all meet in one.
    // Returns once the outcome is known: at once, or after the patience.
    WindowClaim(const std::string& dataFolder, const std::vector<ClaimPlace>& places,
                ClaimPatience patience = {});
    WindowClaim(const std::string& dataFolder, const ClaimPlace& place, ClaimPatience patience = {})
        : WindowClaim(dataFolder, std::vector<ClaimPlace>{place}, patience) {}
    // Stops answering, then lets go of the lock.
    ~WindowClaim();
    WindowClaim(const WindowClaim&) = delete;
    WindowClaim& operator=(const WindowClaim&) = delete;

    Outcome GetOutcome() const { return m_outcome; }
    // One line: why the claim is unprotected or unanswered, or, for a primary, why a
    // later start cannot reach it (no socket). Empty when all is well.
    const std::string& Problem() const { return m_problem; }
    // One line: why the places before the one the claim used were passed over.
    // Empty when the first one served, or none did (then Problem says it all).
    const std::string& PassedOver() const { return m_passedOver; }

    // Primary, from any thread: true once for each time another start asked for the
    // windows to come to the front since the last call.
    bool TakeRaiseRequest() { return m_raiseAsked.exchange(false); }
    // Primary: the window is closing; later starts wait for the lock instead of being
    // told that this window came to the front. The lock stays held until destruction.
    void StopAnswering();

    const std::string& LockPath() const { return m_lockPath; }
    const std::string& SocketPath() const { return m_socketPath; }

private:
    bool OpenPlaces(const std::vector<ClaimPlace>& places);
    bool OpenPlace(const ClaimPlace& place);
    // The socket's path through the opened folder when /proc allows it: short
    // whatever the folder's path (a socket's path is at most 107 bytes), and never
    // another folder put in place of this one since it was checked.
    std::string ReachPath() const;
    bool TryLock();
    void Listen();
    enum class Asked { Answered, NotListening, Silent };
    Asked AskToRaise(int patienceMilliseconds);
    void Serve();
    void Answer(int connection);

    Outcome m_outcome = Outcome::Unprotected;
    std::string m_problem, m_passedOver;
    std::string m_folderPath, m_lockName, m_socketName, m_lockPath, m_socketPath;
    int m_folder = -1; // the claims' folder, opened
    int m_lock = -1;
    int m_listener = -1;
    int m_wake[2] = {-1, -1}; // written to stop the serving thread
    std::thread m_server;
    std::atomic<bool> m_raiseAsked{false};
};
