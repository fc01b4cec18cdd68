// The dialog manager: dialogs laid out from their templates in dialog units of
// the template's font, the class "#32770" with its default dialog procedure,
// the modal loop, and the dialog keys (Tab, Return, Escape, arrows) that
// IsDialogMessage acts on before any control sees them.
#include "platform/dialog/Dialog.h"

#include "platform/controls/ButtonControls.h"
#include "platform/controls/EditControl.h"
#include "platform/controls/ListControls.h"
#include "platform/graphics/Gdi.h"
#include "platform/module/Module.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <strings.h>
#include <unordered_map>
#include <vector>

namespace {

// Messages whose answer a dialog procedure returns itself instead of in DWLP_MSGRESULT.
constexpr UINT kVKeyToItem = 0x002E;
constexpr UINT kCharToItem = 0x002F;
constexpr UINT kQueryDragIcon = 0x0037;
constexpr UINT kCompareItem = 0x0039;

bool AnsweredDirectly(UINT message) {
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG ||
           message == kVKeyToItem || message == kCharToItem || message == kQueryDragIcon ||
           message == kCompareItem;
}

// What the dialog manager keeps for a dialog besides its DWLP_* slots.
struct DialogInfo {
    HFONT font = nullptr; // the template's font, made for the dialog and deleted with it
    int baseX = 0, baseY = 0;
    WORD defId = 0;             // the default button's number, 0 for none
    bool modal = false;         // run by DialogBox, which disabled the owner
    HWND owner = nullptr;       // the owner DialogBox disabled
    bool ownerDisabled = false; // ... and still has to enable again
    bool ended = false;         // EndDialog was called
    INT_PTR result = 0;         // ... with this result
    HWND savedFocus = nullptr;  // the control that had the focus when the dialog lost activation
};

std::mutex g_dialogsLock;
std::unordered_map<HWND, std::shared_ptr<DialogInfo>> g_dialogs;

std::shared_ptr<DialogInfo> InfoOf(HWND dialog) {
    std::lock_guard lock(g_dialogsLock);
    auto it = g_dialogs.find(dialog);
    return it == g_dialogs.end() ? nullptr : it->second;
}

// A window of the class made some other way than from a template gets its record when it needs one.
std::shared_ptr<DialogInfo> InfoFor(HWND dialog) {
    std::lock_guard lock(g_dialogsLock);
    auto& slot = g_dialogs[dialog];
    if (!slot) slot = std::make_shared<DialogInfo>();
    return slot;
}

void Remember(HWND dialog, std::shared_ptr<DialogInfo> info) {
    std::lock_guard lock(g_dialogsLock);
    // Records of dialogs that went without their last message (their thread ended) go too.
    std::erase_if(g_dialogs, [](const auto& entry) { return !IsWindow(entry.first); });
    g_dialogs[dialog] = std::move(info);
}

void Forget(HWND dialog) {
    std::shared_ptr<DialogInfo> info;
    {
        std::lock_guard lock(g_dialogsLock);
        auto it = g_dialogs.find(dialog);
        if (it == g_dialogs.end()) return;
        info = it->second;
        g_dialogs.erase(it);
    }
    if (info->font) {
        DeleteObject(info->font);
        info->font = nullptr;
    }
}

// value * numerator / denominator rounded half away from zero, as MulDiv does.
int Scale(int value, int numerator, int denominator) {
    if (denominator <= 0) return 0;
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

// The base units of a font: the average width of the Latin letters, rounded as
// Windows rounds it, and the cell height.
POINT MeasureBaseUnits(HFONT font) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    POINT units{8, 16};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return units;
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    SIZE size{};
    if (GetTextExtentPoint32(dc, kLetters, 52, &size) && size.cx > 0) units.x = (size.cx / 26 + 1) / 2;
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm) && tm.tmHeight > 0) units.y = tm.tmHeight;
    SelectObject(dc, old);
    DeleteDC(dc);
    return units;
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

bool HasClass(HWND hwnd, const char* name) {
    char buffer[40];
    return GetClassName(hwnd, buffer, sizeof buffer) > 0 && strcasecmp(buffer, name) == 0;
}

