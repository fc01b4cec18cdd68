// The whole text of a line that its control cuts with "...", in a tip: a list
// line where the pointer rests on it or where the keyboard selects it, the status
// line where the pointer rests on it. One tooltip control per window, made with
// it and fed its messages before they are dispatched, as a dialog's own loop
// relays them; a line that fits has no tip.
#pragma once

#include "platform/toolkit/Afx.h"

#include <string>
#include <vector>

class LineTips {
public:
    LineTips() = default;
    LineTips(const LineTips&) = delete;
    LineTips& operator=(const LineTips&) = delete;
    ~LineTips() { Detach(); }

    // Tips for window's owner-drawn list boxes and for its status line statusId.
    void Attach(HWND window, int statusId);
    // The tooltip goes (with the window, or before it).
    void Detach();

    // A message of the window or of one of its controls, before it is dispatched.
    void Relay(const MSG& msg);
    // The window's WM_COMMAND: a list's selection that a key moved, a list's focus gone.
    void OnCommand(WPARAM wParam, LPARAM lParam);
    // The status line's text changed.
    void StatusChanged();

private:
    bool IsList(HWND hwnd) const;
    void PointAt(HWND list, POINT client);
    void ShowSelectedLine(HWND list);
    void HideSelectedLine();
    void SetTool(HWND hwnd, UINT_PTR id, UINT flags, const RECT& rect, const std::string& text);

    HWND m_window = nullptr;
    HWND m_tip = nullptr;
    HWND m_status = nullptr;
    std::vector<HWND> m_lists;
    // The line the pointer is on, and the whole text its tip shows (empty: it fits).
    HWND m_pointedList = nullptr;
    int m_pointedLine = -1;
    std::string m_pointedText;
    HWND m_keyedList = nullptr;    // a key went to this list: a change of its selection is the keyboard's
    HWND m_selectedList = nullptr; // the list whose selected line the keyboard's tip shows
};
