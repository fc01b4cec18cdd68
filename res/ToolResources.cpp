// The module's resources: the dialog templates of the tool window (202), the
// item names (204), the popup cell editor (205), the book settings (206) and the
// book list (210), icon 203, bitmaps 4001 and 4002 and the sixteen
// button bitmaps, registered when the module is loaded.
#include "platform/toolkit/Afx.h"

#include "res/pictures/bitmap_4001.xpm"
#include "res/pictures/bitmap_4002.xpm"
#include "res/pictures/btn_mny_adjust_d.xpm"
#include "res/pictures/btn_mny_adjust_f.xpm"
#include "res/pictures/btn_mny_adjust_u.xpm"
#include "res/pictures/btn_mny_adjust_x.xpm"
#include "res/pictures/btn_mny_new_d.xpm"
#include "res/pictures/btn_mny_new_f.xpm"
#include "res/pictures/btn_mny_new_u.xpm"
#include "res/pictures/btn_mny_new_x.xpm"
#include "res/pictures/btn_mny_open_d.xpm"
#include "res/pictures/btn_mny_open_f.xpm"
#include "res/pictures/btn_mny_open_u.xpm"
#include "res/pictures/btn_mny_open_x.xpm"
#include "res/pictures/btn_mny_property_d.xpm"
#include "res/pictures/btn_mny_property_f.xpm"
#include "res/pictures/btn_mny_property_u.xpm"
#include "res/pictures/btn_mny_property_x.xpm"
#include "res/pictures/icon_203_16.xpm"
#include "res/pictures/icon_203_32.xpm"

