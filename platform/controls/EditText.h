// The edit control's text model: a Shift-JIS byte string, the selection in it,
// one level of undo, and the steps a caret takes over it. It knows nothing of
// windows, fonts or painting; the EDIT window procedure works through it.
//
// Every position it keeps (caret, anchor) stands at the start of a character. A
// position is only ever found by walking the text from the start of its
// paragraph, because a trail byte can look like a lead byte (メ is 83 81).
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace platform::controls {

class EditText {
public:
    // A multi-line text breaks its lines with CR LF, which a caret steps over as
    // one; a single line has no breaks.
    void SetMultiline(bool multiline) { m_multiline = multiline; }

    const std::string& Text() const { return m_text; }
    size_t Size() const { return m_text.size(); }

    // The selection runs from the anchor to the caret.
    size_t Anchor() const { return m_anchor; }
    size_t Caret() const { return m_caret; }
    size_t SelMin() const { return std::min(m_anchor, m_caret); }
    size_t SelMax() const { return std::max(m_anchor, m_caret); }
    bool HasSelection() const { return m_anchor != m_caret; }
    // Positions as given: the caller snaps them to characters first.
    void Select(size_t anchor, size_t caret);

    // A new text, with the caret at its start, no undo and no modification.
    void Reset(std::string text);

    // Puts insert in place of the selection, the caret after it. The step can be
    // undone unless canUndo is false, which forgets the undo; typing at the caret
    // right after typing joins the earlier typing's undo step.
    void ReplaceSelection(const std::string& insert, bool canUndo, bool typing);

    // One level, which undoes itself: a second undo brings the change back.
    // False when there is nothing to undo.
    bool Undo();
    bool CanUndo() const { return m_undo.has_value(); }
    void EmptyUndo();

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Steps over characters: 1 or 2 bytes; a CR LF of a multi-line text is one step.
    size_t Unit(size_t p) const { return UnitLength(m_text, p); }
    bool IsBreakAt(size_t p) const;
    size_t ParagraphStart(size_t p) const;
    size_t Snap(size_t p) const; // the start of the character that p falls in
    size_t Prev(size_t p) const;
    size_t Next(size_t p) const;

    // Words, for double clicks and Ctrl with the arrows: runs of one kind of
    // character (spaces, single-byte, two-byte); a line break is a word of its own.
    size_t WordLeft(size_t p) const;
    size_t WordRight(size_t p) const;
    // The word a double click at p (the start of a character) selects; {0, 0} in an empty text.
    std::pair<size_t, size_t> WordAt(size_t p) const;

    // 2 for a lead byte followed by a trail byte, else 1.
    static size_t UnitLength(const std::string& s, size_t i);
    // The longest prefix of s of at most n bytes that ends on a character boundary.
    static size_t CharPrefix(const std::string& s, size_t n);
    // A half character (a lead byte without its trail) is never let in.
    static std::string DropHalfCharacters(const std::string& s);
    // Single-byte letters in upper or lower case; a trail byte stays as it is.
    static std::string ConvertCase(std::string s, bool upper, bool lower);
    static bool IsSpace(char c) { return c == ' ' || c == '\t'; }

private:
    struct Snapshot {
        std::string text;
        size_t anchor, caret;
    };

    int ClassAt(size_t p) const;

    std::string m_text;
    size_t m_anchor = 0, m_caret = 0;
    bool m_multiline = false;
    bool m_modified = false;
    bool m_typing = false; // the last change was typing at the caret: more typing joins its undo step
    std::optional<Snapshot> m_undo;
};

} // namespace platform::controls
