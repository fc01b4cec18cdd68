// The host's settings store: the texts that tools keep through GetToolSetting and
// SetToolSetting, by tool id and key, in one INI file. Tools speak Shift-JIS; the
// file holds UTF-8, so a person can read and edit it.
//
// The file:
//
//     ; comment lines begin with ';' or '#'
//     [tool23]
//     WndPosX=120
//     Item1=ガソリン
//
// One section "[tool<id>]" per tool id (a decimal int, a minus sign allowed), then
// "key=value" lines. Blanks around the key and the value are not part of them.
// Inside keys and values a backslash begins an escape: \\ backslash, \n line feed,
// \r carriage return, \t tab, \s space, \xHH an ASCII byte. The writer escapes
// backslashes, control characters and blanks at either end, and in keys also '='
// and a first ';', '#' or '['; so every text round-trips, also the key " ".
//
// Several processes may share the file (two hosts, a person's editor): a write
// takes the lock file path + ".lock", reads the file as it is now, changes only the
// keys this process set since its last write, and replaces the file. Changes that
// come close together (a dialog's sixteen names) go to the file in one write, a
// moment after the last of them; the destructor and Flush write what is held.
#pragma once

#include <condition_variable> // and the clocks of its waits (<chrono> itself has text CP932 lacks)
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class SettingsStore {
public:
    // $XDG_CONFIG_HOME/quillion/settings.ini, or ~/.config/quillion/settings.ini when
    // XDG_CONFIG_HOME is unset, empty or relative (which the XDG rules say to ignore).
    // Empty when no home folder is known either.
    static std::string DefaultPath();

    // Loads the file at path. A missing file is an empty store. What cannot be read is
    // left out and described by Problem(); the file itself is left as it is until the
    // first Set, which first keeps it as path + ".bad".
    // coalesce: how long a write waits for further changes to take with it.
    explicit SettingsStore(std::string path,
                           std::chrono::milliseconds coalesce = std::chrono::milliseconds(200));
    // Writes what is still held.
    ~SettingsStore();

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const std::string& Path() const { return m_path; }
    // What the load could not read, in UTF-8, naming the file and the lines; empty
    // when the file was read whole (or was missing).
    const std::string& Problem() const { return m_problem; }

    // GetToolSetting: the Shift-JIS text stored for (tool id, key) into buffer, which
    // holds TOOL_SETTING_BUFFER_SIZE bytes: at most 259 bytes of text, never half a
    // two-byte character, always zero-terminated; empty when nothing is stored.
    void Get(int toolId, const char* key, char* buffer) const;

    // SetToolSetting: stores the Shift-JIS value for (tool id, key); Get answers it at
    // once, and the file has it within the coalescing time, its folders made (private
    // to the user) when missing. An empty value removes the key, as empty means
    // nothing is stored. False when the key is empty or there is no file to keep
    // settings in (Problem says why). A write that fails keeps the changes for the
    // next one, and is said once on standard error and to the failure listener,
    // until a write succeeds again.
    bool Set(int toolId, const char* key, const char* value);

    // Writes what is held now and waits for it; true when nothing is left unwritten.
    bool Flush();

    // Called, on whichever thread wrote, with the same message standard error gets
    // when a write fails after the last one succeeded.
    void SetFailureListener(std::function<void(const std::string& message)> listener);

private:
    // Keys and values in UTF-8, a tool's keys in the order they first came.
    using Entries = std::vector<std::pair<std::string, std::string>>;
    using Tools = std::map<int, Entries>;
    struct Change {
        int toolId;
        std::string key, value; // an empty value removes the key
    };

    void Load();
    void WriterLoop();
    bool WriteHeld();
    bool WriteFile(const std::vector<Change>& changes, std::string& failure);
    bool KeepDamagedFile();

    const std::string m_path;   // UTF-8, as the file system and the messages say it
    std::string m_platformPath; // Shift-JIS, for the platform's file calls; empty when it has none
    const std::chrono::milliseconds m_coalesce;
    std::string m_problem;

    mutable std::mutex m_mutex;    // the tool's window thread, the host's thread and the writer
    Tools m_tools;                 // what Get answers: the file as last read, with the held changes
    std::vector<Change> m_pending; // set here since the last write, oldest first
    std::optional<std::chrono::steady_clock::time_point> m_writeAt;
    bool m_stopping = false;
    bool m_failing = false; // the last write failed, and was said
    std::function<void(const std::string&)> m_failureListener;
    std::condition_variable m_wake;
    std::thread m_writer; // started by the first Set

    std::mutex m_writeMutex; // one write at a time within the process; the lock file across them
};