namespace {

constexpr DWORD kBitmapButton = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW | BS_CENTER | BS_VCENTER;

// The templates are laid out by hand, a control a line, as a resource script is.
// clang-format off
// The tool window: hidden when made; its set-up replaces the size.
const DialogTemplate kToolWindow{
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    0,
    187,
    295,
    "おこづかい帳",
    "ＭＳ Ｐゴシック",
    9,
    FW_NORMAL,
    0,
    SHIFTJIS_CHARSET,
    {
        {1084, "BUTTON", "BTN_MNY_NEW", kBitmapButton, 0, 4, 44, 20, 22},
        {1085, "BUTTON", "BTN_MNY_OPEN", kBitmapButton, 0, 4, 71, 20, 22},
        {1086, "BUTTON", "BTN_MNY_PROPERTY", kBitmapButton, 0, 4, 99, 20, 22},
        {1088, "BUTTON", "BTN_MNY_ADJUST", kBitmapButton, 0, 4, 125, 20, 22},
        {1087, "STATIC", "2003年 6月", WS_VISIBLE | WS_GROUP | WS_BORDER | SS_CENTER | SS_CENTERIMAGE, 0, 4,
         12, 91, 21},
        {1066, "EDIT", "", WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 140, 6, 40, 14},
        {1064, "SCROLLBAR", "", WS_VISIBLE | SBS_HORZ, 0, 4, 277, 176, 11},
    }};

// The popup cell editor: a bordered topmost tool window without a caption.
const DialogTemplate kCellEditor{
    WS_POPUP | WS_BORDER | DS_SETFONT,
    WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
    0,
    0,
    91,
    68,
    "",
    "ＭＳ Ｐゴシック",
    9,
    FW_NORMAL,
    0,
    SHIFTJIS_CHARSET,
    {
        {1067, "EDIT", "", WS_VISIBLE | WS_TABSTOP | ES_MULTILINE, 0, 7, 18, 77, 43},
        // A tab stop, so that Tab leads from the memo to OK and Space there confirms.
        {IDOK, "BUTTON", "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, WS_EX_STATICEDGE, 3, 4, 29, 12},
        {IDCANCEL, "BUTTON", "CANCEL", BS_PUSHBUTTON | BS_FLAT, 0, 55, 7, 29, 9},
    }};

constexpr DWORD kEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// The item names: sixteen edits, Reset, OK and Cancel, and the notice.
DialogTemplate ItemNamesTemplate() {
    DialogTemplate t{kDialog, WS_EX_TOOLWINDOW, 0, 0, 147, 340, "おこづかい帳設定", "ＭＳ Ｐゴシック", 9, FW_NORMAL,
                     0, SHIFTJIS_CHARSET, {}};
    t.items.push_back({0xFFFF, "BUTTON", "アイテム文字列設定", WS_VISIBLE | BS_GROUPBOX, 0, 7, 7, 133, 252});
    for (int n = 0; n < 16; ++n) {
        const WORD id = static_cast<WORD>(n < 4 ? 1106 + n : 1107 + n);
        const short x = n < 4 ? 16 : 17;
        t.items.push_back({id, "EDIT", "", kEdit, 0, x, static_cast<short>(23 + 14 * n), 73, 12});
    }
    t.items.push_back({1110, "BUTTON", "リセット", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 97, 240, 38, 14});
    t.items.push_back({IDOK, "BUTTON", "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 19, 319, 50, 14});
    t.items.push_back({IDCANCEL, "BUTTON", "ｷｬﾝｾﾙ", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 77, 319, 50, 14});
    t.items.push_back({0xFFFF, "STATIC",
                       "アイテム文字列は、月毎に設定することが出来ますが、各アイテムの意味が大幅に変わってしまうような変更はしない事をお薦めします。",
                       kLabel, 0, 7, 281, 127, 35});
    t.items.push_back({0xFFFF, "STATIC", "★ご注意！！", kLabel, 0, 7, 269, 42, 8});
    return t;
}
const DialogTemplate kItemNames = ItemNamesTemplate();

// A book's year, month, start day and weekday. The month and weekday boxes are
// lists, so they always hold one of their entries.
const DialogTemplate kNewBook{
    kDialog,
    0,
    0,
    0,
    119,
    134,
    "おこづかい帳",
    "ＭＳ Ｐゴシック",
    9,
    FW_NORMAL,
    0,
    SHIFTJIS_CHARSET,
    {
        {IDOK, "BUTTON", "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 113, 50, 14},
        {IDCANCEL, "BUTTON", "ｷｬﾝｾﾙ", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 62, 113, 50, 14},
        {1095, "STATIC", "おこづかい帳情報", kLabel, 0, 7, 7, 105, 8},
        {1096, "BUTTON", "おこづかい帳の年月", WS_VISIBLE | BS_GROUPBOX, 0, 7, 23, 105, 40},
        {1097, "BUTTON", "この月の最初の日付と曜日", WS_VISIBLE | BS_GROUPBOX, 0, 7, 66, 105, 40},
        {1098, "EDIT", "", kEdit, 0, 11, 39, 40, 14},
        {0xFFFF, "STATIC", "年", kLabel, 0, 53, 42, 8, 8},
        {1099, "COMBOBOX", "", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 65, 39, 25, 66,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
        {0xFFFF, "STATIC", "月", kLabel, 0, 92, 42, 8, 8},
        {1100, "EDIT", "", kEdit, 0, 12, 82, 19, 14},
        {0xFFFF, "STATIC", "日", kLabel, 0, 33, 85, 8, 8},
        {1101, "COMBOBOX", "", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 48, 82, 50, 131,
         {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"}},
    }};

// The month books found in the tool's folder, one line each.
const DialogTemplate kOpenBook{
    kDialog,
    0,
    0,
    0,
    187,
    93,
    "おこづかい帳を開く",
    "ＭＳ Ｐゴシック",
    9,
    FW_NORMAL,
    0,
    SHIFTJIS_CHARSET,
    {
        {IDOK, "BUTTON", "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 130, 7, 50, 14},
        {IDCANCEL, "BUTTON", "ｷｬﾝｾﾙ", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 130, 24, 50, 14},
        {1100, "LISTBOX", "",
         WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 7, 7,
         111, 79},
    }};

const platform::ResourceTable kResources{{{202, &kToolWindow},
                                          {204, &kItemNames},
                                          {205, &kCellEditor},
                                          {206, &kNewBook},
                                          {210, &kOpenBook}},
                                         {
                                             {"BTN_MNY_NEWU", btn_mny_new_u},
                                             {"BTN_MNY_NEWD", btn_mny_new_d},
                                             {"BTN_MNY_NEWF", btn_mny_new_f},
                                             {"BTN_MNY_NEWX", btn_mny_new_x},
                                             {"BTN_MNY_OPENU", btn_mny_open_u},
                                             {"BTN_MNY_OPEND", btn_mny_open_d},
                                             {"BTN_MNY_OPENF", btn_mny_open_f},
                                             {"BTN_MNY_OPENX", btn_mny_open_x},
                                             {"BTN_MNY_PROPERTYU", btn_mny_property_u},
                                             {"BTN_MNY_PROPERTYD", btn_mny_property_d},
                                             {"BTN_MNY_PROPERTYF", btn_mny_property_f},
                                             {"BTN_MNY_PROPERTYX", btn_mny_property_x},
                                             {"BTN_MNY_ADJUSTU", btn_mny_adjust_u},
                                             {"BTN_MNY_ADJUSTD", btn_mny_adjust_d},
                                             {"BTN_MNY_ADJUSTF", btn_mny_adjust_f},
                                             {"BTN_MNY_ADJUSTX", btn_mny_adjust_x},
                                             {"#4001", bitmap_4001},
                                             {"#4002", bitmap_4002},
                                         },
                                         {{203, {icon_203_32, icon_203_16}}}};

// clang-format on

struct Registration {
    Registration() { platform::RegisterModuleResources(&kResources, &kResources); }
} g_registration;

} // namespace
