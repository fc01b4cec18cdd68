/*
 * Keeps an edit field's bytes together with its anchor, caret, modified flag and a single undo
 * snapshot, and finds the character, paragraph and word boundaries within them. Positions are byte
 * offsets. Edits go through ReplaceSelection, which works on the span between anchor and caret, so
 * a caller sets the selection first. Stepping back cannot be done from the bytes just before a
 * position, because a Shift-JIS byte may be a lead or a trail; Snap and Prev therefore walk
 * forward from the paragraph's start.
 */
#include "platform/controls/EditText.h"

#include "platform/core/DoubleByteInput.h"

#include <algorithm>

namespace platform::controls {

// A lead byte without a valid trail byte after it counts as one, so loops that add this length
// always advance and never pass the end.
size_t EditText::UnitLength(const std::string& s, size_t i) {
    return i + 1 < s.size() && IsDBCSLeadByte(static_cast<BYTE>(s[i])) &&
                   IsDBCSTrailByte(static_cast<BYTE>(s[i + 1]))
               ? 2
               : 1;
}

// Longest run of whole characters that fits in n bytes: for a letter followed by a two-byte
// character, n = 2 gives 1.
size_t EditText::CharPrefix(const std::string& s, size_t n) {
    size_t p = 0;
    while (p < s.size()) {
        const size_t next = p + UnitLength(s, p);
        if (next > n) break;
        p = next;
    }
    return p;
}

std::string EditText::DropHalfCharacters(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t p = 0; p < s.size();) {
        const size_t n = UnitLength(s, p);
        if (n == 2 || !IsDBCSLeadByte(static_cast<BYTE>(s[p]))) out.append(s, p, n);
        p += n;
    }
    return out;
}

// Letter by letter: a trail byte may be an ASCII letter and must stay as it is.
std::string EditText::ConvertCase(std::string s, bool upper, bool lower) {
    if (!upper && !lower) return s;
    for (size_t p = 0; p < s.size(); p += UnitLength(s, p)) {
        if (UnitLength(s, p) != 1) continue;
        char& c = s[p];
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// Stores the positions as given, without clamping or snapping, and ends the typing run, so the
// next typed character takes a new undo snapshot.
void EditText::Select(size_t anchor, size_t caret) {
    m_anchor = anchor;
    m_caret = caret;
    m_typing = false;
}

void EditText::Reset(std::string text) {
    m_text = std::move(text);
    m_anchor = m_caret = 0;
    m_undo.reset();
    m_typing = false;
    m_modified = false;
}

void EditText::ReplaceSelection(const std::string& insert, bool canUndo, bool typing) {
    const size_t a = SelMin(), b = SelMax();
    if (!canUndo) {
        m_undo.reset();
    } else if (!(typing && m_typing && a == b)) {
        m_undo = Snapshot{m_text, m_anchor, m_caret};
    }
    m_text.replace(a, b - a, insert);
    m_anchor = m_caret = a + insert.size();
    m_modified = true;
    m_typing = typing;
}

bool EditText::Undo() {
    if (!m_undo) return false;
    // The present state becomes the new snapshot, so a second Undo restores what the first one
    // took back.
    Snapshot current{m_text, m_anchor, m_caret};
    m_text = std::move(m_undo->text);
    m_anchor = std::min(m_undo->anchor, m_text.size());
    m_caret = std::min(m_undo->caret, m_text.size());
    m_undo = std::move(current);
    m_typing = false;
    m_modified = true;
    return true;
}

void EditText::EmptyUndo() {
    m_undo.reset();
    m_typing = false;
}

bool EditText::IsBreakAt(size_t p) const {
    return m_multiline && p + 1 < m_text.size() && m_text[p] == '\r' && m_text[p + 1] == '\n';
}

// Where the caret's paragraph begins: just after a CR LF, or at the start.
size_t EditText::ParagraphStart(size_t p) const {
    if (!m_multiline) return 0;
    p = std::min(p, m_text.size());
    while (p >= 2 && !(m_text[p - 2] == '\r' && m_text[p - 1] == '\n')) --p;
    // A break takes two bytes, so the loop stops at 1 when it finds none, and that means the start
    // of the text.
    return p < 2 ? 0 : p;
}

size_t EditText::Snap(size_t p) const {
    p = std::min(p, m_text.size());
    // A position between CR and LF moves before the CR, so the pair is never split.
    if (m_multiline && p > 0 && p < m_text.size() && m_text[p - 1] == '\r' && m_text[p] == '\n') --p;
    size_t q = ParagraphStart(p);
    while (q < p) {
        const size_t next = q + Unit(q);
        if (next > p) break;
        q = next;
    }
    return q;
}

size_t EditText::Prev(size_t p) const {
    if (p == 0) return 0;
    if (m_multiline && p >= 2 && m_text[p - 2] == '\r' && m_text[p - 1] == '\n') return p - 2;
    size_t q = ParagraphStart(p), last = q;
    while (q < p) {
        last = q;
        q += Unit(q);
    }
    return last;
}

size_t EditText::Next(size_t p) const {
    if (p >= m_text.size()) return m_text.size();
    return IsBreakAt(p) ? p + 2 : p + Unit(p);
}

// Classes: -1 at the end, 0 space, 1 line break, 2 one-byte, 3 two-byte. The -1 matches no run,
// which stops the forward loops at the end of the text.
int EditText::ClassAt(size_t p) const {
    if (p >= m_text.size()) return -1;
    if (IsBreakAt(p)) return 1;
    if (IsSpace(m_text[p])) return 0;
    return Unit(p) == 2 ? 3 : 2;
}

// Skips spaces, then one run of a single class: in "ab  cd", 4 goes to 0. A line break is a stop
// of its own.
size_t EditText::WordLeft(size_t p) const {
    while (p > 0 && ClassAt(Prev(p)) == 0) p = Prev(p);
    if (p == 0) return 0;
    const int cls = ClassAt(Prev(p));
    p = Prev(p);
    if (cls == 1) return p;
    while (p > 0 && ClassAt(Prev(p)) == cls) p = Prev(p);
    return p;
}

size_t EditText::WordRight(size_t p) const {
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

std::pair<size_t, size_t> EditText::WordAt(size_t p) const {
    if (m_text.empty()) return {0, 0};
    // At the end of the text or on a line break, the character before decides the word.
    if (p >= m_text.size() || ClassAt(p) == 1) p = Prev(p);
    const int cls = ClassAt(p);
    size_t left = p, right = Next(p);
    if (cls != 1) {
        while (left > 0 && ClassAt(Prev(left)) == cls) left = Prev(left);
        while (ClassAt(right) == cls) right = Next(right);
    }
    return {left, right};
}

} // namespace platform::controls
