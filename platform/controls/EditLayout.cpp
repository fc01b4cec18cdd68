// The EDIT control's geometry: the lines its text is laid out in (wrapped to
// the width unless it scrolls sideways), where a position shows, which position
// a point hits, and the scrolling that keeps the caret in view.
#include "platform/controls/EditWindow.h"

#include <algorithm>

namespace platform::controls {

void EditWindow::UpdateFontMetrics() {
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
void EditWindow::UseFontMargins() {
    m_marginLeft = m_marginRight = std::max(1, m_averageWidth / 3);
}

// The text area: the client area within the margins; a single line sits one
// pixel below the top, as Windows places it.
RECT EditWindow::FormatRect() const {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    RECT r{client.left + m_marginLeft, client.top + (Multi() ? 0 : 1), client.right - m_marginRight,
           client.bottom};
    if (r.right < r.left) r.right = r.left;
    return r;
}

int EditWindow::MeasureBytes(const char* s, size_t n) const {
    if (Password()) {
        int count = 0;
        const std::string part(s, n);
        for (size_t p = 0; p < part.size(); p += EditText::UnitLength(part, p)) ++count;
        return count * m_passwordWidth;
    }
    SIZE size{};
    GetTextExtentPoint32(m_measure, s, static_cast<int>(n), &size);
    return size.cx;
}

// What the bytes [a, b) look like on screen: themselves, or a password character each.
std::string EditWindow::Shown(size_t a, size_t b) const {
    if (!Password()) return Text().substr(a, b - a);
    std::string stars;
    for (size_t p = a; p < b; p += Unit(p)) stars += m_passwordChar;
    return stars;
}

void EditWindow::Layout() {
    m_lines.clear();
    if (!Multi()) {
        m_lines.push_back({0, Text().size()});
    } else {
        const bool wrap = !(Style() & ES_AUTOHSCROLL);
        const int avail = FormatWidth();
        size_t p = 0;
        for (;;) {
            const size_t q = Text().find("\r\n", p);
            const size_t end = q == std::string::npos ? Text().size() : q;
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
void EditWindow::WrapParagraph(size_t p, size_t q, int avail) {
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
            const bool wide = n - e == 2, space = EditText::IsSpace(Text()[e]);
            e = n;
            if (e < q) {
                breakHere = (space && !EditText::IsSpace(Text()[e])) || wide || Unit(e) == 2;
                if (breakHere) lastBreak = e;
            }
        }
        if (e < q) {
            while (e < q && EditText::IsSpace(Text()[e])) {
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
size_t EditWindow::LineOf(size_t p) const {
    auto it = std::upper_bound(m_lines.begin(), m_lines.end(), p,
                               [](size_t pos, const EditLine& line) { return pos < line.start; });
    return it == m_lines.begin() ? 0 : static_cast<size_t>(it - m_lines.begin()) - 1;
}

int EditWindow::VisibleLines() const {
    const RECT r = FormatRect();
    return std::max(1, static_cast<int>(r.bottom - r.top) / m_lineHeight);
}

int EditWindow::LineOriginX(const EditLine& line) const {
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

POINT EditWindow::PointOf(size_t p) const {
    const size_t li = LineOf(p);
    const EditLine& line = m_lines[li];
    const RECT r = FormatRect();
    const int row = static_cast<int>(li) - static_cast<int>(m_firstLine);
    return POINT{LineOriginX(line) + Width(line.start, std::min(p, line.end)), r.top + row * m_lineHeight};
}

// The character boundary nearest to x on a line. Past the end of a wrapped line
// the caret stays on that line, before its last character.
size_t EditWindow::HitLine(size_t li, int x) const {
    const EditLine& line = m_lines[li];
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

size_t EditWindow::HitTest(int x, int y) const {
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

void EditWindow::ScrollCaretIntoView() {
    const size_t li = LineOf(Caret());
    if (Multi()) {
        const size_t visible = static_cast<size_t>(VisibleLines());
        if (li < m_firstLine) m_firstLine = li;
        if (li >= m_firstLine + visible) m_firstLine = li - visible + 1;
    }
    if (!(Style() & ES_AUTOHSCROLL)) {
        m_scrollX = 0;
        return;
    }
    const EditLine& line = m_lines[li];
    const int avail = FormatWidth(), width = Width(line.start, line.end);
    if (width <= avail) {
        m_scrollX = 0;
        return;
    }
    const int x = Width(line.start, Caret());
    if (x - m_scrollX > avail) m_scrollX = x - avail;
    if (x < m_scrollX) m_scrollX = x;
    m_scrollX = std::clamp(m_scrollX, 0, width - avail);
}

} // namespace platform::controls
