// The EDIT window class over a Shift-JIS byte string. Every position the control
// keeps (caret, selection, line starts) stands at the start of a character: a
// position is only ever found by walking the text from the start of its line,
// because a trail byte can look like a lead byte (メ is 83 81).
#include "platform/controls/ControlSupport.h"
#include "platform/controls/EditControl.h"
#include "platform/controls/Register.h"
#include "platform/core/DoubleByteInput.h"
#include "platform/graphics/Gdi.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr UINT_PTR kBlinkTimer = 0xEC01;
constexpr UINT kBlinkMs = 530;
constexpr size_t kDefaultLimit = 32767; // what Windows allows before EM_LIMITTEXT
constexpr size_t kNoLimit = 0x7FFFFFFE;

// 2 for a lead byte followed by a trail byte, else 1.
size_t UnitLength(const std::string& s, size_t i) {
    return i + 1 < s.size() && IsDBCSLeadByte(static_cast<BYTE>(s[i])) &&
                   IsDBCSTrailByte(static_cast<BYTE>(s[i + 1]))
               ? 2
               : 1;
}

// The longest prefix of s of at most n bytes that ends on a character boundary.
size_t CharPrefix(const std::string& s, size_t n) {
    size_t p = 0;
    while (p < s.size()) {
        const size_t next = p + UnitLength(s, p);
        if (next > n) break;
        p = next;
    }
    return p;
}

// A half character (a lead byte without its trail) is never let in.
std::string DropHalfCharacters(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t p = 0; p < s.size();) {
        const size_t n = UnitLength(s, p);
        if (n == 2 || !IsDBCSLeadByte(static_cast<BYTE>(s[p]))) out.append(s, p, n);
        p += n;
    }
    return out;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

struct Line {
    size_t start; // first byte
    size_t end;   // one past the last shown byte; a CR LF that ends the line is not part of it
};

class Edit {
public:
    Edit(HWND hwnd, const CREATESTRUCT& cs);
    ~Edit();
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct Snapshot {
        std::string text;
        size_t anchor, caret;
    };

    DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(m_hwnd, GWL_STYLE)); }
    bool Multi() const { return Style() & ES_MULTILINE; }
    bool ReadOnly() const { return Style() & ES_READONLY; }
    bool Password() const { return !Multi() && (Style() & ES_PASSWORD); }
    size_t SelMin() const { return std::min(m_anchor, m_caret); }
    size_t SelMax() const { return std::max(m_anchor, m_caret); }
    HFONT FontInUse() const { return platform::controls::FontOrDefault(m_font); }

    // Characters
    size_t Unit(size_t p) const { return UnitLength(m_text, p); }
    bool IsBreakAt(size_t p) const {
        return Multi() && p + 1 < m_text.size() && m_text[p] == '\r' && m_text[p + 1] == '\n';
    }
    size_t ParagraphStart(size_t p) const;
    size_t Snap(size_t p) const;
    size_t Prev(size_t p) const;
    size_t Next(size_t p) const;
    int ClassAt(size_t p) const;
    size_t WordLeft(size_t p) const;
    size_t WordRight(size_t p) const;
    std::string Converted(std::string s) const;

    // Geometry
    void UpdateFontMetrics();
    void UseFontMargins();
    RECT FormatRect() const;
    int FormatWidth() const {
        const RECT r = FormatRect();
        return std::max(0, static_cast<int>(r.right - r.left));
    }
    int MeasureBytes(const char* s, size_t n) const;
    int Width(size_t a, size_t b) const { return a < b ? MeasureBytes(m_text.data() + a, b - a) : 0; }
    std::string Shown(size_t a, size_t b) const;
    void Layout();
    void WrapParagraph(size_t p, size_t q, int avail);
    size_t LineOf(size_t p) const;
    int VisibleLines() const;
    int LineOriginX(const Line& line) const;
    POINT PointOf(size_t p) const;
    size_t HitLine(size_t line, int x) const;
    size_t HitTest(int x, int y) const;
    void ScrollCaretIntoView();

    // Changes
    void Invalidate() { InvalidateRect(m_hwnd, nullptr, FALSE); }
    void Notify(WORD code);
    void RestartBlink();
    void SetSelection(size_t anchor, size_t caret);
    void MoveCaret(size_t p, bool extend);
    bool ReplaceSelection(std::string insert, bool canUndo, bool typing);
    void Type(std::string chars);
    void DeleteBack();
    void DeleteForward();
    void Copy();
    void Paste();
    void Undo();
    void SetText(const char* text);
    void SelectWordAt(size_t p);

    // Messages
    void OnChar(BYTE c);
    void OnKeyDown(WPARAM key);
    void MoveVertically(long lines, bool extend);
    void Paint(HDC hdc);
    int DrawRun(HDC hdc, int x, int y, size_t a, size_t b);

    HWND m_hwnd;
    std::string m_text;
    size_t m_anchor = 0, m_caret = 0; // the selection runs from the anchor to the caret
    size_t m_limit = kDefaultLimit;
    bool m_modified = false;
    bool m_focused = false;
    bool m_caretOn = false; // the blink phase
    bool m_dragging = false;
    bool m_typing = false;  // the last change was typing at the caret: more typing joins its undo step
    platform::DoubleByteInput m_input; // a typed lead byte waits here for its trail byte
    HFONT m_font = nullptr;
    HDC m_measure = nullptr;
    int m_lineHeight = 1;
    int m_averageWidth = 1;
    int m_marginLeft = 1, m_marginRight = 1;
    int m_passwordWidth = 1;
    char m_passwordChar = '*';
    int m_scrollX = 0;
    size_t m_firstLine = 0;
    int m_goalX = -1; // the column kept while the caret moves up and down
    std::vector<Line> m_lines;
    std::optional<Snapshot> m_undo;
};

