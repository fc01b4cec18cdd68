// The EDIT window class over a Shift-JIS byte string: its messages, its keys and
// mouse, the changes they make, and its painting. The text model is EditText;
// the geometry of the lines is in EditLayout.cpp.
#include "platform/controls/Classes.h"
#include "platform/controls/EditWindow.h"
#include "platform/controls/ListControls.h"
#include "platform/module/DialogTemplate.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Input.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace platform::controls {

// Runs inside WM_NCCREATE, before EditProc has put the state in the window's slot, so no message
// reaches Handle yet. The text, the font metrics and the margins are set before the first Layout.
EditWindow::EditWindow(HWND hwnd, const CREATESTRUCT& cs) : m_hwnd(hwnd) {
    m_measure = CreateCompatibleDC(nullptr);
    m_model.SetMultiline(Multi());
    m_model.Reset(Converted(cs.lpszName ? cs.lpszName : ""));
    UpdateFontMetrics();
    UseFontMargins();
    Layout();
}

// Runs when the last shared reference goes, which can be after the window itself is gone, so only
// the DC is released here and m_hwnd is left alone.
EditWindow::~EditWindow() {
    if (m_measure) DeleteDC(m_measure);
}

// Upper or lower case for the styles that ask for it.
std::string EditWindow::Converted(std::string s) const {
    const DWORD style = Style();
    return EditText::ConvertCase(std::move(s), style & ES_UPPERCASE, style & ES_LOWERCASE);
}

// ---------------------------------------------------------------------------
// Changes

void EditWindow::Notify(WORD code) {
    platform::controls::NotifyParent(m_hwnd, code);
}

// A caret that moves is shown at once and blinks from there.
void EditWindow::RestartBlink() {
    // Without the focus no blink timer is started. With it, SetTimer under the same id replaces
    // the running timer, so the caret stays lit for a full interval after each move.
    if (!m_focused) return;
    m_caretOn = true;
    SetTimer(m_hwnd, kBlinkTimer, kBlinkMs, nullptr);
}

void EditWindow::SetSelection(size_t anchor, size_t caret) {
    m_model.Select(anchor, caret);
    // -1 means that no column is remembered for vertical moves. MoveVertically relies on this
    // reset and puts its own column back afterwards. The view is not scrolled here; callers that
    // want the caret in view do that themselves.
    m_goalX = -1;
    RestartBlink();
    Invalidate();
}

void EditWindow::MoveCaret(size_t p, bool extend) {
    // Without extend the anchor goes to p as well, which leaves an empty selection there.
    SetSelection(extend ? m_model.Anchor() : p, p);
    ScrollCaretIntoView();
}

// After a change of the text: the lines again, the caret in view and shown,
// and the parent told.
void EditWindow::TextChanged() {
    m_goalX = -1;
    // The lines must be rebuilt before the scroll, because the caret is looked up in m_lines,
    // which still describes the old text.
    Layout();
    ScrollCaretIntoView();
    RestartBlink();
    Invalidate();
    // The notifications come last: the parent may send messages back to the field or destroy it
    // from inside them, so the text, lines and caret must already agree.
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
}

// Puts text in place of the selection, within the text limit and, for a single
// line that does not scroll, within the width; cut short at a character
// boundary, with EN_MAXTEXT. False when nothing changed.
bool EditWindow::ReplaceSelection(std::string insert, bool canUndo, bool typing) {
    const size_t a = SelMin(), b = SelMax();
    const size_t kept = Text().size() - (b - a);
    // The test keeps the unsigned subtraction from wrapping when EM_LIMITTEXT has set a limit
    // below the present length. With a limit of 10, 8 bytes of text and 3 of them selected, 5 are
    // kept and 5 may come in.
    const size_t room = m_limit > kept ? m_limit - kept : 0;
    bool cut = false;
    if (insert.size() > room) {
        insert.resize(EditText::CharPrefix(insert, room));
        cut = true;
    }
    if (!Multi() && !(Style() & ES_AUTOHSCROLL)) {
        const int avail = FormatWidth();
        // Starts from the width of the text that stays on both sides of the selection and adds one
        // whole character at a time. With 100 pixels available, 80 kept and characters 8 wide, the
        // sums are 88, 96 and 104, so two fit.
        int width = Width(0, a) + Width(b, Text().size());
        size_t fits = 0;
        while (fits < insert.size()) {
            const size_t n = fits + EditText::UnitLength(insert, fits);
            width += MeasureBytes(insert.data() + fits, n - fits);
            if (width > avail) break;
            fits = n;
        }
        if (fits < insert.size()) {
            insert.resize(fits);
            cut = true;
        }
    }
    // Nothing to insert and nothing to remove: the model is left untouched and EN_UPDATE and
    // EN_CHANGE are not sent. With a selection, an insert cut down to nothing still removes the
    // selected text.
    if (insert.empty() && a == b) {
        if (cut) Notify(EN_MAXTEXT);
        return false;
    }
    m_model.ReplaceSelection(insert, canUndo, typing);
    TextChanged();
    if (cut) Notify(EN_MAXTEXT);
    return true;
}