bool IsPushButton(HWND hwnd) {
    if (!hwnd || !HasClass(hwnd, "BUTTON")) return false;
    const DWORD kind = StyleOf(hwnd) & BS_TYPEMASK;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

bool CanTakeFocus(HWND hwnd) {
    const DWORD style = StyleOf(hwnd);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool IsTabStop(HWND hwnd) {
    return (StyleOf(hwnd) & WS_TABSTOP) && CanTakeFocus(hwnd);
}

// The dialog's control that is hwnd or contains it (the edit inside a combo box), or null.
HWND ControlOf(HWND dialog, HWND hwnd) {
    for (HWND h = hwnd; h && (StyleOf(h) & WS_CHILD); h = GetParent(h)) {
        if (GetParent(h) == dialog) return h;
    }
    return nullptr;
}

std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> list;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        list.push_back(child);
    return list;
}

HWND FocusInside(HWND dialog) {
    HWND focus = GetFocus();
    return focus && ControlOf(dialog, focus) ? focus : nullptr;
}

WORD DefaultId(HWND dialog) {
    const LRESULT answer = SendMessage(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(static_cast<DWORD>(answer)) == DC_HASDEFID ? LOWORD(static_cast<DWORD>(answer)) : 0;
}

void SetButtonKind(HWND button, DWORD kind) {
    const DWORD style = StyleOf(button);
    if ((style & BS_TYPEMASK) == kind) return;
    SendMessage(button, BM_SETSTYLE, (style & 0xFFFF & ~BS_TYPEMASK) | kind, TRUE);
}

// Called whenever the focus is seen to move inside the dialog: the control is
// remembered for the dialog's WM_SETFOCUS, and the default-button look is on the
// push button that has the focus, else on the dialog's default button; every
// other push button looks plain.
void ShowDefaultButton(HWND dialog, HWND focus) {
    if (focus && ControlOf(dialog, focus)) InfoFor(dialog)->savedFocus = focus;
    HWND marked = focus && IsPushButton(focus) && ControlOf(dialog, focus) == focus ? focus : nullptr;
    if (!marked) {
        const WORD id = DefaultId(dialog);
        HWND button = id ? GetDlgItem(dialog, id) : nullptr;
        if (IsPushButton(button)) marked = button;
    }
    for (HWND control : Controls(dialog)) {
        if (IsPushButton(control))
            SetButtonKind(control, control == marked ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    }
}

// Moves the focus the way the dialog manager does: an edit's text is selected
// whole, and the default-button look follows.
void FocusControl(HWND dialog, HWND control) {
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
    SetFocus(control);
    if (IsWindow(dialog)) ShowDefaultButton(dialog, FocusInside(dialog));
}

// The focus a dialog's set-up chooses. A dialog that is not shown yet must not
// be activated by it: the control is remembered and gets the focus when the
// dialog is first activated.
void GiveInitialFocus(HWND dialog, HWND control) {
    if (IsWindowVisible(dialog) || FocusInside(dialog)) {
        FocusControl(dialog, control);
        return;
    }
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
    if (auto info = InfoOf(dialog)) info->savedFocus = control;
    if (!(StyleOf(dialog) & WS_CHILD)) platform::SetFocusOnActivation(dialog, control);
    ShowDefaultButton(dialog, control);
}

LRESULT CommandFromButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    return SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                       reinterpret_cast<LPARAM>(button));
}

// Return: the focused push button, else the default button (IDOK when there is none).
void PressDefault(HWND dialog) {
    HWND focus = FocusInside(dialog);
    if (focus && IsWindowEnabled(focus) &&
        (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(focus)), BN_CLICKED),
                    reinterpret_cast<LPARAM>(focus));
        return;
    }
    const WORD id = DefaultId(dialog);
    HWND button = GetDlgItem(dialog, id ? id : IDOK);
    if (button && !IsWindowEnabled(button)) return; // a disabled default button is not pressed
    CommandFromButton(dialog, id ? id : IDOK);
}

// Escape and the close box: Cancel, unless the Cancel button is there and disabled.
void PressCancel(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) return;
    CommandFromButton(dialog, IDCANCEL);
}

