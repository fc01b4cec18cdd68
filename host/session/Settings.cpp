#include "host/session/Settings.h"

#include "book/RecordFiles.h"
#include "contract/ToolHost.h"
#include "host/session/UserFolders.h"
#include "platform/core/Files.h"
#include "platform/core/Sjis.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxValueBytes = TOOL_SETTING_BUFFER_SIZE - 1;
// A few tools with a few dozen short texts each; anything this large is not ours.
constexpr std::size_t kMaxFileBytes = 1 << 20;
// The problem message lists this many damaged lines, then counts the rest.
constexpr int kMaxListedLines = 10;

constexpr std::string_view kSectionPrefix = "[tool";
constexpr std::string_view kFileHeader =
    "; Quillion's tool settings, UTF-8: a [tool<id>] section per tool, then key=value lines.\n"
    "; Escapes in keys and values: \\\\ \\n \\r \\t \\s (space) \\xHH (an ASCII byte).\n";

// The line without the blanks at either end; the carriage return of a line written on
// Windows goes too (the writer escapes every carriage return of a text).
std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

void AppendHexEscape(std::string& out, unsigned char c) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 0xF];
}

// The text as the file writes it: see the header for what is escaped and why.
std::string Escape(std::string_view text, bool isKey) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == ' ' && (first == std::string_view::npos || i < first || i > last)) {
            out += "\\s";
        } else if (byte < 0x20 || byte == 0x7F ||
                   (isKey && (c == '=' || (i == 0 && (c == ';' || c == '#' || c == '['))))) {
            AppendHexEscape(out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes Escape; false for an escape it does not know, and for \x00 (texts end at a
// zero byte) or a byte above ASCII (it would break the UTF-8 around it).
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 's':
            out += ' ';
            break;
        case 'x': {
            const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
            const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
            if (low < 0 || (high == 0 && low == 0) || high > 7) return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// "[tool23]" gives 23; false for any other section name.
bool ParseSection(std::string_view line, int& toolId) {
    if (!line.starts_with(kSectionPrefix) || !line.ends_with(']')) return false;
    const std::string_view digits =
        line.substr(kSectionPrefix.size(), line.size() - kSectionPrefix.size() - 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), toolId);
    return !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
}

// TooLarge: a regular file too large to be settings, read in part; kept as .bad
// before it is replaced, as a damaged one.
enum class ReadResult { Read, Missing, TooLarge, Failed };

ReadResult ReadWhole(const std::string& path, std::string& bytes, std::string& error) {
    bytes.clear();
    FILE* file = _fsopen(path.c_str(), "rb", _SH_DENYNO);
    if (file == nullptr) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = errno == ENXIO || errno == EISDIR ? "it is not a regular file" : std::strerror(errno);
        return ReadResult::Failed;
    }
    char chunk[8192];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= kMaxFileBytes) {
        bytes.append(chunk, n);
    }
    const bool failed = std::ferror(file) != 0;
    const int readError = errno;
    std::fclose(file);
    if (failed) {
        error = std::strerror(readError);
        return ReadResult::Failed;
    }
    if (bytes.size() > kMaxFileBytes) {
        error = "it is larger than 1 MiB, which no settings file is";
        return ReadResult::TooLarge;
    }
    return ReadResult::Read;
}

// Every missing folder of the path, parents first, made private to the user. A
// folder that cannot be made shows when the file is written.
void CreateFoldersOf(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (!folder.ends_with('/') && _access(folder.c_str(), 0) != 0)
            platform::CreateFolder(folder.c_str(), RECORD_FOLDER_MODE);
    }
}

using Entries = std::vector<std::pair<std::string, std::string>>;
using Tools = std::map<int, Entries>;

