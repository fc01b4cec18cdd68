// The tool's note search, run on the host's thread: every month file of the
// tool's folder, each opened exclusively and let go before its hits are reported.
#include "book/MonthBookFile.h"
#include "scanlister/SerchFiles.h"
#include "search/NoteSearch.h"
#include "tool/MonthBookTool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace {

void SendResult(HWND window, const CString& text, LPARAM kind = SEARCH_LINE_HIT) {
    if (::IsWindow(window))
        ::SendMessage(window, WM_TOOL_SEARCHRESULT, reinterpret_cast<WPARAM>(&text), kind);
}

// One month's text, read into room kept from file to file: the room grows to the
// largest file read so far and is never cleared, so a search costs the bytes it
// reads and no more.
class MonthText {
public:
    // Up to limit bytes of the file; fewer only at its end. The byte after them
    // is writable, as TextLines needs.
    void ReadUpTo(CStdioFile& file, std::size_t limit) {
        m_size = 0;
        if (m_room == 0) Grow(std::min<std::size_t>(limit + 1, 64 << 10));
        while (m_size < limit) {
            if (m_size + 1 >= m_room) Grow(std::min(limit + 1, std::max<std::size_t>(m_room * 2, 64 << 10)));
            // Whole blocks go from the stream to the room without its buffer.
            const std::size_t want = std::min(m_room - 1, limit) - m_size;
            const UINT n =
                file.Read(m_text.get() + m_size, static_cast<UINT>(std::min<std::size_t>(want, 1 << 24)));
            if (n == 0) break;
            m_size += n;
        }
    }
    char* Data() { return m_text.get(); }
    std::size_t Size() const { return m_size; }

private:
    void Grow(std::size_t room) {
        auto text = std::make_unique_for_overwrite<char[]>(room);
        if (m_size > 0) std::memcpy(text.get(), m_text.get(), std::min(m_size, room));
        m_text = std::move(text);
        m_room = room;
    }

    std::unique_ptr<char[]> m_text;
    std::size_t m_room = 0;
    std::size_t m_size = 0;
};

} // namespace

int CMonthBookTool::Search(SearchRequest* request, const char* words) {
    if (!request) return 0;
    const HWND resultWindow = request->pResultWnd ? request->pResultWnd->m_hWnd : nullptr;
    if (request->wMode != 0) {
        SendResult(resultWindow, CString("非対応の検索モードです。"));
        return 0;
    }
    SearchNames names;
    std::memcpy(names, DEFAULT_ITEM_NAMES, sizeof names);
    m_itemNamesHelper.ReadNameSettings(names, &m_services);

    const CString folder = BookFolderPath(m_services) + "\\";
    const auto lister = std::make_unique<CSerchFiles>(folder, 0);
    const CStringArray& files = *lister->gFc_GetListFiles();
    const MonthFileSearch search{words ? words : "", names, m_services, &request->bStop,
                                 [&](const CString& line) { SendResult(resultWindow, line); }};
    MonthText text; // reused from file to file
    std::string piece;
    for (int i = 0; i < files.GetSize() && request->bStop.load() == 0; ++i) {
        // The lister gives every file of the folder; only month books are read, by
        // their names as the writer gives them: money<yyyy>_<mm>.dat of a month
        // that exists. Such a name neither begins with white space nor is an entry
        // marked "*", and any other gives no dates to report.
        const CString& name = files[i];
        int year = 0, month = 0;
        if (!ParseMonthBookFileName(name, year, month)) continue;
        CStdioFile file;
        const auto open = [&] {
            return file.Open(folder + name, CFile::modeRead | CFile::shareExclusive | CFile::typeText);
        };
        const auto stopped = [&] { return request->bStop.load() != 0; };
        if (!OpenWhenFree(open, stopped)) {
            // Once stopped, nothing more is said: not even that this month was busy.
            if (errno == EBUSY && !stopped()) {
                CString busy;
                busy.Format("%d/%02d : 使用中のため検索できませんでした", year, month);
                SendResult(resultWindow, busy, SEARCH_LINE_BUSY);
            }
            continue;
        }
        // A month's text is read whole and its file let go before the lines are
        // searched: each hit waits until the host has taken it, and meanwhile no
        // other window may be kept out of the month.
        text.ReadUpTo(file, BOOK_FILE_MAX_BYTES + 1);
        if (text.Size() <= BOOK_FILE_MAX_BYTES) {
            file.Close();
            TextLines lines(text.Data(), text.Size());
            search.Run(lines, year, month);
            continue;
        }
        // Only a file over the cap is read a piece at a time, held open meanwhile,
        // so that what the search holds stays within the cap: first what was read.
        const std::string first(text.Data(), text.Size());
        std::size_t served = 0;
        const FileReader read = [&](char* buffer, std::size_t count) -> std::size_t {
            if (served < first.size()) {
                const std::size_t n = std::min(count, first.size() - served);
                std::memcpy(buffer, first.data() + served, n);
                served += n;
                return n;
            }
            return file.Read(buffer, static_cast<UINT>(count));
        };
        search.Run(read, BOOK_FILE_MAX_BYTES, piece, year, month);
        file.Close();
    }
    return 0;
}