// The arrow keys move within the group of the focused control, passing over
// labels and group boxes; a radio button reached so is chosen.
void MoveInGroup(HWND dialog, HWND focus, bool backwards) {
    HWND from = ControlOf(dialog, focus), next = from;
    for (size_t left = Controls(dialog).size(); left > 0; --left) {
        next = GetNextDlgGroupItem(dialog, next, backwards);
        if (!next || next == from) return;
        if (!(SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) break;
    }
    if (!next || (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) return;
    FocusControl(dialog, next);
    if (IsWindow(next) && (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
        SendMessage(next, BM_GETCHECK, 0, 0) == 0) {
        SendMessage(next, BM_CLICK, 0, 0);
    }
}

// A dialog key: true when the dialog manager took it. The key-down is acted on
// and not translated, so no WM_CHAR of it follows; a stray WM_CHAR of Tab,
// Return or Escape is swallowed as well.
bool HandleDialogKey(HWND dialog, MSG& msg) {
    const bool keyDown = msg.message == WM_KEYDOWN;
    int key = 0;
    if (keyDown) {
        key = static_cast<int>(msg.wParam);
        if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE && (key < VK_LEFT || key > VK_DOWN))
            return false;
    } else {
        key = msg.wParam == '\t' ? VK_TAB : msg.wParam == '\r' ? VK_RETURN : msg.wParam == 27 ? VK_ESCAPE : 0;
        if (!key) return false;
    }
    const LRESULT code = SendMessage(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    if (!IsWindow(dialog)) return true;
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
    switch (key) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        if (keyDown) {
            HWND next = GetNextDlgTabItem(dialog, FocusInside(dialog), GetKeyState(VK_SHIFT) < 0);
            if (next) FocusControl(dialog, next);
        }
        return true;
    case VK_RETURN:
        if (keyDown) PressDefault(dialog);
        return true;
    case VK_ESCAPE:
        if (keyDown) PressCancel(dialog);
        return true;
    default: // the arrows
        if (code & DLGC_WANTARROWS) return false;
        if (HWND focus = FocusInside(dialog)) {
            MoveInGroup(dialog, focus, key == VK_LEFT || key == VK_UP);
            return true;
        }
        return false;
    }
}

// The default processing of a dialog, for what its procedure left.
LRESULT DefaultDialogProcessing(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return 0;
    case WM_CLOSE:
        PressCancel(dialog);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND focus = FocusInside(dialog)) InfoFor(dialog)->savedFocus = focus;
        }
        // The window manager gives the focus back on activation: the control that
        // had it, else the first tab stop.
        return DefWindowProc(dialog, message, wParam, lParam);
    case WM_SETFOCUS: {
        auto info = InfoOf(dialog);
        HWND saved = info ? info->savedFocus : nullptr;
        if (saved && ControlOf(dialog, saved) && IsWindowEnabled(saved) && IsWindowVisible(saved)) {
            SetFocus(saved);
        } else if (HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE)) {
            FocusControl(dialog, first);
        }
        return 0;
    }
    case WM_ERASEBKGND: {
        HDC hdc = reinterpret_cast<HDC>(wParam);
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessage(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(hdc, &client, brush);
        return TRUE;
    }
    case WM_NEXTDLGCTL: {
        HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(dialog, FocusInside(dialog), wParam != 0);
        if (target && ControlOf(dialog, target)) GiveInitialFocus(dialog, target);
        return 0;
    }
    case DM_GETDEFID: {
        auto info = InfoOf(dialog);
        return info && info->defId ? MAKELONG(info->defId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        InfoFor(dialog)->defId = static_cast<WORD>(wParam);
        ShowDefaultButton(dialog, FocusInside(dialog));
        return TRUE;
    case WM_GETDLGCODE:
        return 0;
    case WM_GETFONT: {
        auto info = InfoOf(dialog);
        return reinterpret_cast<LRESULT>(info ? info->font : nullptr);
    }
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}

// Makes the dialog and its controls and sends WM_INITDIALOG. A modal dialog is
// left hidden for DialogBox to show.
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc,
                        LPARAM initParam, bool modal, std::shared_ptr<DialogInfo>& infoOut) {
    if (!t) return nullptr;
    auto info = std::make_shared<DialogInfo>();
    info->modal = modal;

    if (t->fontName && *t->fontName) {
        info->font = CreateFont(-Scale(t->pointSize, 96, 72), 0, 0, 0, t->weight, t->italic, FALSE, FALSE,
                                t->charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, t->fontName);
    }
    const POINT units = MeasureBaseUnits(info->font);
    info->baseX = units.x;
    info->baseY = units.y;

    DWORD style = t->style;
    DWORD exStyle = t->exStyle;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTROL) {
        style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
        exStyle |= WS_EX_CONTROLPARENT;
    }
    if (modal) style = (style & ~(WS_CHILD | DS_CONTROL)) | WS_POPUP;
    const bool child = (style & WS_CHILD) != 0;
    if (child && !parent) {
        if (info->font) DeleteObject(info->font);
        return nullptr;
    }

    // The template places and sizes the client area; the frame goes round it.
    RECT frame{0, 0, Scale(t->cx, units.x, 4), Scale(t->cy, units.y, 8)};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    POINT origin{Scale(t->x, units.x, 4), Scale(t->y, units.y, 8)};
    if (!child && parent && !(style & DS_ABSALIGN)) ClientToScreen(parent, &origin);
    int x = origin.x + frame.left, y = origin.y + frame.top;
    if (style & DS_CENTER) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        HWND owner = parent ? GetAncestorTopLevel(parent) : nullptr;
        if (child) {
            GetClientRect(parent, &area);
        } else if (owner && IsWindowVisible(owner) && !IsIconic(owner)) {
            GetWindowRect(owner, &area);
        }
        x = area.left + (area.right - area.left - width) / 2;
        y = area.top + (area.bottom - area.top - height) / 2;
    }
    if (!child) { // kept on the screen where it fits
        x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - width));
        y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - height));
    }

    HWND dialog = CreateWindowEx(exStyle, WC_DIALOG, t->caption ? t->caption : "", style & ~WS_VISIBLE, x, y,
                                 width, height, parent, nullptr, instance, nullptr);
    if (!dialog) {
        if (info->font) DeleteObject(info->font);
        return nullptr;
    }
    Remember(dialog, info);
    SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (info->font) SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), FALSE);
    if (!IsWindow(dialog)) return nullptr;

    for (const DialogItemTemplate& item : t->items) {
        const DWORD itemStyle = (item.style | WS_CHILD) & ~WS_POPUP;
        HWND control =
            item.className
                ? CreateWindowEx(item.exStyle, item.className, item.text ? item.text : "", itemStyle,
                                 Scale(item.x, units.x, 4), Scale(item.y, units.y, 8),
                                 Scale(item.cx, units.x, 4), Scale(item.cy, units.y, 8), dialog,
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance, nullptr)
                : nullptr;
        if (!IsWindow(dialog)) return nullptr;
        if (!control) {
            if (style & DS_NOFAILCREATE) continue;
            std::fprintf(stderr, "dialog: cannot create control %u of class %s\n", item.id,
                         item.className ? item.className : "(none)");
            DestroyWindow(dialog);
            return nullptr;
        }
        if (info->font) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), FALSE);
        const bool combo = HasClass(control, "COMBOBOX"), list = HasClass(control, "LISTBOX");
        for (const char* entry : item.initialItems) {
            if (combo) SendMessage(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry ? entry : ""));
            if (list) SendMessage(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry ? entry : ""));
        }
        if (!info->defId && IsPushButton(control) && (StyleOf(control) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            info->defId = item.id;
        if (!IsWindow(dialog)) return nullptr;
    }
    if (!info->defId && IsPushButton(GetDlgItem(dialog, IDOK))) info->defId = IDOK;

    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    const LRESULT wantsFocus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    if (!IsWindow(dialog)) return nullptr;
    if (wantsFocus) {
        // The first tab stop, as the set-up left the controls.
        HWND target = first && ControlOf(dialog, first) == first && IsTabStop(first)
                          ? first
                          : GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (target) GiveInitialFocus(dialog, target);
        if (!IsWindow(dialog)) return nullptr;
    } else if (HWND focus = FocusInside(dialog)) {
        ShowDefaultButton(dialog, focus); // where the set-up put the focus itself
    }
    if ((t->style & WS_VISIBLE) && !modal) ShowWindow(dialog, SW_SHOW);
    if (!IsWindow(dialog)) return nullptr;
    infoOut = info;
    return dialog;
}

} // namespace