// Reads the file's text into tools; returns how many lines could not be read, the
// first of them described in details, each on a line of its own naming path.
int ParseSettings(const std::string& bytes, const std::string& path, Tools& tools, std::string& details) {
    std::string_view rest = bytes;
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3); // a byte-order mark some editors write

    int damagedLines = 0;
    auto damaged = [&](int lineNumber, std::string_view why) {
        if (++damagedLines <= kMaxListedLines) {
            details += "\n" + path + ":" + std::to_string(lineNumber) + ": ";
            details += why;
        }
    };

    Entries* section = nullptr;
    bool inUnknownSection = false;
    std::string key, value;
    for (int lineNumber = 1; !rest.empty(); ++lineNumber) {
        const std::size_t newline = rest.find('\n');
        const std::string_view raw = rest.substr(0, newline);
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);

        if (!platform::IsWellFormedUtf8(raw) || raw.find('\0') != std::string_view::npos) {
            damaged(lineNumber, "not UTF-8 text, or a zero byte in it; the line is skipped");
            continue;
        }
        const std::string_view line = Trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            int toolId = 0;
            inUnknownSection = !ParseSection(line, toolId);
            section = inUnknownSection ? nullptr : &tools[toolId];
            if (inUnknownSection)
                damaged(lineNumber,
                        "a section that is not a tool id such as [tool23]; its lines are skipped");
            continue;
        }
        if (inUnknownSection) continue;
        const std::size_t equals = line.find('=');
        if (section == nullptr) {
            damaged(lineNumber, "a setting before the first [tool<id>] section; the line is skipped");
        } else if (equals == std::string_view::npos) {
            damaged(lineNumber, "no '=' between a key and a value; the line is skipped");
        } else if (!Unescape(Trim(line.substr(0, equals)), key) ||
                   !Unescape(Trim(line.substr(equals + 1)), value)) {
            damaged(lineNumber, "a backslash that begins no known escape; the line is skipped");
        } else if (key.empty()) {
            damaged(lineNumber, "no key before the '='; the line is skipped");
        } else if (!value.empty()) { // an empty value is nothing stored
            auto found =
                std::find_if(section->begin(), section->end(), [&](const auto& e) { return e.first == key; });
            if (found != section->end()) {
                found->second = value; // the later line wins, as a person editing the file expects
            } else {
                section->emplace_back(key, value);
            }
        }
    }
    std::erase_if(tools, [](const auto& tool) { return tool.second.empty(); });
    if (damagedLines > kMaxListedLines) {
        details +=
            "\n" + path + ": and " + std::to_string(damagedLines - kMaxListedLines) + " more such lines";
    }
    return damagedLines;
}

void Apply(Tools& tools, int toolId, const std::string& key, const std::string& value) {
    Entries& entries = tools[toolId];
    auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; });
    if (value.empty()) {
        if (found != entries.end()) entries.erase(found);
        if (entries.empty()) tools.erase(toolId);
    } else if (found != entries.end()) {
        found->second = value;
    } else {
        entries.emplace_back(key, value);
    }
}

std::string Format(const Tools& tools) {
    std::string text(kFileHeader);
    for (const auto& [toolId, entries] : tools) {
        text += "\n" + std::string(kSectionPrefix) + std::to_string(toolId) + "]\n";
        for (const auto& [key, value] : entries)
            text += Escape(key, true) + "=" + Escape(value, false) + "\n";
    }
    return text;
}

// Holds the lock file for one write: writers in other processes wait for it. Where
// the lock file cannot be made the write goes on without it (the folder then
// refuses the write too, or is one nobody else writes).
class FileLock {
public:
    explicit FileLock(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FileLock() {
        if (m_fd >= 0) ::close(m_fd); // and the lock with it
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

} // namespace

std::string SettingsStore::DefaultPath() {
    const std::string base = XdgConfigHome();
    return base.empty() ? std::string() : base + "/quillion/settings.ini";
}

SettingsStore::SettingsStore(std::string path, std::chrono::milliseconds coalesce)
    : m_path(std::move(path)), m_coalesce(coalesce) {
    Load();
}

SettingsStore::~SettingsStore() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_writer.joinable()) m_writer.join();
    Flush();
}

