// The host's resources, as a module carries its own: the dialog templates of the
// host window, the year view with its CSV dialog, and the history window, by
// number, and the numbers of their controls, each used once in the host.
#pragma once

#include "platform/module/DialogTemplate.h"

enum HostDialogId : int {
    IDD_HOST_WINDOW = 100,
    IDD_YEAR_WINDOW = 110,
    IDD_CSV_SAVE = 111,
    IDD_HISTORY_WINDOW = 120,
};

// The host window.
enum HostControlId : int {
    IDC_HOST_OPEN_TOOL = 1001,  // "おこづかい帳"
    IDC_HOST_ITEM_NAMES = 1002, // "項目名の設定"
    IDC_HOST_SAVE = 1003,       // "保存"
    IDC_HOST_YEAR_VIEW = 1004,  // "年間集計"
    IDC_HOST_HISTORY = 1005,    // "履歴"
    IDC_HOST_SEARCH_TEXT = 1010,
    IDC_HOST_SEARCH = 1011, // "検索"
    IDC_HOST_STOP = 1012,   // "中止"
    IDC_HOST_RESULTS = 1020,
    IDC_HOST_STATUS = 1030,
};

// The year view.
enum YearControlId : int {
    IDC_YEAR_PREV = 1101, // ◀
    IDC_YEAR_LABEL = 1102,
    IDC_YEAR_NEXT = 1103, // ▶
    IDC_YEAR_CSV = 1104,  // "CSV保存"
    IDC_YEAR_VIEW = 1110, // the table and the chart
    IDC_YEAR_STATUS = 1120,
};

// The year view's CSV dialog.
enum CsvSaveControlId : int {
    IDC_CSV_PATH = 1131,
    IDC_CSV_SHIFT_JIS = 1132,
};

// The history window.
enum HistoryControlId : int {
    IDC_HISTORY_MONTH = 1201,    // the month chooser
    IDC_HISTORY_VERSIONS = 1202, // the list of versions
    IDC_HISTORY_RESTORE = 1203,  // "この版に戻す"
    IDC_HISTORY_PREVIEW = 1204,  // the chosen version as the grid
    IDC_HISTORY_SCROLL = 1205,   // the preview's days
    IDC_HISTORY_STATUS = 1206,
};

// The class of a pane that its window paints (the year's table and chart, the
// history's preview); ModelessWindow registers it.
constexpr const char* kHostPaneClass = "QuillionPane";

const DialogTemplate& HostDialogTemplate(HostDialogId id);
