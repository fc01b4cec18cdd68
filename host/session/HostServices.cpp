/*
 * Answers a tool's calls by passing them to the settings store and the calendar, turning null
 * texts into empty ones on the way. The data folder is settled first by the static functions, then
 * converted once to Shift-JIS when the object is built. The calendar can be replaced while the
 * tool's thread reads it, so both sides take the same mutex.
 */
#include "host/session/HostServices.h"

#include "host/session/UserFolders.h"
#include "platform/core/Sjis.h"

#include <stdexcept>

namespace {

std::string SjisFolder(const std::string& folder) {
    std::string sjis;
    if (!platform::Utf8ToSjisExact(folder, sjis))
        throw std::invalid_argument("the data folder has no Shift-JIS name: " + folder);
    return sjis;
}

} // namespace

// The folder is copied, not moved, into the UTF-8 member, because SjisFolder still reads the
// parameter afterwards.
HostServices::HostServices(SettingsStore& settings, const HostCalendar& calendar, std::string dataFolder)
    : m_settings(settings), m_calendar(calendar), m_dataFolderUtf8(dataFolder),
      m_dataFolder(SjisFolder(dataFolder)) {}

// A setting that is not stored still answers 1, with an empty text in the buffer. The buffer must
// hold TOOL_SETTING_BUFFER_SIZE bytes, the most that Get writes with the closing zero.
int HostServices::GetToolSetting(int nToolId, LPCSTR pszKey, LPSTR pszBuffer) {
    if (!pszBuffer) return 0;
    m_settings.Get(nToolId, pszKey ? pszKey : "", pszBuffer);
    return 1;
}

// An empty or null value removes the setting; an empty or null key is refused with 0.
int HostServices::SetToolSetting(int nToolId, LPCSTR pszKey, LPCSTR pszValue) {
    return m_settings.Set(nToolId, pszKey ? pszKey : "", pszValue ? pszValue : "") ? 1 : 0;
}

// The pointer stays good as long as this object lives, since the member is not changed after
// construction.
LPCSTR HostServices::GetDataFolder(int, int) {
    return m_dataFolder.c_str();
}

INT_PTR HostServices::GetCalendarInfo(int nCode, INT_PTR a, INT_PTR b) {
    std::lock_guard lock(m_calendarMutex);
    return m_calendar.Info(nCode, a, b);
}

Date HostServices::Today() const {
    std::lock_guard lock(m_calendarMutex);
    return m_calendar.Today();
}

void HostServices::SetToday(Date today) {
    std::lock_guard lock(m_calendarMutex);
    m_calendar = HostCalendar(today);
}

int HostServices::QueryHoliday(int nCode, int a, int b, int c) {
    return HostCalendar::Holiday(nCode, a, b, c);
}

// Stripping stops at one character, so "/" stays the root, while "/data//" becomes "/data".
std::string HostServices::DataFolderPath(const std::string& requested) {
    std::string folder = requested;
    if (folder.empty()) {
        const std::string data = XdgDataHome();
        if (data.empty()) return {};
        folder = data + "/quillion";
    }
    // "DIR/" is DIR: the tool adds its own separator.
    while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
    return folder;
}

std::string HostServices::PrepareDataFolder(const std::string& requested) {
    // A person's money records: the folder, and any folder made above it, is theirs alone.
    const std::string folder = DataFolderPath(requested);
    return MakePrivateFolders(folder) ? folder : std::string{};
}
