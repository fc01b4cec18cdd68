// The dialog manager as a user meets it: dialogs laid out from their templates,
// the dialog keys, the default button, modal loops and their owners, and
// procedures that destroy their own dialogs. Writes dialog_test.png.
#include "platform/dialog/Dialog.h"

#include "platform/controls/ButtonControls.h"
#include "platform/controls/EditControl.h"
#include "platform/controls/ListControls.h"
#include "platform/display/Headless.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Png.h"
#include "platform/module/Module.h"
#include "tests/support/MessageLog.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Log_ = std::vector<std::string>;

// Filled by window procedures on the dialog thread and read by the test thread after Idle. Tests
// call Take before the step they check, so that entries from the set-up do not mix with its
// result.
MessageLog g_log;

std::string BuildDir() {
    // An unset and an empty variable both give the current directory.
    const char* dir = std::getenv("KB_BUILD_DIR");
    return dir && *dir ? dir : ".";
}

std::string TextOf(HWND hwnd) {
    char text[256];
    // A text longer than 255 bytes is cut to fit, with its terminating zero.
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

// A probe control: answers WM_GETDLGCODE with the code kept in its user data and
// logs the keys and the selection requests that reach it.
LRESULT ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        // User data starts as 0, so a probe asks for no keys until a test stores a code in it.
        return GetWindowLongPtr(hwnd, GWLP_USERDATA);
    case WM_LBUTTONDOWN:
        // A click does not move the focus by itself; the control has to take it. ClickCentre on a
        // probe relies on this.
        SetFocus(hwnd);
        return 0;
    case WM_KEYDOWN:
        // Shift is not a dialog key, so during Shift+Tab its own key-down can reach the focused
        // probe. Leaving it out keeps the log to the keys under test.
        if (wParam != VK_SHIFT) g_log.Add(TextOf(hwnd) + " KEYDOWN " + std::to_string(wParam));
        return 0;
    case WM_CHAR:
        g_log.Add(TextOf(hwnd) + " CHAR " + std::to_string(wParam));
        return 0;
    case EM_SETSEL:
        // The casts to int make an end of -1, which means "to the end of the text", appear in the
        // log as -1 and not as a huge unsigned number.
        g_log.Add(TextOf(hwnd) + " SETSEL " + std::to_string(static_cast<int>(wParam)) + " " +
                  std::to_string(static_cast<int>(lParam)));
        return 0;
    case WM_PAINT: {
        // BeginPaint validates the update region. Without the pair WM_PAINT would keep coming and
        // the thread would not become idle.
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(hdc, &r, GetSysColorBrush(COLOR_WINDOW));
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// A thread with a message loop that, as the tool's window thread does, lets its
// modeless dialogs see their messages first (IsDialogMessage). Work reaches it
// through a window of its own, so that it also runs from inside a modal loop:
// how a test starts a modal dialog and then acts as the user while it runs.
constexpr UINT WM_RUN_WORK = WM_APP + 7;

// One queued call. The event also decides ownership: with one, the Work lives on the stack of the
// caller waiting in Run; without one, it is on the heap and RunnerProc deletes it.
struct Work {
    std::function<void()> fn;
    HANDLE done = nullptr; // set when fn has run; null when nobody waits
};

LRESULT RunnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RUN_WORK) {
        auto* work = reinterpret_cast<Work*>(lParam);
        // fn may start a modal dialog and return only when that ends. Until then the modal loop
        // dispatches further work into this procedure, nested inside this call.
        work->fn();
        if (work->done) {
            // Once the event is set, Run may return and its Work go out of scope, so work must not
            // be touched after this.
            SetEvent(work->done);
        } else {
            delete work;
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Owns one thread from construction to destruction. Run and RunLater post to m_runner, whose
// procedure calls the function on that thread. m_dialogs has no lock because AddDialog, too, is
// called on the thread.
class DialogThread {
public:
    DialogThread() {
        // The event must exist before the thread starts, since Loop sets it.
        m_ready = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        m_thread = CreateThread(nullptr, 0, Loop, this, 0, &m_threadId);
        // Loop fills in m_runner before it sets the event. Without this wait Run could post to a
        // null window, which puts the message in the caller's own queue, and then wait for ever.
        WaitForSingleObject(m_ready, INFINITE);
    }
    ~DialogThread() {
        // WM_QUIT makes GetMessage return 0 and so ends Loop. The thread must be gone before the
        // members are, because Loop works through a pointer to this object.
        PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        CloseHandle(m_ready);
    }
    // The thread holds this object's address and the destructor closes its handles, so a copy
    // would close them a second time.
    DialogThread(const DialogThread&) = delete;
    DialogThread& operator=(const DialogThread&) = delete;

    // Runs fn on the thread and waits until it returned.
    void Run(std::function<void()> fn) {
        // The Work may live on the stack because this function does not return before the event is
        // set. Calling Run from the dialog thread itself would hang: the wait would block the loop
        // that has to deliver the message.
        Work work{std::move(fn), CreateEvent(nullptr, FALSE, FALSE, nullptr)};
        PostMessage(m_runner, WM_RUN_WORK, 0, reinterpret_cast<LPARAM>(&work));
        WaitForSingleObject(work.done, INFINITE);
        CloseHandle(work.done);
    }
    // Runs fn on the thread without waiting.
    void RunLater(std::function<void()> fn) {
        // done stays null, so RunnerProc frees the Work. The function runs after the caller has
        // moved on, so whatever it captures by reference must live until it has finished.
        PostMessage(m_runner, WM_RUN_WORK, 0, reinterpret_cast<LPARAM>(new Work{std::move(fn)}));
    }
    // On the thread: a modeless dialog whose messages its loop hands to IsDialogMessage.
    void AddDialog(HWND dialog) { m_dialogs.push_back(dialog); }

private:
    static DWORD Loop(LPVOID param) {
        auto* self = static_cast<DialogThread*>(param);
        // Created here and not in the constructor, because the messages of a window arrive at the
        // thread that created it.
        self->m_runner =
            CreateWindowEx(0, "DlgRunner", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        SetEvent(self->m_ready);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) {
            // Dialogs may have been destroyed by the previous message. Dropping them first keeps
            // dead handles away from IsDialogMessage.
            std::erase_if(self->m_dialogs, [](HWND d) { return !IsWindow(d); });
            bool taken = false;
            for (HWND dialog : self->m_dialogs) {
                // Work messages belong to m_runner, which lies outside the dialogs, so they fall
                // through to DispatchMessage below. AddDialog therefore does not change m_dialogs
                // while this loop walks it.
                if (IsDialogMessage(dialog, &msg)) {
                    taken = true;
                    break;
                }
            }
            // IsDialogMessage has already translated and dispatched a message it takes; doing it
            // again would deliver the key or click twice.
            if (!taken) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        // Must happen on this thread, which created the window.
        DestroyWindow(self->m_runner);
        return 0;
    }

    HANDLE m_thread = nullptr;
    HANDLE m_ready = nullptr;
    DWORD m_threadId = 0;
    HWND m_runner = nullptr;
    std::vector<HWND> m_dialogs;
};

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterTestClasses() {
    // SetUp calls this for each test, but a class name can be registered only once in a process,
    // so the work sits in the initialiser of a static.
    static bool done = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = ProbeProc;
        wc.lpszClassName = "DlgProbe";
        RegisterClass(&wc);
        wc.lpfnWndProc = RunnerProc;
        wc.lpszClassName = "DlgRunner";
        RegisterClass(&wc);
        wc.lpfnWndProc = PlainProc;
        // Set only for the last class. The two before it have no brush: a probe fills itself in
        // WM_PAINT, and the runner window is not shown.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
        wc.lpszClassName = "DlgOwner";
        RegisterClass(&wc);
        return true;
    }();
    (void)done;
}

// What the test dialog procedure does, set by a test before it makes a dialog.
struct Behaviour {
    int focusOnInit = 0; // a control WM_INITDIALOG gives the focus to itself
    // The answer to WM_INITDIALOG: TRUE lets the dialog manager focus the first tab stop, FALSE
    // leaves the focus where the procedure put it.
    BOOL initResult = TRUE;
    // Takes precedence over focusOnInit and initResult, because the procedure returns straight
    // after destroying the dialog.
    bool destroyOnInit = false;
    int destroyOnCommand = 0; // a command on which the procedure destroys its dialog
};
// Written by the test thread before a dialog is made and read by TestDialogProc on the dialog
// thread. SetUp resets it, so one test's choice does not reach the next.
Behaviour g_behaviour;

// Logs WM_INITDIALOG and button clicks; IDOK and IDCANCEL end the dialog with their number.
INT_PTR TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // wParam is the control the dialog manager intends to focus and lParam the caller's
        // parameter. The showcase dialog logs "INIT first=202 param=7", 202 being kNameEdit.
        g_log.Add("INIT first=" + std::to_string(GetDlgCtrlID(reinterpret_cast<HWND>(wParam))) +
                  " param=" + std::to_string(lParam));
        if (g_behaviour.destroyOnInit) {
            // The handle is dead after this, so the procedure must return before it looks up a
            // control.
            DestroyWindow(dialog);
            return FALSE;
        }
        if (g_behaviour.focusOnInit) SetFocus(GetDlgItem(dialog, g_behaviour.focusOnInit));
        return g_behaviour.initResult;
    case WM_COMMAND:
        // Controls send other notifications through WM_COMMAND as well, told apart by the high
        // word. BN_CLICKED is 0, which is also what the dialog manager sends for Return and
        // Escape.
        if (HIWORD(wParam) != BN_CLICKED) return FALSE;
        g_log.Add("COMMAND " + std::to_string(LOWORD(wParam)));
        // Tested first, so that even IDOK could be made to destroy the dialog. The default of 0
        // matches none of the buttons used here.
        if (LOWORD(wParam) == g_behaviour.destroyOnCommand) {
            DestroyWindow(dialog);
        } else if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // This ends a modal loop with the button's number as its result. A modeless dialog is
            // merely hidden and still has to be destroyed by the test.
            EndDialog(dialog, LOWORD(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// Control numbers of the dialogs below.
enum : WORD {
    // Both ranges keep clear of IDOK (1) and IDCANCEL (2), which share the dialogs with them. The
    // first runs from 101 to kWant = 107.
    kP1 = 101,
    kP2,
    kP3,
    kP4,
    kSel,
    kOther,
    kWant,
    kNameLabel = 201,
    kNameEdit,
    kMemoEdit,
    kDisabledEdit,
    kHiddenButton,
    kKindGroup,
    // kIncome, kExpense and kKeepMemo must stay consecutive: the radio test passes the first and
    // last to CheckRadioButton, which works on a range of numbers.
    kIncome,
    kExpense,
    kKeepMemo,
    kTriState,
    kMonthCombo,
    kItemList,
    kDayScroll,
};

// Probes and push buttons in tab order: a disabled, a non-tab-stop and a hidden
// control among them, which Tab must pass over.
DialogTemplate KeysTemplate(DWORD style = WS_VISIBLE) {
    // The usual style of a tab stop. Among the probes, p2 adds WS_DISABLED, p3 leaves out
    // WS_TABSTOP and p4 leaves out WS_VISIBLE; each is a different reason for Tab to pass by.
    constexpr DWORD probe = WS_VISIBLE | WS_TABSTOP;
    // The argument is added to the fixed styles. Passing 0 drops WS_VISIBLE, so a modeless dialog
    // stays hidden until ShowWindow, while a modal one is shown by DialogBox.
    return {static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | style),
            0,
            20,
            20,
            190,
            100,
            "キー操作",
            "ＭＳ Ｐゴシック",
            9,
            FW_NORMAL,
            0,
            SHIFTJIS_CHARSET,
            {
                {kP1, "DlgProbe", "p1", probe, 0, 7, 7, 40, 12},
                {kP2, "DlgProbe", "p2", probe | WS_DISABLED, 0, 50, 7, 40, 12},
                {kP3, "DlgProbe", "p3", WS_VISIBLE, 0, 93, 7, 40, 12},
                {kP4, "DlgProbe", "p4", WS_TABSTOP, 0, 136, 7, 40, 12},
                {kSel, "DlgProbe", "sel", probe, 0, 7, 25, 40, 12},
                {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | probe, 0, 7, 80, 50, 14},
                {kOther, "BUTTON", "その他", BS_PUSHBUTTON | probe, 0, 62, 80, 50, 14},
                {IDCANCEL, "BUTTON", "キャンセル", BS_PUSHBUTTON | probe, 0, 117, 80, 50, 14},
                {kWant, "DlgProbe", "want", probe, 0, 7, 43, 80, 30},
            }};
}

// A control of each kind, as the tool's dialogs use them.
DialogTemplate ShowcaseTemplate() {
    // The second radio button has WS_VISIBLE alone: Tab enters the group at the first button, and
    // WS_GROUP on the check box after it closes the group.
    constexpr DWORD tab = WS_VISIBLE | WS_TABSTOP;
    // DS_CENTER places the dialog over its owner, so the position of 0, 0 that follows has no
    // effect.
    return {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
            0,
            0,
            0,
            220,
            152,
            "おこづかい帳",
            "ＭＳ Ｐゴシック",
            9,
            FW_NORMAL,
            0,
            SHIFTJIS_CHARSET,
            {
                {kNameLabel, "STATIC", "名前:", SS_LEFT | WS_VISIBLE, 0, 7, 9, 40, 8},
                {kNameEdit, "EDIT", "お給料", ES_AUTOHSCROLL | tab, WS_EX_CLIENTEDGE, 50, 7, 80, 14},
                {kMemoEdit, "EDIT", "メモ\r\n二行目", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | tab,
                 WS_EX_CLIENTEDGE, 50, 24, 80, 28},
                {kDisabledEdit, "EDIT", "無効", ES_AUTOHSCROLL | tab | WS_DISABLED, WS_EX_CLIENTEDGE, 50, 55,
                 80, 14},
                {kHiddenButton, "BUTTON", "隠し", BS_PUSHBUTTON | WS_TABSTOP, 0, 7, 40, 30, 14},
                {kKindGroup, "BUTTON", "種類", BS_GROUPBOX | WS_VISIBLE, 0, 137, 4, 76, 68},
                {kIncome, "BUTTON", "収入", BS_AUTORADIOBUTTON | tab | WS_GROUP, 0, 143, 16, 64, 10},
                {kExpense, "BUTTON", "支出", BS_AUTORADIOBUTTON | WS_VISIBLE, 0, 143, 28, 64, 10},
                {kKeepMemo, "BUTTON", "メモを残す", BS_AUTOCHECKBOX | tab | WS_GROUP, 0, 143, 42, 64, 10},
                {kTriState, "BUTTON", "三状態", BS_AUTO3STATE | tab, 0, 143, 56, 64, 10},
                {kMonthCombo,
                 "COMBOBOX",
                 "",
                 CBS_DROPDOWNLIST | WS_VSCROLL | tab,
                 0,
                 7,
                 76,
                 60,
                 70,
                 {"1月", "2月", "3月"}},
                {kItemList,
                 "LISTBOX",
                 "",
                 LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | tab,
                 0,
                 75,
                 76,
                 60,
                 40,
                 {"食費", "交通費", "本", "おやつ"}},
                {kDayScroll, "SCROLLBAR", "", SBS_HORZ | WS_VISIBLE, 0, 7, 120, 206, 10},
                {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | tab, 0, 107, 134, 50, 14},
                {IDCANCEL, "BUTTON", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | tab, 0, 163, 134, 50, 14},
            }};
}

// Gives each test a fresh dialog thread and an active owner window with a focused child. Windows
// are made and destroyed on that thread through ui, input comes from the test thread, and checks
// follow an Idle.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::Start();
        RegisterTestClasses();
        g_behaviour = {};
        ui = std::make_unique<DialogThread>();
        ui->Run([&] {
            owner = CreateWindowEx(0, "DlgOwner", "持ち主", WS_POPUP | WS_CAPTION | WS_SYSMENU, 300, 150, 500,
                                   400, nullptr, nullptr, nullptr, nullptr);
            // Gives the owner a control to hold the focus, so that tests can see it return there
            // once a dialog has gone.
            ownerChild = CreateWindowEx(0, "DlgProbe", "owner child", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10,
                                        10, 80, 20, owner, nullptr, nullptr, nullptr);
            ShowWindow(owner, SW_SHOW);
            SetFocus(ownerChild);
        });
        // The wait comes before Take; otherwise entries from late set-up messages could turn up in
        // the test's own log.
        Idle();
        g_log.Take();
    }
    void TearDown() override {
        // Destroying an owner also destroys the windows it owns, so a dialog that a test left
        // open, or left behind at a failed ASSERT, goes here too.
        ui->Run([&] { DestroyWindow(owner); });
        // Joins the thread. This has to follow the Run above, which needs the loop to be running.
        ui.reset();
        Idle();
    }
    // Input is handled on the dialog thread, so the helpers below that press or click end with
    // this wait; the state they leave can be checked at once.
    static void Idle() { platform::headless::WaitForIdle(); }
    static void Press(int key) {
        platform::headless::PressKey(key);
        Idle();
    }
    static void ShiftTab() {
        platform::headless::PressKeyWith(VK_SHIFT, VK_TAB);
        Idle();
    }
    // GetWindowRect gives screen coordinates, which is what Click takes. The centre of the control
    // must not be covered by another window.
    static void ClickCentre(HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        platform::headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Idle();
    }
    // The close box of a dialog frame: the right end of the caption.
    static void ClickCloseBox(HWND dialog) {
        RECT r;
        GetWindowRect(dialog, &r);
        platform::headless::Click(r.right - 13, r.top + 12);
        Idle();
    }
    // Makes the KeysTemplate dialog, visible and modeless, on the dialog thread with owner as its
    // owner. Returns null when there is no dialog, as when the procedure destroys it during
    // WM_INITDIALOG.
    HWND MakeKeysDialog() {
        HWND dialog = nullptr;
        ui->Run([&] {
            const DialogTemplate t = KeysTemplate();
            dialog = CreateDialogIndirectParam(nullptr, &t, owner, TestDialogProc, 42);
            // Leaves the lambda only. Without a dialog there is no probe to set up and nothing for
            // the message loop to track.
            if (!dialog) return;
            // Marks "sel" as a control that keeps a selection, so Tab sends it EM_SETSEL. The
            // other probes answer 0 and log no SETSEL.
            SetWindowLongPtr(GetDlgItem(dialog, kSel), GWLP_USERDATA, DLGC_HASSETSEL);
            ui->AddDialog(dialog);
        });
        Idle();
        return dialog;
    }
    static DWORD ButtonKind(HWND dialog, int id) {
        // The mask strips WS_VISIBLE, WS_TABSTOP and the rest, leaving a kind that compares
        // directly with BS_PUSHBUTTON or BS_DEFPUSHBUTTON.
        return static_cast<DWORD>(GetWindowLongPtr(GetDlgItem(dialog, id), GWL_STYLE)) & BS_TYPEMASK;
    }

    // Made in SetUp, after the headless display has started.
    std::unique_ptr<DialogThread> ui;
    HWND owner = nullptr;
    HWND ownerChild = nullptr;
};

// ---------------------------------------------------------------------------
// Layout

TEST_F(DialogTest, LaysOutTemplateInDialogUnitsOfItsFontAndFillsItsControls) {
    // Kept outside the lambda because the checks below compare the finished dialog with the
    // template item by item.
    const DialogTemplate t = ShowcaseTemplate();
    HWND dialog = nullptr;
    ui->Run([&] {
        dialog = CreateDialogIndirectParam(nullptr, &t, owner, TestDialogProc, 7);
        ui->AddDialog(dialog);
    });
    Idle();
    ASSERT_TRUE(dialog);
    // The label comes first in the template but is no tab stop, so the edit after it is the
    // control announced for the focus.
    EXPECT_EQ(g_log.Take(), (Log_{"INIT first=" + std::to_string(kNameEdit) + " param=7"}));

    // The base units come from the template's font: 9 points at 96 dots per inch.
    auto font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
    ASSERT_TRUE(font);
    LOGFONT lf{};
    GetObject(font, sizeof lf, &lf);
    // 9 points * 96 / 72 = 12 pixels; the minus sign asks for character height rather than cell
    // height.
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_STREQ(lf.lfFaceName, "ＭＳ Ｐゴシック");
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE letters{};
    GetTextExtentPoint32(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // A font must not stay selected in a context that is deleted. The font itself belongs to the
    // dialog and is not deleted here.
    SelectObject(dc, old);
    DeleteDC(dc);
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height, so mapping 4 by 8 yields the base units themselves.
    RECT units{0, 0, 4, 8};
    MapDialogRect(dialog, &units);
    // The average letter width, rounded: a total of 312 pixels gives 312 / 26 = 12, then (12 + 1)
    // / 2 = 6.
    EXPECT_EQ(units.right, (letters.cx / 26 + 1) / 2);
    EXPECT_EQ(units.bottom, tm.tmHeight);
    // ... which for this font are those of the Windows face it stands for.
    EXPECT_EQ(units.right, 6);
    EXPECT_EQ(units.bottom, 12);

    // Client area from the template's size, the frame round it, centred on the owner.
    RECT client, window, expected{0, 0, t.cx, t.cy};
    // With base units of 6 and 12, the 220 by 152 units become 220 * 6 / 4 = 330 by 152 * 12 / 8 =
    // 228 pixels.
    MapDialogRect(dialog, &expected);
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, expected.right);
    EXPECT_EQ(client.bottom, expected.bottom);
    // Grows expected from client to window size, so the client checks have to come first. The
    // extended style is the one DS_MODALFRAME brings with it, since the template's own is 0.
    AdjustWindowRectEx(&expected, t.style, FALSE, WS_EX_DLGMODALFRAME);
    GetWindowRect(dialog, &window);
    EXPECT_EQ(window.right - window.left, expected.right - expected.left);
    EXPECT_EQ(window.bottom - window.top, expected.bottom - expected.top);
    RECT ownerRect;
    GetWindowRect(owner, &ownerRect);
    // Halving an odd width or height can move a centre by one pixel, hence the tolerance.
    EXPECT_NEAR((window.left + window.right) / 2, (ownerRect.left + ownerRect.right) / 2, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, (ownerRect.top + ownerRect.bottom) / 2, 1);

    // Every control in template order, placed in dialog units, with the dialog's font.
    HWND control = GetWindow(dialog, GW_CHILD);
    // Sibling order is creation order here, so GW_HWNDNEXT and the template advance in step. An
    // extra or missing control shows up as a null handle or a wrong number.
    for (const DialogItemTemplate& item : t.items) {
        ASSERT_TRUE(control) << item.id;
        EXPECT_EQ(GetDlgCtrlID(control), item.id);
        if (std::strcmp(item.className, "COMBOBOX") != 0) { // a combo box sets its own height
            // The size is mapped from zero, not taken as right minus left, because rounding can
            // make them differ. At 6 pixels to 4 units, x = 7 and width 7 are 10.5 pixels each,
            // but their end, 14, is exactly 21.
            RECT at{item.x, item.y, item.x + item.cx, item.y + item.cy}, size{0, 0, item.cx, item.cy};
            MapDialogRect(dialog, &at);
            MapDialogRect(dialog, &size);
            RECT r;
            GetWindowRect(control, &r);
            POINT topLeft{r.left, r.top};
            // GetWindowRect answers in screen coordinates, while the template places controls
            // relative to the dialog's client area.
            ScreenToClient(dialog, &topLeft);
            EXPECT_EQ(topLeft.x, at.left) << item.id;
            EXPECT_EQ(topLeft.y, at.top) << item.id;
            EXPECT_EQ(r.right - r.left, size.right) << item.id;
            EXPECT_EQ(r.bottom - r.top, size.bottom) << item.id;
        }
        if (std::strcmp(item.className, "SCROLLBAR") != 0) { // a scroll bar has no text
            EXPECT_EQ(SendMessage(control, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font)) << item.id;
        }
        control = GetWindow(control, GW_HWNDNEXT);
    }
    // The walk has used up the children as well, so the dialog holds nothing beyond the template.
    EXPECT_FALSE(control);

    // The template's entries, in order.
    HWND combo = GetDlgItem(dialog, kMonthCombo), list = GetDlgItem(dialog, kItemList);
    char text[32];
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
    SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "2月");
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 4);
    SendMessage(list, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "おやつ");

    // Shown and active with the focus on the first tab stop, its text selected.
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kNameEdit));
    DWORD start = 0, end = 0;
    SendMessage(GetDlgItem(dialog, kNameEdit), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // Selection offsets count bytes here, so the end is compared with strlen and not with the
    // three characters seen.
    EXPECT_EQ(end, std::strlen("お給料"));
    // The low word is the number of the default button, the high word the flag that there is one.
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));

    // The picture: the second radio button, a check and the list's second entry chosen.
    ClickCentre(GetDlgItem(dialog, kExpense)); // inside the group box
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kExpense);
    ui->Run([&] {
        CheckDlgButton(dialog, kKeepMemo, BST_CHECKED);
        CheckDlgButton(dialog, kTriState, BST_INDETERMINATE);
        SendMessage(combo, CB_SETCURSEL, 1, 0);
        SendMessage(list, LB_SETCURSEL, 1, 0);
    });
    Idle();
    EXPECT_EQ(IsDlgButtonChecked(dialog, kIncome), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kExpense), static_cast<UINT>(BST_CHECKED));
    const platform::Surface desktop = platform::headless::Snapshot();
    GetWindowRect(dialog, &window);
    // Copies the dialog's rectangle, frame included, out of the desktop snapshot, so the dialog
    // must lie wholly on the screen.
    platform::Surface picture(window.right - window.left, window.bottom - window.top);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetPixel(x, y, desktop.Pixel(window.left + x, window.top + y));
    }
    EXPECT_TRUE(platform::SavePng(picture, (BuildDir() + "/dialog_test.png").c_str()));
    // The dialog's face is the button face of the classic scheme.
    POINT face{client.right - 3, client.bottom - 3};
    ClientToScreen(dialog, &face);
    EXPECT_EQ(desktop.Pixel(face.x, face.y), platform::ToPixel(RGB(212, 208, 200)));

    ui->Run([&] { DestroyWindow(dialog); });
}