void SettingsStore::Load() {
    if (m_path.empty()) {
        m_problem = "No settings file: no home folder is known; settings are kept until the host ends.";
        return;
    }
    if (!platform::Utf8ToSjisExact(m_path, m_platformPath)) {
        m_platformPath.clear();
        m_problem =
            m_path + ": Shift-JIS cannot name this settings file; settings are kept until the host ends.";
        return;
    }
    std::string bytes, error;
    switch (ReadWhole(m_platformPath, bytes, error)) {
    case ReadResult::Missing:
        return;
    case ReadResult::TooLarge:
        m_problem = m_path + ": cannot be read (" + error +
                    "); no settings were loaded, and the file is kept as " + m_path +
                    ".bad before it is next written.";
        return;
    case ReadResult::Failed:
        m_problem = m_path + ": cannot be read (" + error +
                    "); no settings were loaded, and none are saved while it stays so.";
        return;
    case ReadResult::Read:
        break;
    }
    std::string details;
    if (ParseSettings(bytes, m_path, m_tools, details) > 0) {
        m_problem =
            m_path +
            ": the settings file is damaged; what could not be read is left out, and the file is kept as " +
            m_path + ".bad before it is next written." + details;
    }
}

void SettingsStore::Get(int toolId, const char* key, char* buffer) const {
    if (buffer == nullptr) return;
    buffer[0] = '\0';
    if (key == nullptr) return;
    const std::string utf8Key = platform::SjisToUtf8(key);
    std::string utf8Value;
    {
        std::lock_guard lock(m_mutex);
        const auto tool = m_tools.find(toolId);
        if (tool == m_tools.end()) return;
        const auto found = std::find_if(tool->second.begin(), tool->second.end(),
                                        [&](const auto& e) { return e.first == utf8Key; });
        if (found == tool->second.end()) return;
        utf8Value = found->second;
    }
    const std::string sjis = platform::Utf8ToSjis(utf8Value);
    std::size_t length = 0;
    while (length < sjis.size()) {
        const bool pair = IsDBCSLeadByte(static_cast<BYTE>(sjis[length])) && length + 1 < sjis.size();
        const std::size_t next = length + (pair ? 2 : 1);
        if (next > kMaxValueBytes) break; // cut before a character that does not fit whole
        length = next;
    }
    std::memcpy(buffer, sjis.data(), length);
    buffer[length] = '\0';
}

bool SettingsStore::Set(int toolId, const char* key, const char* value) {
    if (key == nullptr || key[0] == '\0') return false;
    Change change{toolId, platform::SjisToUtf8(key), value != nullptr ? platform::SjisToUtf8(value) : ""};
    {
        std::lock_guard lock(m_mutex);
        Apply(m_tools, change.toolId, change.key, change.value);
        if (m_platformPath.empty()) return false; // held for the session only
        m_pending.push_back(std::move(change));
        if (!m_writeAt) m_writeAt = std::chrono::steady_clock::now() + m_coalesce;
        if (!m_writer.joinable() && !m_stopping) m_writer = std::thread(&SettingsStore::WriterLoop, this);
    }
    m_wake.notify_all();
    return true;
}

void SettingsStore::SetFailureListener(std::function<void(const std::string&)> listener) {
    std::lock_guard lock(m_mutex);
    m_failureListener = std::move(listener);
}

bool SettingsStore::Flush() {
    std::lock_guard write(m_writeMutex);
    {
        std::lock_guard lock(m_mutex);
        m_writeAt.reset();
    }
    return WriteHeld();
}

// The writer: once changes are held, it waits out the coalescing time, then writes
// them with whatever came meanwhile.
void SettingsStore::WriterLoop() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_writeAt) {
            m_wake.wait(lock);
        } else if (std::chrono::steady_clock::now() < *m_writeAt) {
            m_wake.wait_until(lock, *m_writeAt);
        } else {
            lock.unlock();
            Flush();
            lock.lock();
        }
    }
}