void EditWindow::Type(std::string chars) {
    if (ReadOnly()) return;
    // One character that is not a digit refuses the whole input, which also keeps tabs and line
    // breaks out of a number field.
    if (Style() & ES_NUMBER) {
        for (char c : chars) {
            if (c < '0' || c > '9') return;
        }
    }
    ReplaceSelection(Converted(std::move(chars)), true, true);
}

void EditWindow::DeleteBack() {
    if (ReadOnly()) return;
    if (!m_model.HasSelection()) {
        if (Caret() == 0) return;
        // The character before the caret is made the selection, so one path does the removal, the
        // undo record and the notifications. At position 0 there is nothing to take and the parent
        // hears nothing.
        m_model.Select(Prev(Caret()), Caret());
    }
    ReplaceSelection({}, true, false);
}

void EditWindow::DeleteForward() {
    if (ReadOnly()) return;
    if (!m_model.HasSelection()) {
        if (Caret() >= Text().size()) return;
        // The caret argument stays where the caret is and the anchor goes one character ahead, so
        // the selection covers the character to be removed.
        m_model.Select(Next(Caret()), Caret());
    }
    ReplaceSelection({}, true, false);
}

void EditWindow::Copy() {
    const size_t a = SelMin(), b = SelMax();
    // A password does not reach the clipboard, and an empty selection leaves the clipboard's
    // present contents alone.
    if (a == b || Password()) return;
    if (!OpenClipboard(m_hwnd)) return;
    EmptyClipboard();
    // CF_TEXT must end in a zero byte, hence the extra byte, and the clipboard takes movable
    // memory.
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, b - a + 1)) {
        auto* bytes = static_cast<char*>(GlobalLock(memory));
        std::memcpy(bytes, Text().data() + a, b - a);
        bytes[b - a] = '\0';
        GlobalUnlock(memory);
        // Once SetClipboardData succeeds the system owns the block and it must not be freed here;
        // if the call fails, the block is still ours to free.
        if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
    }
    CloseClipboard();
}

// The clipboard's text goes in whole characters: one line for a single-line
// edit, line breaks made CR LF for a multi-line one.
void EditWindow::Paste() {
    if (ReadOnly()) return;
    std::string text;
    if (!OpenClipboard(m_hwnd)) return;
    if (HANDLE memory = GetClipboardData(CF_TEXT)) {
        const SIZE_T size = GlobalSize(memory);
        if (const auto* bytes = static_cast<const char*>(GlobalLock(memory))) {
            // The block belongs to the clipboard, so its text is copied out before the close. The
            // length is bounded by the block's size in case there is no terminating zero.
            text.assign(bytes, strnlen(bytes, size));
            GlobalUnlock(memory);
        }
    }
    // Closed before the text goes in, since the notifications run the parent's code, which may
    // want the clipboard itself.
    CloseClipboard();
    text = EditText::DropHalfCharacters(text);
    if (!Multi()) {
        // With no line break find_first_of returns npos, and the minimum turns that into the full
        // length. "ab\r\ncd" becomes "ab".
        text.resize(std::min(text.find_first_of("\r\n"), text.size()));
    } else {
        std::string lines;
        for (size_t i = 0; i < text.size(); ++i) {
            // Testing single bytes is enough: a Shift-JIS trail byte is 0x40 or higher, so it
            // cannot look like CR or LF.
            if (text[i] == '\r' || text[i] == '\n') {
                lines += "\r\n";
                // A CR LF pair counts as one break, so the LF is skipped; "a\rb", "a\nb" and
                // "a\r\nb" all give the same result.
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                lines += text[i];
            }
        }
        text.swap(lines);
    }
    if (text.empty()) return;
    // A single wrong character drops the whole paste: "12a" leaves the field as it was.
    if (Style() & ES_NUMBER) {
        for (char c : text) {
            if (c < '0' || c > '9') return;
        }
    }
    ReplaceSelection(Converted(std::move(text)), true, false);
}

// One level, which undoes itself: a second undo brings the change back.
void EditWindow::Undo() {
    // The change made by the undo goes through TextChanged like an edit, so the parent gets
    // EN_UPDATE and EN_CHANGE for it too.
    if (!m_model.CanUndo() || ReadOnly()) return;
    m_model.Undo();
    TextChanged();
}