TEST_F(DialogTest, ItemHelpersAddressControlsByNumber) {
    HWND dialog = MakeKeysDialog();
    ASSERT_TRUE(dialog);
    ui->Run([&] {
        EXPECT_TRUE(SetDlgItemText(dialog, kP1, "本日"));
        char text[16];
        EXPECT_EQ(GetDlgItemText(dialog, kP1, text, sizeof text), std::strlen("本日"));
        EXPECT_STREQ(text, "本日");
        EXPECT_EQ(GetDlgItemText(dialog, 999, text, sizeof text), 0u);
        EXPECT_STREQ(text, "");

        EXPECT_EQ(SendDlgItemMessage(dialog, kSel, WM_GETDLGCODE, 0, 0), DLGC_HASSETSEL);
        EXPECT_EQ(SendDlgItemMessage(dialog, 999, WM_GETDLGCODE, 0, 0), 0);

        // Messages of windows outside the dialog are left to the caller.
        MSG msg{owner, WM_NULL, 0, 0, 0, {0, 0}};
        EXPECT_FALSE(IsDialogMessage(dialog, &msg));
        msg.hwnd = GetDlgItem(dialog, kP1);
        EXPECT_TRUE(IsDialogMessage(dialog, &msg));
        DestroyWindow(dialog);
    });
}

