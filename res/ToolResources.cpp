// The module's resources: the dialog templates of the tool window (202) and the
// popup cell editor (205), icon 203, bitmaps 4001 and 4002 and the sixteen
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
        {IDOK, "BUTTON", "OK", WS_VISIBLE | BS_PUSHBUTTON, WS_EX_STATICEDGE, 3, 4, 29, 12},
        {IDCANCEL, "BUTTON", "CANCEL", BS_PUSHBUTTON | BS_FLAT, 0, 55, 7, 29, 9},
    }};

const platform::ResourceTable kResources{{{202, &kToolWindow}, {205, &kCellEditor}},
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

struct Registration {
    Registration() { platform::RegisterModuleResources(&kResources, &kResources); }
} g_registration;

} // namespace