void EditWindow::SetText(const char* text) {
    m_model.Reset(Converted(text ? text : ""));
    // The view goes back to the start instead of following the caret, which is why TextChanged is
    // not used. A lead byte still waiting in m_input is dropped with the old text. The limit in
    // m_limit is not applied to text set this way.
    m_scrollX = 0;
    m_firstLine = 0;
    m_input.Reset();
    m_goalX = -1;
    Layout();
    RestartBlink();
    Invalidate();
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
}

void EditWindow::SelectWordAt(size_t p) {
    if (Text().empty()) return;
    const auto [left, right] = m_model.WordAt(p);
    // The anchor is at the left end and the caret at the right, so a following Shift+arrow moves
    // the right end.
    SetSelection(left, right);
    ScrollCaretIntoView();
}

// A character the field's code page cannot hold (WM_UNICHAR): the field keeps
// its text, beeps, and tells its parent, which may say why.
void EditWindow::RefuseCharacter() {
    // A read-only field would take no character anyway, so it stays silent.
    if (ReadOnly()) return;
    MessageBeep(0); // MB_OK, the default sound
    Notify(EN_REFUSEDCHAR);
}

// A tracked tip of our own, below the field at the caret, owned by the field's window.
void EditWindow::ShowBalloon(const EDITBALLOONTIP& tip) {
    // A local copy that lives to the end of the method, because ti.lpszText points into it while
    // the messages are sent.
    std::string text = tip.pszText ? tip.pszText : "";
    if (tip.pszTitle && *tip.pszTitle) text = std::string(tip.pszTitle) + "\r\n" + text;
    // The tip window is made once and used again for later balloons, until WM_DESTROY takes it
    // down. Its font and maximum width are set at this point only.
    if (!m_balloon) {
        m_balloon = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                   0, 0, 0, 0, m_hwnd, nullptr, nullptr, nullptr);
        if (!m_balloon) return;
        SendMessage(m_balloon, WM_SETFONT, reinterpret_cast<WPARAM>(FontInUse()), FALSE);
        SendMessage(m_balloon, TTM_SETMAXTIPWIDTH, 0, 300);
    }
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
    ti.hwnd = m_hwnd;
    ti.uId = reinterpret_cast<UINT_PTR>(m_hwnd);
    ti.lpszText = text.data();
    // The tool is known by hwnd and uId, so removing it first lets the next message add it with
    // the new text. On the first balloon there is nothing to remove.
    SendMessage(m_balloon, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessage(m_balloon, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    RECT window{};
    GetWindowRect(m_hwnd, &window);
    POINT at = PointOf(Caret());
    ClientToScreen(m_hwnd, &at);
    // Tracking wants screen coordinates: x follows the caret, while y is 2 pixels under the
    // window's bottom edge, so a field ending at 300 gets its tip at 302.
    SendMessage(m_balloon, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, window.bottom + 2));
    SendMessage(m_balloon, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    // Showing another balloon restarts this timer, so the new text gets its full time.
    SetTimer(m_hwnd, kBalloonTimer, kBalloonMs, nullptr);
}

void EditWindow::HideBalloon() {
    if (!m_balloon) return;
    KillTimer(m_hwnd, kBalloonTimer);
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = m_hwnd;
    ti.uId = reinterpret_cast<UINT_PTR>(m_hwnd);
    // The tip is only switched off; its window and tool stay for the next ShowBalloon.
    SendMessage(m_balloon, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
}

// ---------------------------------------------------------------------------
// Messages

// Asked about a key by the dialog manager: unless the field takes line breaks,
// Return and Escape stay the dialog's (the default button, Cancel).
bool EditWindow::LeftToTheDialog(const MSG* msg) const {
    // False also covers a query that carries no message, so a multi-line field then claims every
    // key in WM_GETDLGCODE.
    if (!msg || (Style() & ES_WANTRETURN) || (msg->message != WM_KEYDOWN && msg->message != WM_CHAR))
        return false;
    const bool keyDown = msg->message == WM_KEYDOWN;
    // WM_KEYDOWN carries a virtual key and WM_CHAR a character code, so each is compared with its
    // own constants.
    return msg->wParam == (keyDown ? VK_ESCAPE : 27) || msg->wParam == (keyDown ? VK_RETURN : '\r');
}

void EditWindow::OnChar(BYTE c) {
    // Two-byte characters are joined before the switch looks at anything. Otherwise a trail byte
    // could be taken for a character of its own: 0x83 0x5C is one katakana, not a lead byte and a
    // 0x5C.
    const std::string typed = m_input.Feed(c);
    if (typed.empty()) return; // a lead byte waits for its trail byte
    if (typed.size() == 2) {
        Type(typed);
        return;
    }
    switch (c) {
    case 1: // Ctrl+A
        SetSelection(0, Text().size());
        return;
    case 3: // Ctrl+C
        Copy();
        return;
    case 22: // Ctrl+V
        Paste();
        return;
    case 24: // Ctrl+X
        // The password test is needed here as well: Copy would quietly do nothing, and the
        // deletion after it would lose the text. The same holds for Shift+Delete and WM_CUT.
        if (!ReadOnly() && !Password()) {
            Copy();
            ReplaceSelection({}, true, false);
        }
        return;
    case 26: // Ctrl+Z
        Undo();
        return;
    // Backspace is handled as a character, while Delete comes as a key in OnKeyDown.
    case 8:
        DeleteBack();
        return;
    case '\r':
        if (Multi() && (Style() & ES_WANTRETURN)) Type("\r\n");
        return;
    case '\t':
        // Tab moves the focus (or does nothing); Ctrl+Tab types a tab into a multi-line field.
        if (Multi() && (GetKeyState(VK_CONTROL) & 0x8000)) Type("\t");
        return;
    default:
        // Other control characters and the bytes that are no characters of the code page.
        if (c < 0x20 || c == 0x7F || c == 0x80 || c == 0xA0 || c >= 0xFD) return;
        // What is left is one byte: ASCII from 0x20 up, or a single-byte character such as the
        // half-width katakana from 0xA1 to 0xDF.
        Type(std::string(1, static_cast<char>(c)));
        return;
    }
}

void EditWindow::MoveVertically(long lines, bool extend) {
    const long li = static_cast<long>(LineOf(Caret()));
    // Needs at least one entry in m_lines, even for empty text; with none the upper bound would be
    // -1, below the lower one, which std::clamp does not allow.
    const long target = std::clamp<long>(li + lines, 0, static_cast<long>(m_lines.size()) - 1);
    // The column of the first vertical step is kept for the following ones. From x 120 through a
    // line that ends at 40, the caret sits at 40 there and returns to 120 on the next long line.
    const int goal = m_goalX >= 0 ? m_goalX : PointOf(Caret()).x;
    if (target != li) {
        MoveCaret(HitLine(static_cast<size_t>(target), goal), extend);
    } else if (!extend && m_model.HasSelection()) {
        // Already on the first or last line: the caret stays, but a move without Shift still ends
        // the selection.
        MoveCaret(Caret(), false);
    }
    // Must come after MoveCaret, because SetSelection has just cleared the remembered column.
    m_goalX = goal;
}

// A multi-line field asks its dialog for every key (DLGC_WANTALLKEYS; see
// LeftToTheDialog), so it moves the focus on Tab itself, as the dialog would:
// Tab and Shift+Tab step to the next and the previous tab stop; Ctrl+Tab types.
bool EditWindow::InDialog() const {
    HWND parent = GetParent(m_hwnd);
    char name[16];
    // A longer class name is cut to the 15 characters that fit, which still cannot equal the short
    // name of the dialog class.
    return parent && GetClassName(parent, name, sizeof name) > 0 && std::strcmp(name, WC_DIALOG) == 0;
}

void EditWindow::OnKeyDown(WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool control = GetKeyState(VK_CONTROL) & 0x8000;
    const bool multi = Multi();
    const bool selected = m_model.HasSelection();
    switch (key) {
    case VK_TAB:
        // With a zero lParam, wParam 0 asks the dialog for the next tab stop and 1 for the
        // previous one.
        if (multi && !control && InDialog()) SendMessage(GetParent(m_hwnd), WM_NEXTDLGCTL, shift ? 1 : 0, 0);
        return;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        // In a single-line field Up acts as Left and Down as Right.
        const bool back = key == VK_LEFT || (!multi && key == VK_UP);
        if (multi && (key == VK_UP || key == VK_DOWN)) {
            MoveVertically(key == VK_UP ? -1 : 1, shift);
        } else if (selected && !shift && !control) {
            MoveCaret(back ? SelMin() : SelMax(), false); // an arrow ends a selection at its side
        } else if (control) {
            MoveCaret(back ? m_model.WordLeft(Caret()) : m_model.WordRight(Caret()), shift);
        } else {
            MoveCaret(back ? Prev(Caret()) : Next(Caret()), shift);
        }
        return;
    }
    case VK_PRIOR:
    case VK_NEXT:
        // A page is as many lines as are visible, and the remembered column holds across pages
        // too.
        if (multi) MoveVertically(key == VK_PRIOR ? -VisibleLines() : VisibleLines(), shift);
        return;
    case VK_HOME:
        MoveCaret(control || !multi ? 0 : m_lines[LineOf(Caret())].start, shift);
        return;
    case VK_END: {
        if (control || !multi) {
            MoveCaret(Text().size(), shift);
            return;
        }
        const size_t li = LineOf(Caret());
        const EditLine& line = m_lines[li];
        const bool wrapped = li + 1 < m_lines.size() && m_lines[li + 1].start == line.end;
        MoveCaret(wrapped && line.end > line.start ? Prev(line.end) : line.end, shift);
        return;
    }
    case VK_DELETE:
        if (shift) {
            if (!ReadOnly() && !Password()) {
                Copy();
                ReplaceSelection({}, true, false);
            }
        } else {
            DeleteForward();
        }
        return;
    case VK_INSERT:
        if (control) Copy();
        if (shift) Paste();
        return;
    case 'A':
        // The same keystroke can arrive again in OnChar as character 1, where it selects the same
        // range once more.
        if (control && !shift) SetSelection(0, Text().size());
        return;
    default:
        return;
    }
}

int EditWindow::DrawRun(HDC hdc, int x, int y, size_t a, size_t b) {
    if (a >= b) return x;
    // The drawn bytes come from Shown and the step forward from Width. The returned x is where the
    // next run on the line begins.
    const std::string shown = Shown(a, b);
    TextOut(hdc, x, y, shown.data(), static_cast<int>(shown.size()));
    return x + Width(a, b);
}

// The parent chooses the colours: WM_CTLCOLOREDIT for an editable field,
// WM_CTLCOLORSTATIC for a read-only or disabled one. The selection shows, white
// on the highlight colour, while the field has the focus (or keeps it shown).
void EditWindow::Paint(HDC hdc) {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    HGDIOBJ oldFont = SelectObject(hdc, FontInUse());
    const bool enabled = IsWindowEnabled(m_hwnd);
    const UINT ask = !enabled || ReadOnly() ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HBRUSH brush = nullptr;
    if (HWND parent = GetParent(m_hwnd))
        brush = reinterpret_cast<HBRUSH>(
            SendMessage(parent, ask, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(m_hwnd)));
    // When there is no parent, or it answers with no brush, the default procedure supplies the
    // brush and the system colours.
    if (!brush)
        brush = reinterpret_cast<HBRUSH>(
            DefWindowProc(m_hwnd, ask, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(m_hwnd)));
    FillRect(hdc, &client, brush);
    // After the parent has been asked, so the grey wins over whatever text colour it set.
    if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));

    const RECT format = FormatRect();
    const bool showSelection = (m_focused || (Style() & ES_NOHIDESEL)) && m_model.HasSelection();
    // A hidden selection becomes the empty range 0-0, so the loop below draws each line as plain
    // text without a case of its own.
    const size_t selA = showSelection ? SelMin() : 0, selB = showSelection ? SelMax() : 0;
    const int saved = SaveDC(hdc);
    // Clipping to the format rectangle keeps horizontally scrolled text out of the margins. It is
    // undone before the caret is drawn, so a caret at the right edge is not cut off.
    IntersectClipRect(hdc, format.left, client.top, format.right, client.bottom);
    for (size_t li = m_firstLine; li < m_lines.size(); ++li) {
        const int y = format.top + static_cast<int>(li - m_firstLine) * m_lineHeight;
        if (y >= client.bottom) break;
        const EditLine& line = m_lines[li];
        const size_t s0 = std::clamp(selA, line.start, line.end), s1 = std::clamp(selB, line.start, line.end);
        int x = DrawRun(hdc, LineOriginX(line), y, line.start, s0);
        if (s0 < s1) {
            const RECT highlight{x, y, x + Width(s0, s1), y + m_lineHeight};
            FillRect(hdc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
            const COLORREF oldText = SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            // Transparent, so the text does not paint its own background over the highlight. Mode
            // and colour are put back at once, because the runs that follow need those the parent
            // chose.
            const int oldMode = SetBkMode(hdc, TRANSPARENT);
            x = DrawRun(hdc, x, y, s0, s1);
            SetBkMode(hdc, oldMode);
            SetTextColor(hdc, oldText);
        }
        DrawRun(hdc, x, y, s1, line.end);
    }
    RestoreDC(hdc, saved);
    if (m_focused && m_caretOn) {
        const POINT p = PointOf(Caret());
        const RECT caret{p.x, p.y, p.x + 1, p.y + m_lineHeight};
        // Inverting makes the caret show on the background and on the highlight alike. It works
        // because each paint fills the client area first, so the caret is inverted once and not
        // back again.
        InvertRect(hdc, &caret);
    }
    SelectObject(hdc, oldFont);
}