// Colours and answers of the dialog procedure reach the dialog manager: a brush
// for the dialog's background is returned itself, other answers through
// DWLP_MSGRESULT.
INT_PTR AnsweringProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // Created at the first message and kept, so that each answer returns the same handle and the
    // brush outlives the dialog that paints with it.
    static HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 200));
    switch (message) {
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(yellow);
    case DM_GETDEFID:
        // The procedure's own return value says just whether it handled the message; the answer
        // travels in DWLP_MSGRESULT. It names kOther, while the template marks OK as default, so
        // the test can tell which of the two was used.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, MAKELONG(kOther, DC_HASDEFID));
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) g_log.Add("COMMAND " + std::to_string(LOWORD(wParam)));
        return TRUE;
    default:
        return FALSE;
    }
}

TEST_F(DialogTest, DialogProcedureAnswersReachTheDialogManager) {
    HWND dialog = nullptr;
    ui->Run([&] {
        const DialogTemplate t = KeysTemplate();
        dialog = CreateDialogIndirectParam(nullptr, &t, owner, AnsweringProc, 0);
        ui->AddDialog(dialog);
    });
    Idle();
    ASSERT_TRUE(dialog);
    RECT client;
    GetClientRect(dialog, &client);
    // The controls end at 167 of 190 units across and 94 of 100 down, so the bottom right corner
    // shows background.
    POINT inside{client.right - 3, client.bottom - 3};
    ClientToScreen(dialog, &inside);
    // Pixels hold red in the high byte: 255, 255, 200 is 0xFFFFC8. A COLORREF has the opposite
    // order, which is why other tests convert with ToPixel.
    EXPECT_EQ(platform::headless::Pixel(inside.x, inside.y), 0xFFFFC8u);
    g_log.Take();
    Press(VK_RETURN); // on p1: the default button the procedure names
    EXPECT_EQ(g_log.Take(), (Log_{"COMMAND " + std::to_string(kOther)}));
    ui->Run([&] { DestroyWindow(dialog); });
}

