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
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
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
    explicit SettingsStore(std::string path);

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

    // SetToolSetting: stores the Shift-JIS value for (tool id, key) and rewrites the
    // file in one step, creating its folders (private to the user) when missing. An
    // empty value removes the key, as empty means nothing is stored. False when the
    // key is empty or the file could not be written; the value is then still held and
    // goes to the file with the next Set that succeeds.
    bool Set(int toolId, const char* key, const char* value);

private:
    // Keys and values in UTF-8, a tool's keys in the order they first came.
    using Entries = std::vector<std::pair<std::string, std::string>>;

    void Load();
    bool WriteFile();
    bool KeepDamagedFile();

    const std::string m_path;   // UTF-8, as the file system and the messages say it
    std::string m_platformPath; // Shift-JIS, for the platform's file calls; empty when it has none
    std::string m_problem;
    bool m_fileNeedsKeeping = false; // the file on disk holds what the load could not read
    mutable std::mutex m_mutex;      // the tool's window thread and the host's thread both call
    std::map<int, Entries> m_tools;
};