constinit const WNDCLASS platform::kDialogClass = [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    wc.cbWndExtra = DWLP_USER + sizeof(LONG_PTR);
    wc.lpszClassName = WC_DIALOG;
    return wc;
}();

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    bool handled = false;
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC))) {
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        const INT_PTR answer = proc(dialog, message, wParam, lParam);
        if (answer) {
            handled = true;
            result = AnsweredDirectly(message) ? answer : GetWindowLongPtr(dialog, DWLP_MSGRESULT);
        }
    }
    // A procedure may have destroyed its dialog; then nothing is left to do.
    if (!handled && IsWindow(dialog)) result = DefaultDialogProcessing(dialog, message, wParam, lParam);
    if (message == WM_NCDESTROY) Forget(dialog);
    return result;
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent,
                               DLGPROC proc, LPARAM initParam) {
    std::shared_ptr<DialogInfo> info;
    return CreateFromTemplate(instance, dialogTemplate, parent, proc, initParam, false, info);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent,
                               DLGPROC proc, LPARAM initParam) {
    HWND owner = parent ? GetAncestorTopLevel(parent) : nullptr;
    std::shared_ptr<DialogInfo> info;
    HWND dialog = CreateFromTemplate(instance, dialogTemplate, owner, proc, initParam, true, info);
    if (!dialog) return -1;

    // Shown first, so that the owner keeps track of its focus as it loses activation;
    // then the owner takes no input until the dialog ends.
    if (!info->ended) ShowWindow(dialog, SW_SHOW);
    if (!info->ended && owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        info->owner = owner;
        info->ownerDisabled = true;
    }

    bool wasActive = false;
    MSG msg;
    while (!info->ended && IsWindow(dialog)) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // the thread's own loop must see it too
            break;
        }
        wasActive = GetActiveWindow() == dialog;
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    // The owner is enabled before the dialog goes, so that activation returns to it.
    if (info->ownerDisabled) {
        info->ownerDisabled = false;
        EnableWindow(owner, TRUE);
    }
    if (IsWindow(dialog)) {
        ShowWindow(dialog, SW_HIDE);
        DestroyWindow(dialog);
    } else if (wasActive && owner && IsWindow(owner) && IsWindowEnabled(owner)) {
        SetActiveWindow(owner); // the dialog destroyed itself while it was active
    }
    return info->ended ? info->result : -1;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    if (!IsWindow(dialog)) return FALSE;
    auto info = InfoFor(dialog);
    info->ended = true;
    info->result = result;
    if (info->modal) {
        if (info->ownerDisabled) {
            info->ownerDisabled = false;
            EnableWindow(info->owner, TRUE);
        }
        PostMessage(dialog, WM_NULL, 0, 0); // wakes the modal loop
    } else if (HWND owner = GetWindow(dialog, GW_OWNER); owner && !IsWindowEnabled(owner)) {
        return TRUE; // another modal loop runs this dialog; it takes it away once the owner can be active
    }
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !dialog || !msg->hwnd || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    if ((msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && HandleDialogKey(dialog, *msg)) return TRUE;
    HWND before = GetFocus();
    TranslateMessage(msg);
    DispatchMessage(msg);
    // A click that moved the focus between push buttons moves the default look too.
    if (IsWindow(dialog)) {
        HWND after = GetFocus();
        if (after != before && after && ControlOf(dialog, after)) ShowDefaultButton(dialog, after);
    }
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> list = Controls(dialog);
    const int n = static_cast<int>(list.size());
    if (n == 0) return nullptr;
    HWND from = control ? ControlOf(dialog, control) : nullptr;
    int start = previous ? 0 : n - 1; // so that the first step reaches the first (or last) control
    if (from) start = static_cast<int>(std::find(list.begin(), list.end(), from) - list.begin());
    for (int step = 1; step <= n; ++step) {
        const int i = ((start + (previous ? -step : step)) % n + n) % n;
        if (IsTabStop(list[i])) return list[i];
    }
    return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> list = Controls(dialog);
    const int n = static_cast<int>(list.size());
    if (n == 0) return nullptr;
    HWND from = control ? ControlOf(dialog, control) : nullptr;
    const int at = from ? static_cast<int>(std::find(list.begin(), list.end(), from) - list.begin()) : 0;
    int first = at, last = at;
    while (first > 0 && !(StyleOf(list[first]) & WS_GROUP)) --first;
    while (last + 1 < n && !(StyleOf(list[last + 1]) & WS_GROUP)) ++last;
    const int size = last - first + 1;
    for (int step = 1; step <= size; ++step) {
        const int i = first + (((at - first) + (previous ? -step : step)) % size + size) % size;
        if (CanTakeFocus(list[i])) return list[i];
    }
    return from;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    if (!rect || !IsWindow(dialog)) return FALSE;
    int baseX, baseY;
    if (auto info = InfoOf(dialog); info && info->baseX > 0) {
        baseX = info->baseX;
        baseY = info->baseY;
    } else {
        const LONG units = GetDialogBaseUnits();
        baseX = LOWORD(static_cast<DWORD>(units));
        baseY = HIWORD(static_cast<DWORD>(units));
    }
    rect->left = Scale(rect->left, baseX, 4);
    rect->right = Scale(rect->right, baseX, 4);
    rect->top = Scale(rect->top, baseY, 8);
    rect->bottom = Scale(rect->bottom, baseY, 8);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    static const POINT units = MeasureBaseUnits(nullptr);
    return MAKELONG(static_cast<WORD>(units.x), static_cast<WORD>(units.y));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(GetWindowText(control, buffer, size)) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowText(control, text) : FALSE;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    SendMessage(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}