TEST_F(DialogTest, TemplatesAreFoundInTheirModuleByNumber) {
    HMODULE module = LoadLibrary(
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "TestModule.dll").string().c_str());
    ASSERT_TRUE(module);
    const DialogTemplate* seven = platform::FindDialogTemplate(module, 7);
    ASSERT_TRUE(seven);
    EXPECT_FALSE(platform::FindDialogTemplate(module, 8));
    ui->Run([&] {
        HWND dialog = CreateDialogIndirectParam(module, seven, owner, nullptr, 0);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(TextOf(dialog), "module");
        DestroyWindow(dialog);
    });
    FreeLibrary(module);
}

// ---------------------------------------------------------------------------
// Keyboard

TEST_F(DialogTest, TabWalksTabStopsInTemplateOrderSkippingDisabledAndHiddenAndWraps) {
    HWND dialog = MakeKeysDialog();
    ASSERT_TRUE(dialog);
    auto item = [&](int id) { return GetDlgItem(dialog, id); };
    EXPECT_EQ(GetFocus(), item(kP1));
    g_log.Take();

    // From p1 the walk goes straight to sel, past the disabled p2, the non-tab-stop p3 and the
    // hidden p4. After want it wraps to p1, so sel is reached twice and logs two selections.
    const int forward[] = {kSel, IDOK, kOther, IDCANCEL, kWant, kP1, kSel};
    for (int id : forward) {
        Press(VK_TAB);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
    }
    // Landing on a control that keeps a selection selects all of it; no key reached a control.
    EXPECT_EQ(g_log.Take(), (Log_{"sel SETSEL 0 -1", "sel SETSEL 0 -1"}));

    // Starts from sel, where the forward walk ended, and meets the same stops in reverse, reaching
    // sel again once.
    const int backward[] = {kP1, kWant, IDCANCEL, kOther, IDOK, kSel};
    for (int id : backward) {
        ShiftTab();
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
    }
    EXPECT_EQ(g_log.Take(), (Log_{"sel SETSEL 0 -1"}));

    // A control that becomes a tab stop, or stops being one, is taken into account at once.
    ui->Run([&] {
        EnableWindow(item(kP2), TRUE);
        ShowWindow(item(kP4), SW_SHOWNA);
        EnableWindow(item(IDOK), FALSE);
    });
    // p2 and p4 now take part and the disabled OK drops out; p3 is still no tab stop. The focus is
    // first put on want, so the first Tab wraps round to p1.
    const int changed[] = {kP1, kP2, kP4, kSel, kOther};
    ui->Run([&] { SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(kWant)), TRUE); });
    for (int id : changed) {
        Press(VK_TAB);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
    }
    // WM_NEXTDLGCTL steps as Tab does; focusing the dialog itself goes back to its control.
    ui->Run([&] { SendMessage(dialog, WM_NEXTDLGCTL, 0, FALSE); });
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
    // With FALSE as lParam a nonzero wParam means the previous control, so this undoes the step
    // before it.
    ui->Run([&] { SendMessage(dialog, WM_NEXTDLGCTL, 1, FALSE); });
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kOther);
    ui->Run([&] { SetFocus(dialog); });
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kOther);
    ui->Run([&] { DestroyWindow(dialog); });
}

