/*
 * Runs a modal dialog on the caller's CsvSaveChoice, whose address travels as the init parameter
 * and stays in DWLP_USER between messages. The choice is written only once OK has passed the
 * checks for an empty path and an existing file, so cancelling leaves it as it was.
 */
#include "host/year/CsvSaveDialog.h"

#include "host/ui/HostResources.h"
#include "platform/core/Files.h"
#include "platform/core/Sjis.h"
#include "platform/toolkit/Afx.h"

#include <cstdlib>

namespace {

INT_PTR SaveProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that come before WM_INITDIALOG has stored the pointer.
    auto* choice = reinterpret_cast<CsvSaveChoice*>(::GetWindowLongPtr(hwnd, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        choice = reinterpret_cast<CsvSaveChoice*>(lParam);
        ::SetWindowLongPtr(hwnd, DWLP_USER, lParam);
        ::SetDlgItemText(hwnd, IDC_CSV_PATH, choice->path.c_str());
        ::CheckDlgButton(hwnd, IDC_CSV_SHIFT_JIS, choice->shiftJis ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && choice) {
            char typed[1024] = {};
            ::GetDlgItemText(hwnd, IDC_CSV_PATH, typed, sizeof typed);
            CString path(typed);
            path.Trim(" \t");
            // Returning without EndDialog keeps the dialog up, so the path can be corrected.
            if (path.IsEmpty()) {
                ::MessageBox(hwnd, "保存先を入れてください", "CSV保存", MB_OK | MB_ICONEXCLAMATION);
                return TRUE;
            }
            platform::FileIdentity existing;
            // Any answer but Yes goes back to the dialog with the typed path still in it.
            if (platform::IdentifyFile(path, existing)) {
                CString question;
                question.Format("%s は既にあります。\n上書きしますか？", static_cast<const char*>(path));
                if (::MessageBox(hwnd, question, "CSV保存", MB_YESNO | MB_ICONQUESTION) != IDYES) return TRUE;
            }
            choice->path = path.GetString();
            choice->shiftJis = ::IsDlgButtonChecked(hwnd, IDC_CSV_SHIFT_JIS) == BST_CHECKED;
            ::EndDialog(hwnd, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            ::EndDialog(hwnd, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

} // namespace

std::string DefaultCsvPath(int year, const char* fallbackFolder) {
    CString name;
    name.Format("おこづかい帳_%d.csv", year);
    std::string home;
    const char* utf8Home = std::getenv("HOME");
    // HOME is UTF-8 and the path Shift-JIS: /home/a and 2024 give /home/a/おこづかい帳_2024.csv.
    if (!utf8Home || !*utf8Home || !platform::Utf8ToSjisExact(utf8Home, home)) home = fallbackFolder;
    if (!home.empty() && home.back() != '/' && home.back() != '\\') home += '/';
    return home + name.GetString();
}

bool AskCsvSave(HWND owner, CsvSaveChoice& choice) {
    // A dialog that could not be made returns something other than IDOK too, so it counts as
    // cancelled.
    return ::DialogBoxIndirectParam(nullptr, &HostDialogTemplate(IDD_CSV_SAVE), owner, &SaveProc,
                                    reinterpret_cast<LPARAM>(&choice)) == IDOK;
}