Edit::Edit(HWND hwnd, const CREATESTRUCT& cs) : m_hwnd(hwnd) {
    m_measure = CreateCompatibleDC(nullptr);
    m_text = Converted(cs.lpszName ? cs.lpszName : "");
    UpdateFontMetrics();
    UseFontMargins();
    Layout();
}

Edit::~Edit() {
    if (m_measure) DeleteDC(m_measure);
}

// ---------------------------------------------------------------------------
// Characters

// Where the caret's paragraph begins: just after a CR LF, or at the start.
size_t Edit::ParagraphStart(size_t p) const {
    if (!Multi()) return 0;
    p = std::min(p, m_text.size());
    while (p >= 2 && !(m_text[p - 2] == '\r' && m_text[p - 1] == '\n')) --p;
    return p < 2 ? 0 : p;
}

// The start of the character that p falls in.
size_t Edit::Snap(size_t p) const {
    p = std::min(p, m_text.size());
    if (Multi() && p > 0 && p < m_text.size() && m_text[p - 1] == '\r' && m_text[p] == '\n') --p;
    size_t q = ParagraphStart(p);
    while (q < p) {
        const size_t next = q + Unit(q);
        if (next > p) break;
        q = next;
    }
    return q;
}

size_t Edit::Prev(size_t p) const {
    if (p == 0) return 0;
    if (Multi() && p >= 2 && m_text[p - 2] == '\r' && m_text[p - 1] == '\n') return p - 2;
    size_t q = ParagraphStart(p), last = q;
    while (q < p) {
        last = q;
        q += Unit(q);
    }
    return last;
}

size_t Edit::Next(size_t p) const {
    if (p >= m_text.size()) return m_text.size();
    return IsBreakAt(p) ? p + 2 : p + Unit(p);
}

// Words for double clicks and Ctrl with the arrows: runs of one kind of character.
int Edit::ClassAt(size_t p) const {
    if (p >= m_text.size()) return -1;
    if (IsBreakAt(p)) return 1;
    if (IsSpace(m_text[p])) return 0;
    return Unit(p) == 2 ? 3 : 2;
}

size_t Edit::WordLeft(size_t p) const {
    while (p > 0 && ClassAt(Prev(p)) == 0) p = Prev(p);
    if (p == 0) return 0;
    const int cls = ClassAt(Prev(p));
    p = Prev(p);
    if (cls == 1) return p;
    while (p > 0 && ClassAt(Prev(p)) == cls) p = Prev(p);
    return p;
}