TEST_F(DialogTest, DefaultButtonLookFollowsTheFocusedPushButton) {
    HWND dialog = MakeKeysDialog();
    ASSERT_TRUE(dialog);
    // The control one Tab should reach, with the kind each of the three push buttons should then
    // have.
    struct Step {
        int focus;
        DWORD ok, other, cancel;
    };
    // The default look moves to a push button while it has the focus. On the probes sel and want
    // it falls back to OK, the dialog's own default.
    const Step steps[] = {
        {kSel, BS_DEFPUSHBUTTON, BS_PUSHBUTTON, BS_PUSHBUTTON},
        {IDOK, BS_DEFPUSHBUTTON, BS_PUSHBUTTON, BS_PUSHBUTTON},
        {kOther, BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_PUSHBUTTON},
        {IDCANCEL, BS_PUSHBUTTON, BS_PUSHBUTTON, BS_DEFPUSHBUTTON},
        {kWant, BS_DEFPUSHBUTTON, BS_PUSHBUTTON, BS_PUSHBUTTON},
    };
    for (const Step& s : steps) {
        Press(VK_TAB);
        ASSERT_EQ(GetDlgCtrlID(GetFocus()), s.focus);
        EXPECT_EQ(ButtonKind(dialog, IDOK), s.ok) << s.focus;
        EXPECT_EQ(ButtonKind(dialog, kOther), s.other) << s.focus;
        EXPECT_EQ(ButtonKind(dialog, IDCANCEL), s.cancel) << s.focus;
    }
    // A click moves it too, and DM_SETDEFID makes another button the default.
    ClickCentre(GetDlgItem(dialog, kOther));
    EXPECT_EQ(ButtonKind(dialog, kOther), static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(ButtonKind(dialog, IDOK), static_cast<DWORD>(BS_PUSHBUTTON));
    ClickCentre(GetDlgItem(dialog, kP1));
    EXPECT_EQ(ButtonKind(dialog, IDOK), static_cast<DWORD>(BS_DEFPUSHBUTTON));
    ui->Run([&] { SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0); });
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
    EXPECT_EQ(ButtonKind(dialog, IDOK), static_cast<DWORD>(BS_PUSHBUTTON));
    EXPECT_EQ(ButtonKind(dialog, IDCANCEL), static_cast<DWORD>(BS_DEFPUSHBUTTON));
    g_log.Take();
    // The focus is on p1, so Return goes to the default button, now Cancel, whose number is 2.
    Press(VK_RETURN);
    EXPECT_EQ(g_log.Take(), (Log_{"COMMAND 2"}));
}