LRESULT EditWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // The style can be changed from outside with SetWindowLongPtr, so the model is told the
    // current mode before each message.
    m_model.SetMultiline(Multi());
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_SETTEXT:
        SetText(reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        // wParam counts the terminating zero: a buffer of 5 takes at most 4 bytes of text. A size
        // of 0 must leave here, or wParam - 1 would wrap to a huge number.
        if (!buffer || wParam == 0) return 0;
        // Cut short at a character boundary, never in half a character.
        const size_t n = Snap(std::min<size_t>(wParam - 1, Text().size()));
        std::memcpy(buffer, Text().data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(Text().size());
    case WM_SETFONT:
        // The font stays the sender's: the handle is kept but not copied, so it must remain valid
        // while the field uses it.
        m_font = reinterpret_cast<HFONT>(wParam);
        UpdateFontMetrics();
        UseFontMargins();
        Layout();
        ScrollCaretIntoView();
        if (LOWORD(static_cast<DWORD_PTR>(lParam))) Invalidate();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FontInUse());
    case WM_GETDLGCODE: {
        // DLGC_HASSETSEL lets the dialog manager select the field's text when Tab brings the focus
        // here. DLGC_WANTALLKEYS is added only for a multi-line field, and not for the keys
        // LeftToTheDialog gives up.
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (Multi() && !LeftToTheDialog(reinterpret_cast<const MSG*>(lParam))) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SIZE:
        Layout();
        ScrollCaretIntoView();
        Invalidate();
        return 0;
    case WM_ENABLE:
        Invalidate();
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint fills the whole client area
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC hdc = BeginPaint(m_hwnd, &ps)) {
            Paint(hdc);
            EndPaint(m_hwnd, &ps);
        }
        return 0;
    }
    case WM_SETFOCUS:
        m_focused = true;
        RestartBlink();
        Invalidate();
        Notify(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        HideBalloon();
        m_focused = false;
        m_caretOn = false;
        // A lead byte typed before the focus left must not join with a byte typed after it
        // returns.
        m_input.Reset();
        KillTimer(m_hwnd, kBlinkTimer);
        Invalidate();
        Notify(EN_KILLFOCUS);
        return 0;
    case WM_TIMER:
        if (wParam == kBalloonTimer) HideBalloon();
        if (wParam != kBlinkTimer) return 0;
        // A blink message already queued can still arrive after the focus has gone.
        if (!m_focused) {
            KillTimer(m_hwnd, kBlinkTimer);
            return 0;
        }
        m_caretOn = !m_caretOn;
        Invalidate();
        return 0;
    case WM_CHAR:
        OnChar(static_cast<BYTE>(wParam));
        return 0;
    case WM_UNICHAR:
        // UNICODE_NOCHAR is a question, not a character: TRUE tells the sender that the window
        // handles WM_UNICHAR.
        if (wParam == UNICODE_NOCHAR) return TRUE;
        RefuseCharacter();
        return FALSE;
    case EM_SHOWBALLOONTIP: {
        const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(lParam);
        // A structure smaller than the one known here would be read past its end.
        if (!tip || tip->cbStruct < sizeof(EDITBALLOONTIP)) return FALSE;
        ShowBalloon(*tip);
        return TRUE;
    }
    case EM_HIDEBALLOONTIP:
        HideBalloon();
        return TRUE;
    case WM_DESTROY:
        if (m_balloon) DestroyWindow(m_balloon);
        // Cleared so that a HideBalloon arriving later finds no tip window and returns at once.
        m_balloon = nullptr;
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(wParam);
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != m_hwnd) {
            SetFocus(m_hwnd);
            // SetFocus runs focus handlers and the parent's notifications, which may move the
            // focus elsewhere or destroy this window; the click is then dropped.
            if (!IsWindow(m_hwnd) || GetFocus() != m_hwnd) return 0;
        }
        MoveCaret(HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), wParam & MK_SHIFT);
        m_dragging = true;
        // With the capture a drag goes on when the mouse leaves the field, and the button's
        // release is still seen.
        SetCapture(m_hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_dragging && (wParam & MK_LBUTTON))
            MoveCaret(HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
        return 0;
    case WM_LBUTTONUP:
        if (m_dragging) {
            // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED before it returns.
            m_dragging = false;
            if (GetCapture() == m_hwnd) ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        m_dragging = false;
        return 0;
    case WM_LBUTTONDBLCLK:
        SelectWordAt(HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_MOUSEWHEEL:
        if (Multi()) {
            const int notches = static_cast<SHORT>(HIWORD(wParam)) / 120;
            const long first = static_cast<long>(m_firstLine) - 3L * notches;
            m_firstLine =
                static_cast<size_t>(std::clamp<long>(first, 0, static_cast<long>(m_lines.size()) - 1));
            Invalidate();
        }
        return 0;
    case WM_CUT:
        if (!ReadOnly() && !Password() && m_model.HasSelection()) {
            Copy();
            ReplaceSelection({}, true, false);
        }
        return 0;
    case WM_COPY:
        Copy();
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    case WM_CLEAR:
        if (!ReadOnly() && m_model.HasSelection()) ReplaceSelection({}, true, false);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        Undo();
        return m_model.CanUndo() ? TRUE : FALSE;
    case EM_CANUNDO:
        return m_model.CanUndo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        m_model.EmptyUndo();
        return 0;
    case EM_GETSEL: {
        const size_t a = SelMin(), b = SelMax();
        if (auto* start = reinterpret_cast<DWORD*>(wParam)) *start = static_cast<DWORD>(a);
        if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = static_cast<DWORD>(b);
        // Each half of the packed result holds 16 bits, so a position over 65535 answers -1. The
        // full values are already stored through the pointers, either of which may be null.
        if (a > 0xFFFF || b > 0xFFFF) return -1;
        // The DWORD cast keeps a set top bit from spreading through a 64-bit result, as it would
        // with an end of 0x8000.
        return static_cast<DWORD>(MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b)));
    }
    case EM_SETSEL: {
        // Going through int brings back the sign of a -1 sent as a 32-bit value. A negative start
        // drops the selection at the caret, and a negative end means the end of the text, so 0 and
        // -1 select everything.
        const auto start = static_cast<long long>(static_cast<int>(wParam));
        const auto end = static_cast<long long>(static_cast<int>(lParam));
        const size_t length = Text().size();
        auto position = [&](long long v) { return v < 0 ? length : std::min<size_t>(v, length); };
        if (start < 0) {
            SetSelection(Caret(), Caret());
        } else {
            // Start is the anchor and end the caret, in the order given: 5 and 2 leave the caret
            // at 2. The view does not move until EM_SCROLLCARET.
            SetSelection(Snap(position(start)), Snap(position(end)));
        }
        return 0;
    }
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(lParam);
        // Read-only is not tested, unlike for typing and pasting, but the text limit and the width
        // still hold. wParam decides whether the change can be undone.
        ReplaceSelection(Converted(EditText::DropHalfCharacters(text ? text : "")), wParam != 0, false);
        return 0;
    }
    case EM_SCROLLCARET:
        ScrollCaretIntoView();
        Invalidate();
        return TRUE;
    case EM_GETMODIFY:
        return m_model.Modified() ? TRUE : FALSE;
    case EM_SETMODIFY:
        m_model.SetModified(wParam != 0);
        return 0;
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(m_lines.size());
    case EM_LINEINDEX: {
        const auto line = static_cast<int>(wParam);
        // A negative line number asks for the line with the caret.
        if (line < 0) return static_cast<LRESULT>(m_lines[LineOf(Caret())].start);
        if (static_cast<size_t>(line) >= m_lines.size()) return -1;
        return static_cast<LRESULT>(m_lines[static_cast<size_t>(line)].start);
    }
    case EM_LINEFROMCHAR: {
        const auto index = static_cast<int>(wParam);
        return static_cast<LRESULT>(LineOf(index < 0 ? SelMin() : Snap(static_cast<size_t>(index))));
    }
    case EM_LINELENGTH: {
        const auto index = static_cast<int>(wParam);
        if (index < 0) { // the unselected characters on the lines of the selection
            const size_t a = SelMin(), b = SelMax();
            return static_cast<LRESULT>((a - m_lines[LineOf(a)].start) +
                                        (m_lines[LineOf(b)].end - std::min(b, m_lines[LineOf(b)].end)));
        }
        const EditLine& line = m_lines[LineOf(Snap(static_cast<size_t>(index)))];
        return static_cast<LRESULT>(line.end - line.start);
    }
    case EM_GETLINE: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer) return 0;
        WORD size = 0;
        // The buffer's first WORD holds its size on entry and must be read before the text
        // overwrites it. memcpy is used since a char buffer need not be aligned for a WORD.
        std::memcpy(&size, buffer, sizeof size);
        const size_t li = Multi() ? static_cast<size_t>(wParam) : 0;
        if (li >= m_lines.size()) return 0;
        const EditLine& line = m_lines[li];
        const std::string text = Text().substr(line.start, line.end - line.start);
        const size_t n = EditText::CharPrefix(text, size);
        std::memcpy(buffer, text.data(), n); // no terminating zero, as Windows copies it
        return static_cast<LRESULT>(n);
    }
    case EM_LIMITTEXT:
        // Zero lifts the limit. Text already longer than a new limit is not cut; only later
        // insertions are held to it.
        m_limit = wParam ? static_cast<size_t>(wParam) : kNoLimit;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(m_limit);
    case EM_SETREADONLY: {
        const DWORD style = Style();
        SetWindowLongPtr(m_hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
        Invalidate();
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
        if (Multi()) return 0;
        const DWORD style = Style();
        // Turning the mode off clears the style but keeps the character, which is why
        // EM_GETPASSWORDCHAR asks Password() first.
        if (wParam) m_passwordChar = static_cast<char>(wParam);
        SetWindowLongPtr(m_hwnd, GWL_STYLE, wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD));
        UpdateFontMetrics();
        Layout();
        ScrollCaretIntoView();
        Invalidate();
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        // Through BYTE, so a character of 0x80 or above does not come back negative.
        return Password() ? static_cast<BYTE>(m_passwordChar) : 0;
    case EM_SETMARGINS: {
        // Compared as a whole value first, because EC_USEFONTINFO has the bits of both margins set
        // and would pass the two tests below.
        if (wParam == EC_USEFONTINFO) {
            UseFontMargins();
        } else {
            if (wParam & EC_LEFTMARGIN) m_marginLeft = LOWORD(static_cast<DWORD_PTR>(lParam));
            if (wParam & EC_RIGHTMARGIN) m_marginRight = HIWORD(static_cast<DWORD_PTR>(lParam));
        }
        Layout();
        ScrollCaretIntoView();
        Invalidate();
        return 0;
    }
    case EM_GETMARGINS:
        return static_cast<DWORD>(
            MAKELONG(static_cast<WORD>(m_marginLeft), static_cast<WORD>(m_marginRight)));
    case EM_GETRECT:
        if (auto* rect = reinterpret_cast<RECT*>(lParam)) *rect = FormatRect();
        return 0;
    case EM_GETFIRSTVISIBLELINE: {
        if (Multi()) return static_cast<LRESULT>(m_firstLine);
        const RECT r = FormatRect();
        // A single-line field answers with a character position instead of a line: the one found
        // at the left edge of the format rectangle.
        return static_cast<LRESULT>(HitLine(0, r.left));
    }
    case EM_POSFROMCHAR: {
        const auto index = static_cast<long long>(static_cast<int>(wParam));
        // The position just after the last character has no character, so it gets -1 as well.
        if (index < 0 || static_cast<size_t>(index) >= Text().size()) return -1;
        const POINT p = PointOf(Snap(static_cast<size_t>(index)));
        // A scrolled-out character can have negative coordinates, so the caller must read both
        // words as signed. The DWORD cast keeps such a result from being widened to a negative one
        // in 64 bits.
        return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    case EM_CHARFROMPOS: {
        const size_t p = HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Position in the low word and line in the high word, each capped at 65535 because neither
        // word can hold more.
        return static_cast<DWORD>(MAKELONG(static_cast<WORD>(std::min<size_t>(p, 0xFFFF)),
                                           static_cast<WORD>(std::min<size_t>(LineOf(p), 0xFFFF))));
    }
    default:
        return DefWindowProc(m_hwnd, message, wParam, lParam);
    }
}

} // namespace platform::controls