size_t Edit::WordRight(size_t p) const {
    const int cls = ClassAt(p);
    if (cls < 0) return p;
    if (cls == 1) {
        p = Next(p);
    } else if (cls != 0) {
        while (ClassAt(p) == cls) p = Next(p);
    }
    while (ClassAt(p) == 0) p = Next(p);
    return p;
}

// Upper or lower case for the styles that ask for it, letter by letter: a trail
// byte may be an ASCII letter and must stay as it is.
std::string Edit::Converted(std::string s) const {
    const DWORD style = Style();
    if (!(style & (ES_UPPERCASE | ES_LOWERCASE))) return s;
    for (size_t p = 0; p < s.size(); p += UnitLength(s, p)) {
        if (UnitLength(s, p) != 1) continue;
        char& c = s[p];
        if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// ---------------------------------------------------------------------------
// Geometry

void Edit::UpdateFontMetrics() {
    SelectObject(m_measure, FontInUse());
    TEXTMETRIC tm{};
    GetTextMetrics(m_measure, &tm);
    m_lineHeight = std::max<int>(1, tm.tmHeight);
    m_averageWidth = std::max<int>(1, tm.tmAveCharWidth);
    SIZE size{};
    GetTextExtentPoint32(m_measure, &m_passwordChar, 1, &size);
    m_passwordWidth = size.cx;
}

// The margins EC_USEFONTINFO gives: a third of the font's average character width.
void Edit::UseFontMargins() {
    m_marginLeft = m_marginRight = std::max(1, m_averageWidth / 3);
}

// The text area: the client area within the margins; a single line sits one
// pixel below the top, as Windows places it.
RECT Edit::FormatRect() const {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    RECT r{client.left + m_marginLeft, client.top + (Multi() ? 0 : 1), client.right - m_marginRight,
           client.bottom};
    if (r.right < r.left) r.right = r.left;
    return r;
}

int Edit::MeasureBytes(const char* s, size_t n) const {
    if (Password()) {
        int count = 0;
        const std::string part(s, n);
        for (size_t p = 0; p < part.size(); p += UnitLength(part, p)) ++count;
        return count * m_passwordWidth;
    }
    SIZE size{};
    GetTextExtentPoint32(m_measure, s, static_cast<int>(n), &size);
    return size.cx;
}

// What the bytes [a, b) look like on screen: themselves, or a password character each.
std::string Edit::Shown(size_t a, size_t b) const {
    if (!Password()) return m_text.substr(a, b - a);
    std::string stars;
    for (size_t p = a; p < b; p += Unit(p)) stars += m_passwordChar;
    return stars;
}

void Edit::Layout() {
    m_lines.clear();
    if (!Multi()) {
        m_lines.push_back({0, m_text.size()});
    } else {
        const bool wrap = !(Style() & ES_AUTOHSCROLL);
        const int avail = FormatWidth();
        size_t p = 0;
        for (;;) {
            const size_t q = m_text.find("\r\n", p);
            const size_t end = q == std::string::npos ? m_text.size() : q;
            if (wrap) {
                WrapParagraph(p, end, avail);
            } else {
                m_lines.push_back({p, end});
            }
            if (q == std::string::npos) break;
            p = q + 2;
        }
    }
    m_firstLine = std::min(m_firstLine, m_lines.size() - 1);
}

// Breaks [p, q) into lines no wider than avail: after spaces, which may hang
// past the edge, and before or after a two-byte character; a word longer than
// the line is broken where it stops fitting.
void Edit::WrapParagraph(size_t p, size_t q, int avail) {
    size_t s = p;
    do {
        size_t e = s, lastBreak = s;
        bool breakHere = false;
        int width = 0;
        while (e < q) {
            const size_t n = e + Unit(e);
            const int w = Width(e, n);
            if (e > s && width + w > avail) break;
            width += w;
            const bool wide = n - e == 2, space = IsSpace(m_text[e]);
            e = n;
            if (e < q) {
                breakHere = (space && !IsSpace(m_text[e])) || wide || Unit(e) == 2;
                if (breakHere) lastBreak = e;
            }
        }
        if (e < q) {
            while (e < q && IsSpace(m_text[e])) {
                ++e;
                breakHere = true;
            }
            if (e < q && !breakHere && lastBreak > s) e = lastBreak;
        }
        m_lines.push_back({s, e});
        s = e;
    } while (s < q);
}

// The line a position shows on; a position where a line wraps belongs to the next.
size_t Edit::LineOf(size_t p) const {
    auto it = std::upper_bound(m_lines.begin(), m_lines.end(), p,
                               [](size_t pos, const Line& line) { return pos < line.start; });
    return it == m_lines.begin() ? 0 : static_cast<size_t>(it - m_lines.begin()) - 1;
}

int Edit::VisibleLines() const {
    const RECT r = FormatRect();
    return std::max(1, static_cast<int>(r.bottom - r.top) / m_lineHeight);
}

int Edit::LineOriginX(const Line& line) const {
    const RECT r = FormatRect();
    const int avail = r.right - r.left, width = Width(line.start, line.end);
    int x = r.left;
    if (width < avail) {
        const DWORD align = Style() & (ES_CENTER | ES_RIGHT);
        if (align == ES_RIGHT) {
            x += avail - width;
        } else if (align == ES_CENTER) {
            x += (avail - width) / 2;
        }
    }
    return x - m_scrollX;
}

POINT Edit::PointOf(size_t p) const {
    const size_t li = LineOf(p);
    const Line& line = m_lines[li];
    const RECT r = FormatRect();
    const int row = static_cast<int>(li) - static_cast<int>(m_firstLine);
    return POINT{LineOriginX(line) + Width(line.start, std::min(p, line.end)), r.top + row * m_lineHeight};
}

// The character boundary nearest to x on a line. Past the end of a wrapped line
// the caret stays on that line, before its last character.
size_t Edit::HitLine(size_t li, int x) const {
    const Line& line = m_lines[li];
    size_t p = line.start, last = line.start;
    int cx = LineOriginX(line);
    while (p < line.end) {
        const size_t n = p + Unit(p);
        const int w = Width(p, n);
        if (2 * (x - cx) < w) return p;
        cx += w;
        last = p;
        p = n;
    }
    const bool wrapped = li + 1 < m_lines.size() && m_lines[li + 1].start == line.end;
    return wrapped && line.end > line.start ? last : line.end;
}

size_t Edit::HitTest(int x, int y) const {
    size_t li = 0;
    if (Multi()) {
        const RECT r = FormatRect();
        const int dy = y - static_cast<int>(r.top);
        const long row = dy >= 0 ? dy / m_lineHeight : -((-dy + m_lineHeight - 1) / m_lineHeight);
        const long line = static_cast<long>(m_firstLine) + row;
        li = static_cast<size_t>(std::clamp<long>(line, 0, static_cast<long>(m_lines.size()) - 1));
    }
    return HitLine(li, x);
}

void Edit::ScrollCaretIntoView() {
    const size_t li = LineOf(m_caret);
    if (Multi()) {
        const size_t visible = static_cast<size_t>(VisibleLines());
        if (li < m_firstLine) m_firstLine = li;
        if (li >= m_firstLine + visible) m_firstLine = li - visible + 1;
    }
    if (!(Style() & ES_AUTOHSCROLL)) {
        m_scrollX = 0;
        return;
    }
    const Line& line = m_lines[li];
    const int avail = FormatWidth(), width = Width(line.start, line.end);
    if (width <= avail) {
        m_scrollX = 0;
        return;
    }
    const int x = Width(line.start, m_caret);
    if (x - m_scrollX > avail) m_scrollX = x - avail;
    if (x < m_scrollX) m_scrollX = x;
    m_scrollX = std::clamp(m_scrollX, 0, width - avail);
}

// ---------------------------------------------------------------------------
// Changes

void Edit::Notify(WORD code) {
    platform::controls::NotifyParent(m_hwnd, code);
}

// A caret that moves is shown at once and blinks from there.
void Edit::RestartBlink() {
    if (!m_focused) return;
    m_caretOn = true;
    SetTimer(m_hwnd, kBlinkTimer, kBlinkMs, nullptr);
}

void Edit::SetSelection(size_t anchor, size_t caret) {
    m_anchor = anchor;
    m_caret = caret;
    m_typing = false;
    m_goalX = -1;
    RestartBlink();
    Invalidate();
}

void Edit::MoveCaret(size_t p, bool extend) {
    SetSelection(extend ? m_anchor : p, p);
    ScrollCaretIntoView();
}

// Puts text in place of the selection, within the text limit and, for a single
// line that does not scroll, within the width; cut short at a character
// boundary, with EN_MAXTEXT. False when nothing changed.
bool Edit::ReplaceSelection(std::string insert, bool canUndo, bool typing) {
    const size_t a = SelMin(), b = SelMax();
    const size_t kept = m_text.size() - (b - a);
    const size_t room = m_limit > kept ? m_limit - kept : 0;
    bool cut = false;
    if (insert.size() > room) {
        insert.resize(CharPrefix(insert, room));
        cut = true;
    }
    if (!Multi() && !(Style() & ES_AUTOHSCROLL)) {
        const int avail = FormatWidth();
        int width = Width(0, a) + Width(b, m_text.size());
        size_t fits = 0;
        while (fits < insert.size()) {
            const size_t n = fits + UnitLength(insert, fits);
            width += MeasureBytes(insert.data() + fits, n - fits);
            if (width > avail) break;
            fits = n;
        }
        if (fits < insert.size()) {
            insert.resize(fits);
            cut = true;
        }
    }
    if (insert.empty() && a == b) {
        if (cut) Notify(EN_MAXTEXT);
        return false;
    }
    if (!canUndo) {
        m_undo.reset();
    } else if (!(typing && m_typing && a == b)) {
        m_undo = Snapshot{m_text, m_anchor, m_caret};
    }
    m_text.replace(a, b - a, insert);
    m_anchor = m_caret = a + insert.size();
    m_modified = true;
    m_goalX = -1;
    Layout();
    ScrollCaretIntoView();
    RestartBlink();
    Invalidate();
    m_typing = typing;
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
    if (cut) Notify(EN_MAXTEXT);
    return true;
}

void Edit::Type(std::string chars) {
    if (ReadOnly()) return;
    if (Style() & ES_NUMBER) {
        for (char c : chars) {
            if (c < '0' || c > '9') return;
        }
    }
    ReplaceSelection(Converted(std::move(chars)), true, true);
}

void Edit::DeleteBack() {
    if (ReadOnly()) return;
    if (m_anchor == m_caret) {
        if (m_caret == 0) return;
        m_anchor = Prev(m_caret);
    }
    ReplaceSelection({}, true, false);
}

void Edit::DeleteForward() {
    if (ReadOnly()) return;
    if (m_anchor == m_caret) {
        if (m_caret >= m_text.size()) return;
        m_anchor = Next(m_caret);
    }
    ReplaceSelection({}, true, false);
}

void Edit::Copy() {
    const size_t a = SelMin(), b = SelMax();
    if (a == b || Password()) return;
    if (!OpenClipboard(m_hwnd)) return;
    EmptyClipboard();
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, b - a + 1)) {
        auto* bytes = static_cast<char*>(GlobalLock(memory));
        std::memcpy(bytes, m_text.data() + a, b - a);
        bytes[b - a] = '\0';
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
    }
    CloseClipboard();
}