TEST_F(DialogTest, ReturnEscapeAndCloseBoxPressTheirButtonsUnlessTheControlWantsTheKey) {
    struct Case {
        const char* what;
        int focus;     // 0: leave it where it is
        LONG_PTR code; // what the probe "want" answers to WM_GETDLGCODE
        int key;       // 0: the close box
        Log_ log;
    };
    // With WANTALLKEYS or WANTTAB the key passes through to the probe as a key-down and a
    // character. An arrow key has no character, so VK_DOWN logs a single entry.
    const Case cases[] = {
        {"Return on a probe presses the default button", kP1, 0, VK_RETURN, {"COMMAND 1"}},
        {"Return on another push button presses it",
         kOther,
         0,
         VK_RETURN,
         {"COMMAND " + std::to_string(kOther)}},
        {"Return on a control that wants all keys",
         kWant,
         DLGC_WANTALLKEYS,
         VK_RETURN,
         {"want KEYDOWN 13", "want CHAR 13"}},
        {"Tab on a control that wants tabs", kWant, DLGC_WANTTAB, VK_TAB, {"want KEYDOWN 9", "want CHAR 9"}},
        {"Return on a control that wants only tabs", kWant, DLGC_WANTTAB, VK_RETURN, {"COMMAND 1"}},
        {"arrows on a control that wants them", kWant, DLGC_WANTARROWS, VK_DOWN, {"want KEYDOWN 40"}},
        {"Escape", kP1, 0, VK_ESCAPE, {"COMMAND 2"}},
        {"the close box", 0, 0, 0, {"COMMAND 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, because a command of 1 or 2 ends the dialog and hides it.
        HWND dialog = MakeKeysDialog();
        ASSERT_TRUE(dialog);
        HWND want = GetDlgItem(dialog, kWant);
        SetWindowLongPtr(want, GWLP_USERDATA, c.code);
        if (c.focus) ui->Run([&] { SetFocus(GetDlgItem(dialog, c.focus)); });
        // Lets the focus change settle, so that Take clears the INIT line and the log holds the
        // effects of the key alone.
        Idle();
        g_log.Take();
        if (c.key) {
            Press(c.key);
        } else {
            ClickCloseBox(dialog);
        }
        EXPECT_EQ(g_log.Take(), c.log);
        // EndDialog leaves a modeless dialog hidden but alive, so it is destroyed here and cannot
        // get in the way of the next case.
        if (IsWindow(dialog)) ui->Run([&] { DestroyWindow(dialog); });
    }
}

TEST_F(DialogTest, ReturnWithNoDefaultButtonSendsIdOkAndADisabledCancelStopsEscape) {
    DialogTemplate t = KeysTemplate();
    // Takes OK out of this test's own copy of the template; no other button there carries the
    // default style.
    std::erase_if(t.items, [](const DialogItemTemplate& item) { return item.id == IDOK; });
    HWND dialog = nullptr;
    ui->Run([&] {
        dialog = CreateDialogIndirectParam(nullptr, &t, owner, TestDialogProc, 0);
        ui->AddDialog(dialog);
    });
    Idle();
    ASSERT_TRUE(dialog);
    // With no default button both the number and the flag are absent, so the whole answer is 0.
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), 0);
    g_log.Take();
    Press(VK_RETURN);
    EXPECT_EQ(g_log.Take(), (Log_{"COMMAND 1"})); // ends the dialog, which hides
    EXPECT_FALSE(IsWindowVisible(dialog));
    ui->Run([&] {
        // The Return above ended the dialog and hid it; it must be visible and active again to
        // receive Escape.
        ShowWindow(dialog, SW_SHOW);
        EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
    });
    Idle();
    Press(VK_ESCAPE);
    ClickCloseBox(dialog);
    // Escape and the close box both stand for the Cancel button, so disabling that button silences
    // the two of them.
    EXPECT_EQ(g_log.Take(), Log_{});
    ui->Run([&] { DestroyWindow(dialog); });
}