// Called with m_writeMutex held. A failed write keeps its changes before any that
// came since, so the next write has them all, in order.
bool SettingsStore::WriteHeld() {
    std::vector<Change> changes;
    {
        std::lock_guard lock(m_mutex);
        if (m_pending.empty()) return true;
        changes.swap(m_pending);
    }
    std::string failure;
    const bool written = WriteFile(changes, failure);
    std::function<void(const std::string&)> listener;
    bool say = false;
    {
        std::lock_guard lock(m_mutex);
        if (!written) {
            m_pending.insert(m_pending.begin(), std::make_move_iterator(changes.begin()),
                             std::make_move_iterator(changes.end()));
            say = !m_failing;
            listener = m_failureListener;
        }
        m_failing = !written;
    }
    if (say) {
        std::fprintf(stderr, "quillion: %s\n", failure.c_str());
        if (listener) listener(failure);
    }
    return written;
}

// Under the lock file: the file as it is now, with these changes made to it, and
// nothing else. What it held that could not be read is first kept as path.bad.
bool SettingsStore::WriteFile(const std::vector<Change>& changes, std::string& failure) {
    auto fail = [&](const std::string& why) {
        failure = m_path + ": the settings could not be saved (" + why +
                  "); they are kept and saved with the next change";
        return false;
    };
    CreateFoldersOf(m_platformPath);
    const FileLock lock(m_path + ".lock");

    Tools tools;
    std::string bytes, error, details;
    switch (ReadWhole(m_platformPath, bytes, error)) {
    case ReadResult::Missing:
        break;
    case ReadResult::Failed:
        return fail("the file cannot be read: " + error);
    case ReadResult::TooLarge:
    case ReadResult::Read:
        if ((bytes.size() > kMaxFileBytes || ParseSettings(bytes, m_path, tools, details) > 0) &&
            !KeepDamagedFile())
            return fail("what it holds could not be kept as " + m_path + ".bad: " + std::strerror(errno));
        if (bytes.size() > kMaxFileBytes) tools.clear();
        break;
    }
    for (const Change& change : changes) Apply(tools, change.toolId, change.key, change.value);
    const std::string text = Format(tools);
    if (!platform::ReplaceFileContents(m_platformPath.c_str(), text.data(), text.size(), RECORD_REPLACE))
        return fail(std::strerror(errno));

    // Get now answers what the other writers stored too, under what is held here.
    std::lock_guard held(m_mutex);
    m_tools = std::move(tools);
    for (const Change& change : m_pending) Apply(m_tools, change.toolId, change.key, change.value);
    return true;
}

// The file as it is now on disk becomes path.bad before the first write replaces
// what the load could not read; false, and nothing is replaced, when that fails. A
// hard link keeps the very bytes without reading them, however many; where the file
// system has no hard links, a copy.
bool SettingsStore::KeepDamagedFile() {
    const std::string bad = m_platformPath + ".bad";
    DeleteFile(bad.c_str()); // an older damaged file gives way to the newer one
    // Through a symbolic link, the file it leads to: the link itself would show what
    // replaces it.
    if (::linkat(AT_FDCWD, m_path.c_str(), AT_FDCWD, (m_path + ".bad").c_str(), AT_SYMLINK_FOLLOW) != 0) {
        std::string bytes, error;
        switch (ReadWhole(m_platformPath, bytes, error)) {
        case ReadResult::Missing:
            break; // gone meanwhile: nothing left to lose
        case ReadResult::TooLarge:
        case ReadResult::Failed:
            return false;
        case ReadResult::Read:
            if (!platform::ReplaceFileContents(bad.c_str(), bytes.data(), bytes.size(), RECORD_REPLACE))
                return false;
            break;
        }
    }
    return true;
}