namespace {

using platform::controls::EditWindow;

// The local reference keeps the EditWindow alive until the call returns, even if a notification
// sent from Handle makes the parent destroy the window. Messages that arrive before WM_NCCREATE
// find no state and get the default handling.
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto edit = platform::controls::StateOf<EditWindow>(hwnd);
    if (message == WM_NCCREATE && !edit) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // FALSE here makes the window's creation fail.
        if (!cs) return FALSE;
        platform::controls::AttachState(hwnd, std::make_shared<EditWindow>(hwnd, *cs));
        return TRUE;
    }
    if (message == WM_NCDESTROY) {
        // The slot is emptied first, so later messages find no state. The object itself lives on
        // through the references still held, such as edit here.
        if (platform::controls::DetachState<EditWindow>(hwnd)) {
            KillTimer(hwnd, EditWindow::kBlinkTimer);
            KillTimer(hwnd, EditWindow::kBalloonTimer);
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    if (!edit) return DefWindowProc(hwnd, message, wParam, lParam);
    return edit->Handle(message, wParam, lParam);
}

} // namespace

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK, which selects a word; without it a double click would
// arrive as two plain clicks. constinit makes the compiler build the value, so it is ready before
// any start-up code uses it.
constinit const WNDCLASS platform::controls::kEditClass = ControlClass(WC_EDIT, EditProc, CS_DBLCLKS);