// Edits in a dialog, as the memo editor and the item names use them: a
// multi-line edit asks for every key and does the dialog's part itself, so Tab
// and Shift+Tab move on and back from any of them and never type a tab.
TEST_F(DialogTest, EditsInADialogPassTabOnAndAMultiLineEditDoesTheDialogsPartOfTheKeys) {
    enum : WORD { kSingle = 301, kMemo, kNotes };
    constexpr DWORD tab = WS_VISIBLE | WS_TABSTOP;
    const DialogTemplate t{
        WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT,
        0,
        10,
        10,
        200,
        120,
        "メモ",
        "ＭＳ Ｐゴシック",
        9,
        FW_NORMAL,
        0,
        SHIFTJIS_CHARSET,
        {
            {kSingle, "EDIT", "abc", ES_AUTOHSCROLL | tab, WS_EX_CLIENTEDGE, 7, 7, 80, 14},
            {kMemo, "EDIT", "abc", ES_MULTILINE | tab, WS_EX_CLIENTEDGE, 7, 24, 80, 28},
            {kNotes, "EDIT", "abc", ES_MULTILINE | ES_WANTRETURN | tab, WS_EX_CLIENTEDGE, 7, 56, 80, 28},
            {kWant, "DlgProbe", "want", tab, 0, 100, 7, 40, 12},
            {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | tab, 0, 100, 90, 40, 14},
            {IDCANCEL, "BUTTON", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | tab, 0, 145, 90, 40, 14},
        }};
    HWND dialog = nullptr;
    ui->Run([&] {
        dialog = CreateDialogIndirectParam(nullptr, &t, owner, TestDialogProc, 0);
        ui->AddDialog(dialog);
    });
    Idle();
    ASSERT_TRUE(dialog);
    auto item = [&](int id) { return GetDlgItem(dialog, id); };
    const LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    EXPECT_EQ(SendMessage(item(kSingle), WM_GETDLGCODE, 0, 0), base);
    EXPECT_EQ(SendMessage(item(kMemo), WM_GETDLGCODE, 0, 0), base | DLGC_WANTALLKEYS);
    EXPECT_EQ(SendMessage(item(kNotes), WM_GETDLGCODE, 0, 0), base | DLGC_WANTALLKEYS);

    struct Step {
        int from;
        bool back; // Shift+Tab
        int to;
    };
    const Step steps[] = {
        {kSingle, false, kMemo}, {kMemo, false, kNotes},     {kNotes, false, kWant},
        {kMemo, true, kSingle},  {kNotes, true, kMemo},      {kSingle, true, IDCANCEL},
        {IDOK, false, IDCANCEL}, {IDCANCEL, false, kSingle}, {IDOK, true, kWant},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.from) + (s.back ? " Shift+Tab" : " Tab"));
        ui->Run([&] { SetFocus(item(s.from)); });
        g_log.Take();
        if (s.back) {
            ShiftTab();
        } else {
            Press(VK_TAB);
        }
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), s.to);
        EXPECT_EQ(g_log.Take(), Log_{}); // no key reached the probe, no button was pressed
    }
    // The probe that wants tabs keeps them.
    SetWindowLongPtr(item(kWant), GWLP_USERDATA, DLGC_WANTTAB);
    ui->Run([&] { SetFocus(item(kWant)); });
    Press(VK_TAB);
    EXPECT_EQ(g_log.Take(), (Log_{"want KEYDOWN 9", "want CHAR 9"}));
    for (int id : {kSingle, kMemo, kNotes}) EXPECT_EQ(TextOf(item(id)), "abc") << id;

    // Ctrl+Tab types a tab into a multi-line edit; Return in the memo presses the
    // default button, in the notes it breaks the line; Escape in the memo cancels.
    ui->Run([&] {
        SetFocus(item(kMemo));
        SendMessage(item(kMemo), EM_SETSEL, 3, 3);
    });
    platform::headless::PressKeyWith(VK_CONTROL, VK_TAB);
    Idle();
    EXPECT_EQ(TextOf(item(kMemo)), "abc\t");
    EXPECT_EQ(GetFocus(), item(kMemo));
    g_log.Take();
    Press(VK_RETURN);
    EXPECT_EQ(g_log.Take(), (Log_{"COMMAND 1"}));
    EXPECT_EQ(TextOf(item(kMemo)), "abc\t");
    ui->Run([&] {
        ShowWindow(dialog, SW_SHOW);
        SetFocus(item(kMemo));
    });
    Press(VK_ESCAPE);
    EXPECT_EQ(g_log.Take(), (Log_{"COMMAND 2"}));
    ui->Run([&] {
        ShowWindow(dialog, SW_SHOW);
        SetFocus(item(kNotes));
        SendMessage(item(kNotes), EM_SETSEL, 3, 3);
    });
    Press(VK_RETURN);
    EXPECT_EQ(TextOf(item(kNotes)), "abc\r\n");
    EXPECT_EQ(g_log.Take(), Log_{});
    ui->Run([&] { DestroyWindow(dialog); });
}

TEST_F(DialogTest, ArrowKeysMoveWithinARadioGroupAndChooseTheButton) {
    constexpr DWORD radio = BS_AUTORADIOBUTTON | WS_VISIBLE;
    const DialogTemplate t{
        WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT,
        0,
        10,
        10,
        120,
        60,
        "ラジオ",
        "ＭＳ Ｐゴシック",
        9,
        FW_NORMAL,
        0,
        SHIFTJIS_CHARSET,
        {
            {kIncome, "BUTTON", "収入", radio | WS_TABSTOP | WS_GROUP, 0, 7, 7, 60, 10},
            {kExpense, "BUTTON", "支出", radio, 0, 7, 19, 60, 10},
            {kKeepMemo, "BUTTON", "その他", radio, 0, 7, 31, 60, 10},
            {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 70, 7, 40, 14},
        }};
    HWND dialog = nullptr;
    ui->Run([&] {
        dialog = CreateDialogIndirectParam(nullptr, &t, owner, TestDialogProc, 0);
        ui->AddDialog(dialog);
    });
    Idle();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(GetDlgCtrlID(GetFocus()), kIncome);
    Press(VK_DOWN);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kExpense);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kExpense), static_cast<UINT>(BST_CHECKED));
    Press(VK_DOWN);
    Press(VK_DOWN); // round to the group's start, never to the OK button of the next group
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kIncome);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kIncome), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, kKeepMemo), static_cast<UINT>(BST_UNCHECKED));
    Press(VK_UP);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kKeepMemo);
    ui->Run([&] { DestroyWindow(dialog); });
}

// ---------------------------------------------------------------------------
// Set-up and focus

