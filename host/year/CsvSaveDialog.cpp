#include "host/year/CsvSaveDialog.h"

#include "platform/core/Files.h"
#include "platform/core/Sjis.h"
#include "platform/toolkit/Afx.h"

#include <cstdlib>

namespace {

constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

const DialogTemplate kCsvSave{
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
    0,
    0,
    0,
    260,
    74,
    "CSV保存",
    "ＭＳ Ｐゴシック",
    9,
    FW_NORMAL,
    0,
    SHIFTJIS_CHARSET,
    {
        {0, "STATIC", "保存先:", WS_VISIBLE | SS_LEFT, 0, 7, 9, 30, 10},
        {IDC_CSV_PATH, "EDIT", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 38, 7, 215, 14},
        {IDC_CSV_SHIFT_JIS, "BUTTON", "Shift-JIS で書く（古い表計算ソフト向け）",
         WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 38, 27, 215, 12},
        {IDOK, "BUTTON", "保存", kButton | BS_DEFPUSHBUTTON, 0, 146, 52, 50, 15},
        {IDCANCEL, "BUTTON", "キャンセル", kButton, 0, 203, 52, 50, 15},
    }};

INT_PTR SaveProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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
            if (path.IsEmpty()) {
                ::MessageBox(hwnd, "保存先を入れてください", "CSV保存", MB_OK | MB_ICONEXCLAMATION);
                return TRUE;
            }
            platform::FileIdentity existing;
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
    if (!utf8Home || !*utf8Home || !platform::Utf8ToSjisExact(utf8Home, home)) home = fallbackFolder;
    if (!home.empty() && home.back() != '/' && home.back() != '\\') home += '/';
    return home + name.GetString();
}

bool AskCsvSave(HWND owner, CsvSaveChoice& choice) {
    return ::DialogBoxIndirectParam(nullptr, &kCsvSave, owner, &SaveProc, reinterpret_cast<LPARAM>(&choice)) ==
           IDOK;
}
