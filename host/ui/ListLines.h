// Lines of text wider than the control that shows them: the host's owner-drawn
// list lines, drawn in the list box's own look but ending in "..." where they are
// cut (between whole characters), and the test of whether a line or a status
// line is cut, so that its whole text can be shown elsewhere.
#pragma once

#include "platform/toolkit/Afx.h"

#include <string>

// Draws a line of an owner-drawn list box (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
// tabs at the stops LBS_USETABSTOPS gives) as WM_DRAWITEM asks for it.
void DrawListLine(const DRAWITEMSTRUCT& item);

// The text of line index of a list box, empty when there is none.
std::string ListLineText(HWND list, int index);

// Whether line index of a list box is wider than the list shows of it.
bool IsListLineCut(HWND list, int index);

// Whether the text of a one-line static control is wider than the control.
bool IsStaticTextCut(HWND control);