// The clipboard's text goes in whole characters: one line for a single-line
// edit, line breaks made CR LF for a multi-line one.
void Edit::Paste() {
    if (ReadOnly()) return;
    std::string text;
    if (!OpenClipboard(m_hwnd)) return;
    if (HANDLE memory = GetClipboardData(CF_TEXT)) {
        const SIZE_T size = GlobalSize(memory);
        if (const auto* bytes = static_cast<const char*>(GlobalLock(memory))) {
            text.assign(bytes, strnlen(bytes, size));
            GlobalUnlock(memory);
        }
    }
    CloseClipboard();
    text = DropHalfCharacters(text);
    if (!Multi()) {
        text.resize(std::min(text.find_first_of("\r\n"), text.size()));
    } else {
        std::string lines;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                lines += "\r\n";
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                lines += text[i];
            }
        }
        text.swap(lines);
    }
    if (text.empty()) return;
    if (Style() & ES_NUMBER) {
        for (char c : text) {
            if (c < '0' || c > '9') return;
        }
    }
    ReplaceSelection(Converted(std::move(text)), true, false);
}

// One level, which undoes itself: a second undo brings the change back.
void Edit::Undo() {
    if (!m_undo || ReadOnly()) return;
    Snapshot current{m_text, m_anchor, m_caret};
    m_text = std::move(m_undo->text);
    m_anchor = std::min(m_undo->anchor, m_text.size());
    m_caret = std::min(m_undo->caret, m_text.size());
    m_undo = std::move(current);
    m_typing = false;
    m_modified = true;
    m_goalX = -1;
    Layout();
    ScrollCaretIntoView();
    RestartBlink();
    Invalidate();
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
}

