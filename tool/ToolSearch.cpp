// The tool's note search, run on the host's thread: every month file of the
// tool's folder, each opened exclusively and let go before its hits are reported.
#include "book/MonthBookFile.h"
#include "scanlister/SerchFiles.h"
#include "search/HitLine.h"
#include "search/NoteSearch.h"
#include "tool/MonthBookTool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// A window gone meanwhile is found so by the send itself, which then does nothing:
// one look in the window table a hit, not two.
void SendResult(HWND window, const CString& text, LPARAM kind = SEARCH_LINE_HIT) {
    ::SendMessage(window, WM_TOOL_SEARCHRESULT, reinterpret_cast<WPARAM>(&text), kind);
}

} // namespace

int CMonthBookTool::Search(SearchRequest* request, const char* words) {
    if (!request) return 0;
    const HWND resultWindow = request->pResultWnd ? request->pResultWnd->m_hWnd : nullptr;
    if (request->wMode != 0) {
        SendResult(resultWindow, CString("非対応の検索モードです。"));
        return 0;
    }
    ItemNames names;
    std::memcpy(names, DEFAULT_ITEM_NAMES, sizeof names);
    m_itemNamesHelper.ReadNameSettings(names, &m_services);

    const CString folder = BookFolderPath(m_services) + "\\";
    const auto lister = std::make_unique<CSerchFiles>(folder, 0);
    const CStringArray& files = *lister->gFc_GetListFiles();
    const MonthFileSearch search{words ? words : "", names, m_services, &request->bStop,
                                 [&](const CString& line) { SendResult(resultWindow, line); }};
    MonthFileText text; // reused from file to file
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
                SendResult(resultWindow, BusyMonthLine(year, month), SEARCH_LINE_BUSY);
            }
            continue;
        }
        const FileReader fromFile = [&](char* buffer, std::size_t count) -> std::size_t {
            return file.Read(buffer, static_cast<UINT>(std::min<std::size_t>(count, 1 << 24)));
        };
        // A month's text is read whole and its file let go before the lines are
        // searched: each hit waits until the host has taken it, and meanwhile no
        // other window may be kept out of the month. One byte past the cap tells
        // a file over it.
        text.Clear();
        char pastTheCap = 0;
        if (!text.FillUpTo(fromFile, BOOK_FILE_MAX_BYTES) || fromFile(&pastTheCap, 1) == 0) {
            file.Close();
            TextLines lines(text.Data(), text.Size());
            search.Run(lines, year, month);
            continue;
        }
        // Only a file over the cap is read a piece at a time, in the same room,
        // held open meanwhile: what was read is the first piece, and the byte past
        // it begins the next.
        bool pastTheCapTaken = false;
        const FileReader read = [&](char* buffer, std::size_t count) -> std::size_t {
            if (pastTheCapTaken || count == 0) return fromFile(buffer, count);
            pastTheCapTaken = true;
            *buffer = pastTheCap;
            return 1;
        };
        search.Run(read, BOOK_FILE_MAX_BYTES, text, year, month);
        file.Close();
    }
    return 0;
}
