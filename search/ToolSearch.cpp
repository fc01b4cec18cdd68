// The tool's note search, run on the host's thread: every month file of the
// tool's folder, each opened exclusively and closed before the next.
#include "book/MonthBookFile.h"
#include "scanlister/SerchFiles.h"
#include "search/NoteSearch.h"
#include "tool/MonthBookTool.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

void SendResult(HWND window, const CString& text) {
    if (::IsWindow(window)) ::SendMessage(window, WM_TOOL_SEARCHRESULT, reinterpret_cast<WPARAM>(&text), 0);
}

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
    m_itemNamesHelper.ReadNameSettings(names, m_pHost);

    const CString folder = BookFolderPath(*m_pHost) + "\\";
    const auto lister = std::make_unique<CSerchFiles>(folder, 0);
    const CStringArray& files = *lister->gFc_GetListFiles();
    const MonthFileSearch search{words ? words : "", names, *m_pHost, &request->bStop,
                                 [&](const CString& line) { SendResult(resultWindow, line); }};
    std::string piece; // reused from file to file
    for (int i = 0; i < files.GetSize() && request->bStop.load() == 0; ++i) {
        CString name = files[i];
        name.TrimLeft();
        if (name.IsEmpty() || name[0] == '*') continue;
        // money<yyyy>_<mm>.dat; a name without them gives no dates to report.
        int year = 0, month = 0;
        if (!ParseMonthBookFileName(name, year, month) || month < 1 || month > 12) continue;
        CStdioFile file;
        if (!file.Open(folder + name, CFile::modeRead | CFile::shareExclusive | CFile::typeText)) continue;
        // A month file up to the cap is one piece, read whole; a larger one is read
        // a piece at a time, so that what the search holds stays within the cap.
        const FileReader read = [&file](char* buffer, std::size_t count) -> std::size_t {
            return file.Read(buffer, static_cast<UINT>(count));
        };
        search.Run(read, BOOK_FILE_MAX_BYTES, piece, year, month);
        file.Close();
    }
    return 0;
}