void Edit::SetText(const char* text) {
    m_text = Converted(text ? text : "");
    m_anchor = m_caret = 0;
    m_scrollX = 0;
    m_firstLine = 0;
    m_undo.reset();
    m_typing = false;
    m_modified = false;
    m_input.Reset();
    m_goalX = -1;
    Layout();
    RestartBlink();
    Invalidate();
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
}

void Edit::SelectWordAt(size_t p) {
    if (m_text.empty()) return;
    if (p >= m_text.size() || ClassAt(p) == 1) p = Prev(p);
    const int cls = ClassAt(p);
    size_t left = p, right = Next(p);
    if (cls != 1) {
        while (left > 0 && ClassAt(Prev(left)) == cls) left = Prev(left);
        while (ClassAt(right) == cls) right = Next(right);
    }
    SetSelection(left, right);
    ScrollCaretIntoView();
}

// ---------------------------------------------------------------------------
// Messages

void Edit::OnChar(BYTE c) {
    const std::string typed = m_input.Feed(c);
    if (typed.empty()) return; // a lead byte waits for its trail byte
    if (typed.size() == 2) {
        Type(typed);
        return;
    }
    switch (c) {
    case 1: // Ctrl+A
        SetSelection(0, m_text.size());
        return;
    case 3: // Ctrl+C
        Copy();
        return;
    case 22: // Ctrl+V
        Paste();
        return;
    case 24: // Ctrl+X
        if (!ReadOnly() && !Password()) {
            Copy();
            ReplaceSelection({}, true, false);
        }
        return;
    case 26: // Ctrl+Z
        Undo();
        return;
    case 8:
        DeleteBack();
        return;
    case '\r':
        if (Multi() && (Style() & ES_WANTRETURN)) Type("\r\n");
        return;
    default:
        // Other control characters and the bytes that are no characters of the code page.
        if (c < 0x20 || c == 0x7F || c == 0x80 || c == 0xA0 || c >= 0xFD) return;
        Type(std::string(1, static_cast<char>(c)));
        return;
    }
}

