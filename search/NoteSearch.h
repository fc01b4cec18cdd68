// The note search over the month book files: matching a cell line against the
// search words, and reading one month file for the cells that match. No window
// and no open book: what it finds goes to a report function.
#pragma once

#include "book/MonthBook.h"
#include "platform/core/CString.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class BookServices;
struct SearchWords;

// True when the line's first length bytes hold one of the words of text
// (separated by single spaces), each found only where a character of the line
// begins, case counting. An empty text, or an empty word left by a trailing
// space, matches nothing.
bool MatchesSearchText(const char* line, int length, const char* text);

// A word to look for in a text: memchr finds the word's least common byte and a
// comparison the rest. On month files that is many times faster than a general
// substring search, because few places hold the byte it looks for. In Japanese
// text the least common bytes are mostly the second bytes of kanji: a kanji's
// first byte is shared by some 188 kanji, and the first bytes of kana and
// punctuation stand nearly everywhere.
class WordNeedle {
public:
    explicit WordNeedle(std::string_view word); // kept by reference
    std::size_t Size() const { return m_word.size(); }
    // Where the byte looked for stands in the word.
    std::size_t RarePosition() const { return m_rare; }
    // The first occurrence lying whole in [from, end); null when none, or for an empty word.
    const char* Find(const char* from, const char* end) const;

    // How often a byte value stands in a month file's Japanese text, roughly, in
    // any of its parts (line ends, amounts, first and second bytes of a pair).
    static int Commonness(unsigned char b);

private:
    std::string_view m_word;
    std::size_t m_rare = 0; // where the word's least common byte stands
};

// Turns every CR of a text as the text-mode reader gives it (CR LF already read
// as LF, so each is a CR alone) into a line feed: a line end of a file made on an
// old Mac, as the book's reader takes it.
void EndLinesAtLoneCarriageReturns(char* text, std::size_t size);

// The lines of a month file's text, split in place: each handed out without its
// line end, zero-terminated, and the search may change its bytes. The text is
// what the text-mode reader gives (CR LF already read as LF); a CR alone ends a
// line too (EndLinesAtLoneCarriageReturns, done here). The byte at text[size]
// must be writable (a std::string's terminator is).
class TextLines {
public:
    TextLines(char* text, std::size_t size);
    // The next line up to its first zero byte; false at the end.
    bool Next(char*& line, int& length);
    // Passes over the lines that end before at, so that the line holding at
    // comes next; returns the lines passed over, from the first one's start to
    // just past the last one's line end.
    std::pair<char*, char*> SkipToLineOf(const char* at);
    bool HasZeros() const { return m_hasZeros; }
    // The lines not yet handed out lie from Rest() to End().
    const char* Rest() const { return m_next; }
    const char* End() const { return m_end; }

private:
    char* m_next;
    char* m_end;
    bool m_hasZeros; // a line then ends at its first zero byte
};

// What one month file's search has learnt from the lines it has read, carried
// from one piece of the file to the next.
struct MonthFileSearchState {
    bool headerRead = false;
    int startDay = 0;    // from the header
    int bookDay = 0;     // of the last day line
    int item = -1;       // the row of the last cell line after it
    bool inDay = false;  // a day line has been read
    int monthLength = 0; // asked of the calendar at the first hit
};

// Up to count bytes of an open file into buffer, as the text-mode reader gives
// them; the number handed out, 0 at the end of the file.
using FileReader = std::function<std::size_t(char* buffer, std::size_t count)>;

// A month file's text, or one piece of it, in room kept from file to file. The
// byte after the text is always writable, as TextLines needs.
class MonthFileText {
public:
    // Reads on through read until the text holds limit bytes, a CR alone read
    // as a line end; false when the file ended first. The room for limit bytes is taken at once and kept:
    // pages never written cost no memory, while a room grown step by step would hold the old room and the new
    // one at the same time, and copy between them.
    bool FillUpTo(const FileReader& read, std::size_t limit);
    // Drops the first count bytes; the rest moves to the front.
    void DropFront(std::size_t count);
    void Clear() { m_size = 0; }
    char* Data() { return m_text.get(); }
    std::size_t Size() const { return m_size; }

private:
    std::unique_ptr<char[]> m_text;
    std::size_t m_room = 0; // the terminator's byte too
    std::size_t m_size = 0;
};

// One month file's search: year and month come from the file's name.
struct MonthFileSearch {
    const char* text;
    const ItemNames& names;
    BookServices& services;       // the month lengths that date a hit
    const std::atomic<int>* stop; // may be null
    std::function<void(const CString&)> report;

    // Reads the header, then every cell line until the end or the stop flag, and
    // reports each matching cell once. False when the header is not a month book's.
    bool Run(TextLines& lines, int year, int month) const;

    // The same over a file read through read in pieces of at most pieceSize
    // bytes, each ending at a line end, so that memory does not grow with the
    // file. It reports what Run over the whole text reports, but for a line longer
    // than a piece: that is searched and reported in its first pieceSize bytes
    // only. piece holds, on entry, what was read of the file before (at most
    // pieceSize bytes; the reading goes on after them), then each piece in turn.
    bool Run(const FileReader& read, std::size_t pieceSize, MonthFileText& piece, int year, int month) const;

    // Reads the lines of one piece of a file on from where state stands; false
    // when the header is not a month book's. Unless it is the file's last piece,
    // the reading goes through to the piece's end, so that state holds where the
    // next piece begins.
    bool RunPiece(TextLines& lines, int year, int month, MonthFileSearchState& state, bool lastPiece) const;

    bool Stopped() const { return stop && stop->load(std::memory_order_relaxed) != 0; }

    // The words' tables, made at the first file and kept for the next ones (so
    // one search is run from one thread at a time).
    mutable std::shared_ptr<const SearchWords> words = nullptr;
};
