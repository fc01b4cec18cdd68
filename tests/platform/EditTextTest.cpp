// The edit control's text model on its own: the caret's steps over Shift-JIS
// characters and line breaks, words, the selection and the one level of undo.
#include "platform/controls/EditText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::controls::EditText;

EditText Make(const std::string& text, bool multiline = false) {
    EditText model;
    model.SetMultiline(multiline);
    model.Reset(text);
    return model;
}

// Every caret stop from the start to the end, by Next, and back again by Prev.
std::vector<size_t> StopsForward(const EditText& m) {
    std::vector<size_t> stops{0};
    for (size_t p = 0; p < m.Size();) stops.push_back(p = m.Next(p));
    return stops;
}

std::vector<size_t> StopsBackward(const EditText& m) {
    std::vector<size_t> stops{m.Size()};
    for (size_t p = m.Size(); p > 0;) stops.insert(stops.begin(), p = m.Prev(p));
    return stops;
}

TEST(EditText, TheCaretStepsOverWholeCharactersAndLineBreaks) {
    const struct {
        const char* name;
        std::string text;
        bool multiline;
        std::vector<size_t> stops;
    } cases[] = {
        {"single bytes", "ab", false, {0, 1, 2}},
        // Each trail byte 0x81 is also a lead byte: only a walk from the start tells them apart.
        {"trail bytes that look like lead bytes", "\x83\x81\x83\x81", false, {0, 2, 4}},
        {"an ASCII trail byte", "a\x83\x41z", false, {0, 1, 3, 4}},
        {"a lead byte without a trail is one byte", "\x83 a", false, {0, 1, 2, 3}},
        {"a lead byte at the end", "a\x95", false, {0, 1, 2}},
        {"CR LF is one step in a multi-line text", "a\r\n\x95\x5C", true, {0, 1, 3, 5}},
        {"CR LF is two bytes in a single line", "a\r\nb", false, {0, 1, 2, 3, 4}},
        {"a paragraph starts over after CR LF", "\x83\r\n\x83\x81", true, {0, 1, 3, 5}},
    };
    for (const auto& c : cases) {
        const EditText m = Make(c.text, c.multiline);
        EXPECT_EQ(StopsForward(m), c.stops) << c.name;
        EXPECT_EQ(StopsBackward(m), c.stops) << c.name;
        for (size_t i = 0; i + 1 < c.stops.size(); ++i) {
            for (size_t p = c.stops[i]; p < c.stops[i + 1]; ++p)
                EXPECT_EQ(m.Snap(p), c.stops[i]) << c.name << " at " << p;
        }
        EXPECT_EQ(m.Snap(m.Size() + 5), m.Size()) << c.name;
    }
}

TEST(EditText, WordsAreRunsOfOneKindOfCharacter) {
    // "ab  " then two kanji, a space, "c", CR LF, "d".
    const EditText m = Make("ab  \x95\x5C\x95\x5C c\r\nd", true);
    EXPECT_EQ(m.WordRight(0), 4u);   // the word and the spaces after it
    EXPECT_EQ(m.WordRight(4), 9u);   // the two-byte run and its space
    EXPECT_EQ(m.WordRight(10), 12u); // the line break is a word of its own
    EXPECT_EQ(m.WordLeft(13), 12u);
    EXPECT_EQ(m.WordLeft(12), 10u);
    EXPECT_EQ(m.WordLeft(9), 4u);
    EXPECT_EQ(m.WordLeft(4), 0u);
    EXPECT_EQ(m.WordAt(6), std::make_pair(size_t{4}, size_t{8})); // the second of a two-byte run
    EXPECT_EQ(m.WordAt(m.Size()), std::make_pair(size_t{12}, size_t{13}));
    EXPECT_EQ(Make("").WordAt(0), std::make_pair(size_t{0}, size_t{0}));
}

TEST(EditText, TypingJoinsOneUndoStepAndUndoingTwiceRedoes) {
    EditText m = Make("x");
    m.Select(1, 1);
    m.ReplaceSelection("a", true, true);
    m.ReplaceSelection("b", true, true);
    EXPECT_EQ(m.Text(), "xab");
    EXPECT_TRUE(m.Modified());
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(m.Text(), "x");
    EXPECT_EQ(m.Caret(), 1u);
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(m.Text(), "xab");
    EXPECT_EQ(m.Caret(), 3u);

    // A caret moved in between starts a new step.
    m.Select(0, 0);
    m.ReplaceSelection("c", true, true);
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(m.Text(), "xab");
}

TEST(EditText, AReplacedSelectionUndoesToItselfSelected) {
    EditText m = Make("one two");
    m.Select(7, 4);
    m.ReplaceSelection("2", true, false);
    EXPECT_EQ(m.Text(), "one 2");
    EXPECT_EQ(m.Caret(), 5u);
    EXPECT_FALSE(m.HasSelection());
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(m.Text(), "one two");
    EXPECT_EQ(m.Anchor(), 7u);
    EXPECT_EQ(m.Caret(), 4u);

    m.ReplaceSelection("", false, false); // a change that cannot be undone forgets the undo
    EXPECT_EQ(m.Text(), "one ");
    EXPECT_FALSE(m.CanUndo());
    EXPECT_FALSE(m.Undo());

    m.Reset("new");
    EXPECT_FALSE(m.Modified());
    EXPECT_FALSE(m.CanUndo());
    EXPECT_EQ(m.Caret(), 0u);
}

TEST(EditText, InsertedTextKeepsWholeCharacters) {
    EXPECT_EQ(EditText::CharPrefix("a\x83\x81z", 2), 1u);
    EXPECT_EQ(EditText::CharPrefix("a\x83\x81z", 3), 3u);
    EXPECT_EQ(EditText::DropHalfCharacters("a\x83 \x83\x81\x95"), "a \x83\x81");
    // The trail byte 0x41 is no letter A: case changes leave it alone.
    EXPECT_EQ(EditText::ConvertCase("\x83\x41Zb", false, true), "\x83\x41zb");
    EXPECT_EQ(EditText::ConvertCase("\x83\x61zb", true, false), "\x83\x61ZB");
}

} // namespace