void Edit::MoveVertically(long lines, bool extend) {
    const long li = static_cast<long>(LineOf(m_caret));
    const long target = std::clamp<long>(li + lines, 0, static_cast<long>(m_lines.size()) - 1);
    const int goal = m_goalX >= 0 ? m_goalX : PointOf(m_caret).x;
    if (target != li) {
        MoveCaret(HitLine(static_cast<size_t>(target), goal), extend);
    } else if (!extend && m_anchor != m_caret) {
        MoveCaret(m_caret, false);
    }
    m_goalX = goal;
}

void Edit::OnKeyDown(WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool control = GetKeyState(VK_CONTROL) & 0x8000;
    const bool multi = Multi();
    const bool selected = m_anchor != m_caret;
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        const bool back = key == VK_LEFT || (!multi && key == VK_UP);
        if (multi && (key == VK_UP || key == VK_DOWN)) {
            MoveVertically(key == VK_UP ? -1 : 1, shift);
        } else if (selected && !shift && !control) {
            MoveCaret(back ? SelMin() : SelMax(), false); // an arrow ends a selection at its side
        } else if (control) {
            MoveCaret(back ? WordLeft(m_caret) : WordRight(m_caret), shift);
        } else {
            MoveCaret(back ? Prev(m_caret) : Next(m_caret), shift);
        }
        return;
    }
    case VK_PRIOR:
    case VK_NEXT:
        if (multi) MoveVertically(key == VK_PRIOR ? -VisibleLines() : VisibleLines(), shift);
        return;
    case VK_HOME:
        MoveCaret(control || !multi ? 0 : m_lines[LineOf(m_caret)].start, shift);
        return;
    case VK_END: {
        if (control || !multi) {
            MoveCaret(m_text.size(), shift);
            return;
        }
        const size_t li = LineOf(m_caret);
        const Line& line = m_lines[li];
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
        if (control && !shift) SetSelection(0, m_text.size());
        return;
    default:
        return;
    }
}