TEST_F(DialogTest, InitDialogResultDecidesTheFocusAndAHiddenDialogStaysInactiveUntilShown) {
    // FALSE: the focus stays where the set-up put it.
    g_behaviour.focusOnInit = kOther;
    g_behaviour.initResult = FALSE;
    HWND dialog = MakeKeysDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kOther);
    // The default look follows the focus even when the procedure, and not the user, moved it.
    EXPECT_EQ(ButtonKind(dialog, kOther), static_cast<DWORD>(BS_DEFPUSHBUTTON));
    ui->Run([&] { DestroyWindow(dialog); });
    Idle();
    EXPECT_EQ(GetActiveWindow(), owner);

    // TRUE on a dialog made hidden: the owner keeps activation and focus until the
    // dialog shows; then the first tab stop has the focus.
    g_behaviour = {};
    ui->Run([&] {
        // Style 0 leaves out WS_VISIBLE.
        const DialogTemplate t = KeysTemplate(0);
        dialog = CreateDialogIndirectParam(nullptr, &t, owner, TestDialogProc, 0);
        ui->AddDialog(dialog);
    });
    Idle();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), ownerChild);
    ui->Run([&] { ShowWindow(dialog, SW_SHOW); });
    Idle();
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kP1);

    // Activation goes away and comes back to the control that had the focus.
    Press(VK_TAB);
    // Tab has just moved the focus from p1 to sel, so finding it on sel afterwards shows that the
    // last control was remembered and not merely the first tab stop chosen again.
    ui->Run([&] { SetActiveWindow(owner); });
    EXPECT_EQ(GetFocus(), ownerChild);
    ui->Run([&] { SetActiveWindow(dialog); });
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kSel);
    ui->Run([&] { DestroyWindow(dialog); });
}

TEST_F(DialogTest, ProceduresThatDestroyTheirDialogAreSafe) {
    // During WM_INITDIALOG: no dialog.
    g_behaviour.destroyOnInit = true;
    HWND dialog = MakeKeysDialog();
    EXPECT_FALSE(dialog);
    INT_PTR result = 0;
    ui->Run([&] {
        const DialogTemplate t = KeysTemplate();
        // Run may wait for this call: the dialog is gone before a modal loop could hold it up.
        result = DialogBoxIndirectParam(nullptr, &t, owner, TestDialogProc, 0);
    });
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(IsWindowEnabled(owner));

    // In a command of a modeless dialog, pressed from the keyboard.
    g_behaviour = {};
    // kOther is pressed in both parts below, first by Return in a modeless dialog and then by a
    // click in a modal one.
    g_behaviour.destroyOnCommand = kOther;
    dialog = MakeKeysDialog();
    ASSERT_TRUE(dialog);
    ui->Run([&] { SetFocus(GetDlgItem(dialog, kOther)); });
    Press(VK_RETURN);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(GetActiveWindow(), owner);

    // In a command of a modal dialog: the loop ends, the owner is enabled and active again.
    std::atomic<bool> done{false};
    // RunLater, because DialogBoxIndirectParam does not return while the dialog is open and the
    // test thread must be free to click. result is stored before the atomic done, so it is settled
    // once done reads true.
    ui->RunLater([&] {
        const DialogTemplate t = KeysTemplate();
        result = DialogBoxIndirectParam(nullptr, &t, owner, TestDialogProc, 0);
        done = true;
    });
    Idle();
    dialog = GetActiveWindow();
    ASSERT_NE(dialog, owner);
    ClickCentre(GetDlgItem(dialog, kOther));
    EXPECT_TRUE(done);
    EXPECT_FALSE(IsWindow(dialog));
    // The dialog was destroyed without EndDialog, so no result was set and the call reports -1, as
    // it does for a dialog that could not be made.
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

// ---------------------------------------------------------------------------
// Modal dialogs

TEST_F(DialogTest, ModalDialogDisablesItsOwnerAndGivesActivationBackAtTheEnd) {
    struct Case {
        const char* what;
        // Acts as the user. It runs on the test thread while the dialog thread sits in the modal
        // loop.
        std::function<void(HWND dialog)> answer;
        INT_PTR result;
    };
    const Case cases[] = {
        {"Return", [](HWND) { Press(VK_RETURN); }, IDOK},
        {"Escape", [](HWND) { Press(VK_ESCAPE); }, IDCANCEL},
        {"the close box", [](HWND dialog) { ClickCloseBox(dialog); }, IDCANCEL},
        {"a click on Cancel", [](HWND dialog) { ClickCentre(GetDlgItem(dialog, IDCANCEL)); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> done{false};
        INT_PTR result = 0;
        ui->RunLater([&] {
            const DialogTemplate t = KeysTemplate(0); // shown by DialogBox though not visible in the template
            // The owner passed is a child window. The checks below expect its top-level window,
            // owner, to be used and disabled instead.
            result = DialogBoxIndirectParam(nullptr, &t, ownerChild, TestDialogProc, 5);
            done = true;
        });
        Idle();
        HWND dialog = GetActiveWindow();
        // If the dialog did not open, the active window would still be owner and the steps below
        // would act on the wrong window.
        ASSERT_NE(dialog, owner);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), kP1);
        // Clicks on the disabled owner do nothing.
        RECT ownerRect;
        GetWindowRect(owner, &ownerRect);
        // For the owner at (300, 150), sized 500 by 400, this is (790, 540), a point away from the
        // dialog.
        platform::headless::Click(ownerRect.right - 10, ownerRect.bottom - 10);
        Idle();
        EXPECT_EQ(GetActiveWindow(), dialog);
        EXPECT_FALSE(done);

        c.answer(dialog);
        // The answer helpers end in Idle, so by now the modal loop has finished and the call has
        // returned.
        EXPECT_TRUE(done);
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(GetActiveWindow(), owner);
        EXPECT_EQ(GetFocus(), ownerChild);
    }
}

TEST_F(DialogTest, ModalDialogEndedDuringInitDialogNeverShows) {
    struct EndAtOnce {
        static INT_PTR Proc(HWND dialog, UINT message, WPARAM, LPARAM) {
            if (message != WM_INITDIALOG) return FALSE;
            // Called before the modal loop begins; the result has to be kept until
            // DialogBoxIndirectParam returns it.
            EndDialog(dialog, 77);
            return TRUE;
        }
    };
    INT_PTR result = 0;
    // Run may wait here, because the dialog ends without input from the test thread.
    ui->Run([&] {
        const DialogTemplate t = KeysTemplate();
        result = DialogBoxIndirectParam(nullptr, &t, owner, EndAtOnce::Proc, 0);
    });
    EXPECT_EQ(result, 77);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The template asks for WS_VISIBLE, yet activation and focus must be back where they were
    // before the call.
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), ownerChild);
}

} // namespace
