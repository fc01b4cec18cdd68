// The parent of the button, static and scroll-bar suites: it logs the
// notifications, scroll requests and owner-draw requests it gets, and answers
// colour requests as a test sets them.
#pragma once

#include "platform/controls/ButtonControls.h"
#include "tests/platform/ControlsFixture.h"
#include "tests/support/MessageLog.h"

#include <mutex>
#include <string>
#include <vector>

namespace controls_test {

struct Colours {
    HBRUSH brush = nullptr; // null: the system's answer
    COLORREF text = CLR_INVALID;
    int bkMode = 0; // 0: left as the control set it
    COLORREF bk = CLR_INVALID;
};

struct HostState {
    MessageLog log;
    std::mutex lock; // guards the answers below
    Colours staticColours, buttonColours;
    bool moveThumb = false; // answer scroll requests by moving the bar, as a real parent does
};

inline HostState& Host() {
    static HostState state;
    return state;
}

inline void Log(const std::string& line) {
    Host().log.Add(line);
}

inline std::vector<std::string> TakeLog() {
    return Host().log.Take();
}

inline LRESULT AnswerColours(const Colours& c, UINT message, WPARAM wParam, LPARAM lParam, HWND hwnd) {
    if (!c.brush) return DefWindowProc(hwnd, message, wParam, lParam);
    HDC hdc = reinterpret_cast<HDC>(wParam);
    if (c.text != CLR_INVALID) SetTextColor(hdc, c.text);
    if (c.bk != CLR_INVALID) SetBkColor(hdc, c.bk);
    if (c.bkMode) SetBkMode(hdc, c.bkMode);
    return reinterpret_cast<LRESULT>(c.brush);
}

inline LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        // What a handler reads of a check box or radio button when it hears of the click.
        const bool checked = SendMessage(reinterpret_cast<HWND>(lParam), BM_GETCHECK, 0, 0) == BST_CHECKED;
        Log("COMMAND " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)) +
            (checked ? " checked" : ""));
        return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const int code = LOWORD(wParam);
        Log(std::string(message == WM_HSCROLL ? "H" : "V") + " " + std::to_string(code) + " " +
            std::to_string(HIWORD(wParam)));
        bool move;
        {
            std::lock_guard lock(Host().lock);
            move = Host().moveThumb;
        }
        HWND bar = reinterpret_cast<HWND>(lParam);
        if (move && (code == SB_LINEDOWN || code == SB_PAGEDOWN))
            SetScrollPos(bar, SB_CTL, GetScrollPos(bar, SB_CTL) + (code == SB_LINEDOWN ? 1 : 5), TRUE);
        if (move && code == SB_THUMBTRACK) SetScrollPos(bar, SB_CTL, HIWORD(wParam), TRUE);
        return 0;
    }
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const bool whole = dis->CtlType == ODT_BUTTON &&
                           dis->hwndItem == GetDlgItem(hwnd, static_cast<int>(wParam)) &&
                           dis->rcItem.left == 0 && dis->rcItem.top == 0;
        Log("DRAW " + std::to_string(dis->CtlID) + " action " + std::to_string(dis->itemAction) + " state " +
            std::to_string(dis->itemState) + (whole ? "" : " (bad record)"));
        // Something visible: the face, dark while pressed.
        FillRect(dis->hDC, &dis->rcItem,
                 GetSysColorBrush(dis->itemState & ODS_SELECTED ? COLOR_3DDKSHADOW : COLOR_3DFACE));
        return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
        std::lock_guard lock(Host().lock);
        return AnswerColours(Host().staticColours, message, wParam, lParam, hwnd);
    }
    case WM_CTLCOLORBTN: {
        std::lock_guard lock(Host().lock);
        return AnswerColours(Host().buttonColours, message, wParam, lParam, hwnd);
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// The controls fixture with this parent, on the suites' usual place.
class ControlsTest : public ControlsFixture {
protected:
    ControlsTest() : ControlsFixture({"ControlHost", HostProc, "Controls", 100, 80, 560, 420}) {}
    void SetUp() override {
        {
            std::lock_guard lock(Host().lock);
            Host().staticColours = {};
            Host().buttonColours = {};
            Host().moveThumb = false;
        }
        ControlsFixture::SetUp();
        TakeLog();
    }
};

} // namespace controls_test