int Edit::DrawRun(HDC hdc, int x, int y, size_t a, size_t b) {
    if (a >= b) return x;
    const std::string shown = Shown(a, b);
    TextOut(hdc, x, y, shown.data(), static_cast<int>(shown.size()));
    return x + Width(a, b);
}

// The parent chooses the colours: WM_CTLCOLOREDIT for an editable field,
// WM_CTLCOLORSTATIC for a read-only or disabled one. The selection shows, white
// on the highlight colour, while the field has the focus (or keeps it shown).
void Edit::Paint(HDC hdc) {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    HGDIOBJ oldFont = SelectObject(hdc, FontInUse());
    const bool enabled = IsWindowEnabled(m_hwnd);
    const UINT ask = !enabled || ReadOnly() ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HBRUSH brush = nullptr;
    if (HWND parent = GetParent(m_hwnd))
        brush = reinterpret_cast<HBRUSH>(
            SendMessage(parent, ask, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(m_hwnd)));
    if (!brush)
        brush = reinterpret_cast<HBRUSH>(
            DefWindowProc(m_hwnd, ask, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(m_hwnd)));
    FillRect(hdc, &client, brush);
    if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));

    const RECT format = FormatRect();
    const bool showSelection = (m_focused || (Style() & ES_NOHIDESEL)) && m_anchor != m_caret;
    const size_t selA = showSelection ? SelMin() : 0, selB = showSelection ? SelMax() : 0;
    const int saved = SaveDC(hdc);
    IntersectClipRect(hdc, format.left, client.top, format.right, client.bottom);
    for (size_t li = m_firstLine; li < m_lines.size(); ++li) {
        const int y = format.top + static_cast<int>(li - m_firstLine) * m_lineHeight;
        if (y >= client.bottom) break;
        const Line& line = m_lines[li];
        const size_t s0 = std::clamp(selA, line.start, line.end), s1 = std::clamp(selB, line.start, line.end);
        int x = DrawRun(hdc, LineOriginX(line), y, line.start, s0);
        if (s0 < s1) {
            const RECT highlight{x, y, x + Width(s0, s1), y + m_lineHeight};
            FillRect(hdc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
            const COLORREF oldText = SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            const int oldMode = SetBkMode(hdc, TRANSPARENT);
            x = DrawRun(hdc, x, y, s0, s1);
            SetBkMode(hdc, oldMode);
            SetTextColor(hdc, oldText);
        }
        DrawRun(hdc, x, y, s1, line.end);
    }
    RestoreDC(hdc, saved);
    if (m_focused && m_caretOn) {
        const POINT p = PointOf(m_caret);
        const RECT caret{p.x, p.y, p.x + 1, p.y + m_lineHeight};
        InvertRect(hdc, &caret);
    }
    SelectObject(hdc, oldFont);
}

