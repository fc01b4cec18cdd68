#include "host/ui/HostResources.h"

#include "platform/toolkit/Afx.h"

#include <map>
#include <utility>

namespace {

constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// A status line: one line, ending in "..." where it is cut, "&" a character like any other.
constexpr DWORD kLine = WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS | SS_NOPREFIX;
// Its lines drawn by the window (ModelessWindow), ending in "..." where they are cut.
constexpr DWORD kList = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                        LBS_USETABSTOPS | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
// A window of its own beside the tool's, on the taskbar and minimisable.
constexpr DWORD kWindow = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT;

constexpr const char* kFont = "ＭＳ Ｐゴシック";

// A dialog in the host's 9-point Gothic, in dialog units of that font.
DialogTemplate InHostFont(DWORD style, short cx, short cy, const char* caption,
                          std::vector<DialogItemTemplate> items) {
    return {style, 0, 0, 0, cx, cy, caption, kFont, 9, FW_NORMAL, 0, SHIFTJIS_CHARSET, std::move(items)};
}

const DialogTemplate kHostWindow =
    InHostFont(kWindow, 259, 300, "Quillion",
               {
                   {IDC_HOST_OPEN_TOOL, "BUTTON", "おこづかい帳", kButton, 0, 7, 7, 62, 16},
                   {IDC_HOST_ITEM_NAMES, "BUTTON", "項目名の設定", kButton | WS_DISABLED, 0, 73, 7, 64, 16},
                   {IDC_HOST_SAVE, "BUTTON", "保存", kButton | WS_DISABLED, 0, 141, 7, 34, 16},
                   {IDC_HOST_YEAR_VIEW, "BUTTON", "年間集計", kButton, 0, 179, 7, 42, 16},
                   {IDC_HOST_HISTORY, "BUTTON", "履歴", kButton, 0, 225, 7, 27, 16},
                   {IDC_HOST_SEARCH_TEXT, "EDIT", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                    WS_EX_CLIENTEDGE, 7, 32, 150, 14},
                   {IDC_HOST_SEARCH, "BUTTON", "検索", kButton | BS_DEFPUSHBUTTON, 0, 161, 31, 45, 16},
                   {IDC_HOST_STOP, "BUTTON", "中止", kButton | WS_DISABLED, 0, 210, 31, 42, 16},
                   {IDC_HOST_RESULTS, "LISTBOX", "", kList, WS_EX_CLIENTEDGE, 7, 53, 245, 222},
                   {IDC_HOST_STATUS, "STATIC", "", kLine, 0, 7, 282, 245, 10},
               });

const DialogTemplate kYearWindow =
    InHostFont(kWindow, 640, 430, "年間集計",
               {
                   {IDC_YEAR_PREV, "BUTTON", "前の年", kButton | BS_OWNERDRAW, 0, 7, 7, 16, 14},
                   {IDC_YEAR_LABEL, "STATIC", "", WS_VISIBLE | SS_CENTER, 0, 26, 10, 44, 10},
                   {IDC_YEAR_NEXT, "BUTTON", "次の年", kButton | BS_OWNERDRAW, 0, 73, 7, 16, 14},
                   {IDC_YEAR_CSV, "BUTTON", "CSV保存", kButton, 0, 101, 7, 56, 14},
                   {IDCANCEL, "BUTTON", "閉じる", kButton, 0, 577, 7, 56, 14},
                   {IDC_YEAR_VIEW, kHostPaneClass, "", WS_VISIBLE, WS_EX_CLIENTEDGE, 7, 27, 626, 382},
                   {IDC_YEAR_STATUS, "STATIC", "", kLine, 0, 7, 415, 626, 10},
               });

// Where the year's CSV goes: a modal dialog in the middle of the year view.
const DialogTemplate kCsvSave = InHostFont(
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 260, 74, "CSV保存",
    {
        {0, "STATIC", "保存先:", WS_VISIBLE | SS_LEFT, 0, 7, 9, 30, 10},
        {IDC_CSV_PATH, "EDIT", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 38, 7, 215,
         14},
        {IDC_CSV_SHIFT_JIS, "BUTTON", "Shift-JIS (CP932) で書く（古い表計算ソフト向け）",
         WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 38, 27, 215, 12},
        {IDOK, "BUTTON", "保存", kButton | BS_DEFPUSHBUTTON, 0, 146, 52, 50, 15},
        {IDCANCEL, "BUTTON", "キャンセル", kButton, 0, 203, 52, 50, 15},
    });

// Laid out in pixels when it opens (the preview is the grid's own size); the
// template gives the controls and their order for Tab.
const DialogTemplate kHistoryWindow =
    InHostFont(kWindow, 600, 400, "履歴",
               {
                   {IDC_HISTORY_MONTH, "COMBOBOX", "",
                    WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 0, 10, 100},
                   {IDC_HISTORY_VERSIONS, "LISTBOX", "", kList, WS_EX_CLIENTEDGE, 0, 0, 10, 10},
                   {IDC_HISTORY_RESTORE, "BUTTON", "この版に戻す", kButton | WS_DISABLED, 0, 0, 0, 10, 10},
                   {IDCANCEL, "BUTTON", "閉じる", kButton, 0, 0, 0, 10, 10},
                   {IDC_HISTORY_PREVIEW, kHostPaneClass, "", WS_VISIBLE, 0, 0, 0, 10, 10},
                   {IDC_HISTORY_SCROLL, "SCROLLBAR", "", WS_VISIBLE | SBS_HORZ, 0, 0, 0, 10, 10},
                   {IDC_HISTORY_STATUS, "STATIC", "", kLine, 0, 0, 0, 10, 10},
               });

const std::map<HostDialogId, const DialogTemplate*> kDialogs{
    {IDD_HOST_WINDOW, &kHostWindow},
    {IDD_YEAR_WINDOW, &kYearWindow},
    {IDD_CSV_SAVE, &kCsvSave},
    {IDD_HISTORY_WINDOW, &kHistoryWindow},
};

} // namespace

const DialogTemplate& HostDialogTemplate(HostDialogId id) {
    return *kDialogs.at(id);
}