LRESULT Edit::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_SETTEXT:
        SetText(reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0) return 0;
        // Cut short at a character boundary, never in half a character.
        const size_t n = Snap(std::min<size_t>(wParam - 1, m_text.size()));
        std::memcpy(buffer, m_text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(m_text.size());
    case WM_SETFONT:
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
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (Multi() && (Style() & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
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
        m_focused = false;
        m_caretOn = false;
        m_input.Reset();
        KillTimer(m_hwnd, kBlinkTimer);
        Invalidate();
        Notify(EN_KILLFOCUS);
        return 0;
    case WM_TIMER:
        if (wParam != kBlinkTimer) return 0;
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
    case WM_KEYDOWN:
        OnKeyDown(wParam);
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != m_hwnd) {
            SetFocus(m_hwnd);
            if (!IsWindow(m_hwnd) || GetFocus() != m_hwnd) return 0;
        }
        MoveCaret(HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), wParam & MK_SHIFT);
        m_dragging = true;
        SetCapture(m_hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_dragging && (wParam & MK_LBUTTON))
            MoveCaret(HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
        return 0;
    case WM_LBUTTONUP:
        if (m_dragging) {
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
        if (!ReadOnly() && !Password() && m_anchor != m_caret) {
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
        if (!ReadOnly() && m_anchor != m_caret) ReplaceSelection({}, true, false);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        Undo();
        return m_undo ? TRUE : FALSE;
    case EM_CANUNDO:
        return m_undo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        m_undo.reset();
        m_typing = false;
        return 0;
    case EM_GETSEL: {
        const size_t a = SelMin(), b = SelMax();
        if (auto* start = reinterpret_cast<DWORD*>(wParam)) *start = static_cast<DWORD>(a);
        if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = static_cast<DWORD>(b);
        if (a > 0xFFFF || b > 0xFFFF) return -1;
        return static_cast<DWORD>(MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b)));
    }
    case EM_SETSEL: {
        const auto start = static_cast<long long>(static_cast<int>(wParam));
        const auto end = static_cast<long long>(static_cast<int>(lParam));
        const size_t length = m_text.size();
        auto position = [&](long long v) { return v < 0 ? length : std::min<size_t>(v, length); };
        if (start < 0) {
            SetSelection(m_caret, m_caret);
        } else {
            SetSelection(Snap(position(start)), Snap(position(end)));
        }
        return 0;
    }
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(lParam);
        ReplaceSelection(Converted(DropHalfCharacters(text ? text : "")), wParam != 0, false);
        return 0;
    }
    case EM_SCROLLCARET:
        ScrollCaretIntoView();
        Invalidate();
        return TRUE;
    case EM_GETMODIFY:
        return m_modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        m_modified = wParam != 0;
        return 0;
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(m_lines.size());
    case EM_LINEINDEX: {
        const auto line = static_cast<int>(wParam);
        if (line < 0) return static_cast<LRESULT>(m_lines[LineOf(m_caret)].start);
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
        const Line& line = m_lines[LineOf(Snap(static_cast<size_t>(index)))];
        return static_cast<LRESULT>(line.end - line.start);
    }
    case EM_GETLINE: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer) return 0;
        WORD size = 0;
        std::memcpy(&size, buffer, sizeof size);
        const size_t li = Multi() ? static_cast<size_t>(wParam) : 0;
        if (li >= m_lines.size()) return 0;
        const Line& line = m_lines[li];
        const std::string text = m_text.substr(line.start, line.end - line.start);
        const size_t n = CharPrefix(text, size);
        std::memcpy(buffer, text.data(), n); // no terminating zero, as Windows copies it
        return static_cast<LRESULT>(n);
    }
    case EM_LIMITTEXT:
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
        if (wParam) m_passwordChar = static_cast<char>(wParam);
        SetWindowLongPtr(m_hwnd, GWL_STYLE, wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD));
        UpdateFontMetrics();
        Layout();
        ScrollCaretIntoView();
        Invalidate();
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        return Password() ? static_cast<BYTE>(m_passwordChar) : 0;
    case EM_SETMARGINS: {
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
        return static_cast<LRESULT>(HitLine(0, r.left));
    }
    case EM_POSFROMCHAR: {
        const auto index = static_cast<long long>(static_cast<int>(wParam));
        if (index < 0 || static_cast<size_t>(index) >= m_text.size()) return -1;
        const POINT p = PointOf(Snap(static_cast<size_t>(index)));
        return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    case EM_CHARFROMPOS: {
        const size_t p = HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return static_cast<DWORD>(MAKELONG(static_cast<WORD>(std::min<size_t>(p, 0xFFFF)),
                                           static_cast<WORD>(std::min<size_t>(LineOf(p), 0xFFFF))));
    }
    default:
        return DefWindowProc(m_hwnd, message, wParam, lParam);
    }
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto edit = platform::controls::StateOf<Edit>(hwnd);
    if (message == WM_NCCREATE && !edit) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (!cs) return FALSE;
        platform::controls::AttachState(hwnd, std::make_shared<Edit>(hwnd, *cs));
        return TRUE;
    }
    if (message == WM_NCDESTROY) {
        if (platform::controls::DetachState<Edit>(hwnd)) KillTimer(hwnd, kBlinkTimer);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    if (!edit) return DefWindowProc(hwnd, message, wParam, lParam);
    return edit->Handle(message, wParam, lParam);
}

} // namespace

void platform::controls::RegisterEditClass() {
    platform::controls::RegisterControlClass(WC_EDIT, EditProc, CS_DBLCLKS);
}
