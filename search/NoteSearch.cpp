#include "search/NoteSearch.h"

#include "book/BookServices.h"
#include "book/Calendar.h"
#include "book/DecimalText.h"
#include "book/FieldText.h"
#include "platform/core/Sjis.h"
#include "search/HitLine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

void ReplaceSeparator(char* line, int length) {
    const int comma = FindSeparator(line, length, ',');
    if (comma >= 0) line[comma] = '\t';
}

// The words of a search text, as the matching takes them: each word before a
// space, then what remains after the last one.
std::vector<std::string_view> WordsOf(const char* text) {
    std::vector<std::string_view> words;
    const char* rest = text;
    for (const char* space; (space = std::strchr(rest, ' ')) != nullptr && space > rest; rest = space + 1)
        words.emplace_back(rest, static_cast<std::size_t>(space - rest));
    words.emplace_back(rest);
    return words;
}

} // namespace

// The words of a search text and what the scan for them needs, made once for a
// whole search.
struct SearchWords {
    static constexpr std::size_t kScanWidth = 8; // bytes the scan looks for sixteen places at a time

    struct Word {
        std::string_view text;
        std::size_t rare;
        std::uint32_t head; // the first four bytes, for a word that long

        // The word stands at start, which has room for it.
        bool At(const char* start) const {
            if (text.size() < sizeof head) return std::memcmp(start, text.data(), text.size()) == 0;
            std::uint32_t first;
            std::memcpy(&first, start, sizeof first);
            return first == head && std::memcmp(start, text.data(), text.size()) == 0;
        }
    };

    static unsigned char RareByte(const Word& w) { return static_cast<unsigned char>(w.text[w.rare]); }

    explicit SearchWords(const char* searchText) : text(searchText), list(WordsOf(text.c_str())) {
        std::vector<Word> all;
        std::array<int, 256> taken{}; // words looked for by each byte so far
        std::size_t distinct = 0;
        for (std::string_view w : list) {
            if (w.empty()) continue; // an empty word matches nothing
            // The least common byte, counting each place it stands as often as
            // the words already looked for by it: many words alike then spread
            // over several bytes, instead of all being tried at each place of one.
            // A new byte is taken while the scan can look for all of them at once.
            std::size_t rare = 0;
            long long best = -1;
            const bool roomForMore = distinct < kScanWidth;
            bool anyTaken = false;
            for (char c : w) anyTaken = anyTaken || taken[static_cast<unsigned char>(c)] > 0;
            for (std::size_t i = 0; i < w.size(); ++i) {
                const auto b = static_cast<unsigned char>(w[i]);
                if (!roomForMore && anyTaken && taken[b] == 0) continue;
                const long long cost = static_cast<long long>(WordNeedle::Commonness(b)) * (1 + taken[b]);
                if (best < 0 || cost <= best) {
                    best = cost;
                    rare = i;
                }
            }
            if (taken[static_cast<unsigned char>(w[rare])]++ == 0) ++distinct;
            Word word{w, rare, 0};
            if (w.size() >= sizeof word.head) std::memcpy(&word.head, w.data(), sizeof word.head);
            all.push_back(word);
            maxRare = std::max(maxRare, rare);
        }
        // The words grouped by the byte they are looked for by.
        std::ranges::stable_sort(all, {}, [](const Word& w) { return RareByte(w); });
        words = std::move(all);
        std::size_t i = 0;
        for (int b = 0; b < 256; ++b) {
            first[b] = static_cast<std::uint32_t>(i);
            if (i < words.size() && RareByte(words[i]) == b) rareBytes.push_back(static_cast<char>(b));
            while (i < words.size() && RareByte(words[i]) == b) ++i;
            isRare[b] = first[b] != i;
        }
        first[256] = static_cast<std::uint32_t>(i);
    }

    std::string text;
    std::vector<std::string_view> list;     // as the matching takes them, into text
    std::vector<Word> words;                // the words not empty, grouped by the byte each is looked for by
    std::array<std::uint32_t, 257> first{}; // words[first[b]..first[b + 1]) look for b
    std::array<bool, 256> isRare{};
    std::string rareBytes; // the bytes looked for, each once
    std::size_t maxRare = 0;
};

namespace {

// Finds all the words in one pass over a text: each word is looked for by its
// least common byte, and a scan for any of those bytes hands out the places
// where a word may stand, in order. A file's text is scanned ahead of its lines,
// so that a line without any costs nothing. A line of the text agrees with
// MatchesSearchText for words without comma and tab (the separator a line may
// have either of); Reset to one line alone, it agrees for any words.
class WordFinder {
public:
    explicit WordFinder(const SearchWords& words) : m_t(words) {}
    static bool Usable(const std::vector<std::string_view>& words) {
        for (std::string_view w : words)
            if (w.find_first_of(",\t") != std::string_view::npos) return false;
        return true;
    }

    // The text to look in from now on.
    void Reset(const char* from, const char* end) {
        m_begin = from;
        m_end = end;
        m_nearest = NextOccurrence(from);
    }
    // The nearest place not yet passed where a word's byte looked for stands with
    // the rest of the word around it; null when there is none ahead, so that no
    // later line can match.
    const char* Nearest() const { return m_nearest; }

    // One of the words stands in the line where a character begins. Lines are
    // asked in order; what lies before the line is passed over.
    bool Matches(const char* line, int length) {
        const char* const lineEnd = line + length;
        bool found = false;
        if (m_nearest && m_nearest < lineEnd) {
            const char* at = std::max(m_nearest, line);
            CharacterStarts starts{line, lineEnd, line};
            while (!found && (at = NextCandidate(at, lineEnd)) != nullptr) {
                found = MatchesAt(at, starts);
                ++at;
            }
        }
        if (m_nearest && m_nearest < lineEnd) m_nearest = NextOccurrence(lineEnd);
        return found;
    }

private:
    using Word = SearchWords::Word;
    // Tells whether places of one line begin a character: the line is walked
    // once from its start, a character at a time, as the places asked move on.
    struct CharacterStarts {
        const char* line;
        const char* end;
        const char* known; // where a character begins, at or before every place still to be asked
        const char* Step(const char* p) const {
            return p + (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p + 1 < end ? 2 : 1);
        }
        // at is asked for a candidate byte at or after from; no later question
        // asks about a place before from.
        bool At(const char* at, const char* from) {
            // After a byte that cannot lead a pair a character always begins: that
            // byte is a character of its own or the second of a pair.
            if (at == line || !IsDBCSLeadByte(static_cast<BYTE>(at[-1]))) return true;
            for (const char* next; (next = Step(known)) <= from;) known = next;
            const char* p = known;
            while (p < at) p = Step(p);
            return p == at;
        }
    };

    // A word whose byte looked for stands at at lies whole in the line, where a character begins.
    bool MatchesAt(const char* at, CharacterStarts& starts) const {
        const unsigned char b = static_cast<unsigned char>(*at);
        // Places asked later come from candidates after this one.
        const char* const from =
            at - std::min<std::size_t>(m_t.maxRare, static_cast<std::size_t>(at - starts.line));
        for (std::size_t i = m_t.first[b]; i < m_t.first[b + 1]; ++i) {
            const Word& w = m_t.words[i];
            if (static_cast<std::size_t>(at - starts.line) < w.rare) continue;
            const char* start = at - w.rare;
            if (static_cast<std::size_t>(starts.end - start) < w.text.size()) continue;
            if (w.At(start) && starts.At(start, from)) return true;
        }
        return false;
    }

    // The first place at or after from where a word stands around its byte looked for.
    const char* NextOccurrence(const char* from) const {
        for (const char* at = from; (at = NextCandidate(at, m_end)) != nullptr; ++at) {
            const unsigned char b = static_cast<unsigned char>(*at);
            for (std::size_t i = m_t.first[b]; i < m_t.first[b + 1]; ++i) {
                const Word& w = m_t.words[i];
                if (static_cast<std::size_t>(at - m_begin) < w.rare) continue;
                const char* start = at - w.rare;
                if (static_cast<std::size_t>(m_end - start) >= w.text.size() && w.At(start)) return at;
            }
        }
        return nullptr;
    }

    // The first byte in [from, end) that some word is looked for by.
    const char* NextCandidate(const char* from, const char* end) const {
        if (from >= end) return nullptr;
        const std::size_t count = m_t.rareBytes.size();
        if (count == 0) return nullptr;
        if (count == 1)
            return static_cast<const char*>(
                std::memchr(from, m_t.rareBytes[0], static_cast<std::size_t>(end - from)));
        const char* p = from;
#if defined(__SSE2__)
        if (count <= SearchWords::kScanWidth) {
            __m128i wanted[SearchWords::kScanWidth];
            for (std::size_t i = 0; i < SearchWords::kScanWidth; ++i)
                wanted[i] = _mm_set1_epi8(m_t.rareBytes[std::min(i, count - 1)]);
            for (; end - p >= 16; p += 16) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                __m128i any = _mm_cmpeq_epi8(block, wanted[0]);
                for (std::size_t i = 1; i < count; ++i)
                    any = _mm_or_si128(any, _mm_cmpeq_epi8(block, wanted[i]));
                if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(any)))
                    return p + std::countr_zero(mask);
            }
        }
#endif
        for (; p < end; ++p)
            if (m_t.isRare[static_cast<unsigned char>(*p)]) return p;
        return nullptr;
    }

    const SearchWords& m_t;
    const char* m_begin = nullptr;
    const char* m_end = nullptr;
    const char* m_nearest = nullptr;
};

// One of the words occurs in the line where a character begins, looked for in this line alone.
bool ContainsAnyWord(const char* line, int length, WordFinder& finder) {
    finder.Reset(line, line + length);
    return finder.Matches(line, length);
}

} // namespace

WordNeedle::WordNeedle(std::string_view word) : m_word(word) {
    for (std::size_t i = 1; i < word.size(); ++i)
        if (Commonness(static_cast<unsigned char>(word[i])) <=
            Commonness(static_cast<unsigned char>(word[m_rare])))
            m_rare = i;
}

int WordNeedle::Commonness(unsigned char b) {
    // Made up from what the bytes are in Shift-JIS text: a byte value stands in
    // the text in every part it can play, so its parts are summed.
    if (b == '\n' || b == ',' || (b >= '0' && b <= '9')) return 1000; // every cell line
    int n = 0;
    if (b < 0x80) n += (b == ' ' || b == '\t' || b == '@' || b == '#' || b == '$') ? 200 : 5;
    if (b >= 0xA1 && b <= 0xDF) n += 10; // a half-width katakana
    // As a first byte: punctuation, hiragana and katakana, then the kanji rows.
    if (b == 0x81) n += 300;
    if (b == 0x82) n += 600;
    if (b == 0x83) n += 500;
    if (b >= 0x88 && b <= 0x9F) n += 80;
    if (b >= 0xE0 && b <= 0xEA) n += 10;
    // As a second byte: of a hiragana, of a katakana, of some kanji of every row.
    if (b >= 0x9F && b <= 0xF1) n += 30;
    if (b >= 0x40 && b <= 0x96) n += 25;
    if (b >= 0x40 && b <= 0xFC && b != 0x7F) n += 8;
    return n;
}

const char* WordNeedle::Find(const char* from, const char* end) const {
    if (m_word.empty() || end - from < static_cast<std::ptrdiff_t>(m_word.size())) return nullptr;
    const char* at = from + m_rare;
    const char* const last = end - m_word.size() + m_rare; // the rare byte's last possible place
    while (at <= last) {
        at = static_cast<const char*>(
            std::memchr(at, m_word[m_rare], static_cast<std::size_t>(last - at + 1)));
        if (!at) return nullptr;
        const char* start = at - m_rare;
        if (std::memcmp(start, m_word.data(), m_word.size()) == 0) return start;
        ++at;
    }
    return nullptr;
}

void EndLinesAtLoneCarriageReturns(char* text, std::size_t size) {
    char* const end = text + size;
    for (char* p = text; p < end; ++p) {
        p = static_cast<char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
        if (!p) break;
        *p = '\n';
    }
}

bool MonthFileText::FillUpTo(const FileReader& read, std::size_t limit) {
    if (m_room < limit + 1) {
        auto text = std::make_unique_for_overwrite<char[]>(limit + 1);
        if (m_size > 0) std::memcpy(text.get(), m_text.get(), m_size);
        m_text = std::move(text);
        m_room = limit + 1;
    }
    while (m_size < limit) {
        const std::size_t n = read(m_text.get() + m_size, limit - m_size);
        if (n == 0) return false;
        // The piece path looks for line ends before TextLines splits the text.
        EndLinesAtLoneCarriageReturns(m_text.get() + m_size, n);
        m_size += n;
    }
    return true;
}

void MonthFileText::DropFront(std::size_t count) {
    count = std::min(count, m_size);
    if (count == 0) return;
    std::memmove(m_text.get(), m_text.get() + count, m_size - count);
    m_size -= count;
}

TextLines::TextLines(char* text, std::size_t size)
    : m_next(text), m_end(text + size), m_hasZeros(std::memchr(text, '\0', size) != nullptr) {
    EndLinesAtLoneCarriageReturns(text, size);
}

bool TextLines::Next(char*& line, int& length) {
    if (m_next >= m_end) return false;
    char* end = static_cast<char*>(std::memchr(m_next, '\n', static_cast<std::size_t>(m_end - m_next)));
    if (!end) end = m_end;
    line = m_next;
    *end = '\0'; // the byte after the text is the caller's terminator
    length = static_cast<int>(m_hasZeros ? strnlen(line, static_cast<std::size_t>(end - line)) : end - line);
    m_next = end + 1;
    return true;
}

std::pair<char*, char*> TextLines::SkipToLineOf(const char* at) {
    char* const from = m_next;
    if (at > m_next) {
        if (void* end = memrchr(m_next, '\n', static_cast<std::size_t>(at - m_next)))
            m_next = static_cast<char*>(end) + 1;
    }
    return {from, m_next};
}

bool MatchesSearchText(const char* line, int length, const char* text) {
    const SearchWords words(text);
    WordFinder finder(words);
    return ContainsAnyWord(line, length, finder);
}

namespace {

// The set bits of a sixteen-bit mask. Without the popcnt instruction, which the
// package cannot ask of every x86-64, std::popcount is a library call; these few
// instructions are not.
int CountBits16(unsigned mask) {
#if defined(__POPCNT__)
    return std::popcount(mask);
#else
    mask -= (mask >> 1) & 0x5555u;
    mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
    mask = (mask + (mask >> 4)) & 0x0F0Fu;
    return static_cast<int>((mask + (mask >> 8)) & 0x1Fu);
#endif
}

// The lines of [from, to), each ending in a line feed, that are neither empty
// nor "#" lines: the cell lines, where no day line is among them. Sixteen bytes
// at a time, a line starting after each line feed; the last block may reach
// past to, but not past readable.
int CountCellLines(const char* from, const char* to, const char* readable) {
    int count = 0;
    bool atLineStart = true;
    const char* p = from;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i hash = _mm_set1_epi8('#');
    const __m128i zero = _mm_setzero_si128();
    for (; p < to && readable - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i feeds = _mm_cmpeq_epi8(block, feed);
        const __m128i notCells =
            _mm_or_si128(feeds, _mm_or_si128(_mm_cmpeq_epi8(block, hash), _mm_cmpeq_epi8(block, zero)));
        const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(feeds));
        const unsigned inRange = to - p >= 16 ? 0xFFFFu : (1u << (to - p)) - 1;
        const unsigned starts = ((ends << 1) | (atLineStart ? 1u : 0u)) & inRange;
        count += CountBits16(starts & ~static_cast<unsigned>(_mm_movemask_epi8(notCells)));
        atLineStart = (ends & 0x8000u) != 0;
    }
    if (p >= to) return count;
#endif
    for (; p < to; ++p) {
        if (atLineStart && *p != '\n' && *p != '#' && *p != '\0') ++count;
        atLineStart = *p == '\n';
    }
    return count;
}

// Where the reading stands in a file's days: the book day of the last day line
// and the item index of the last cell line after it.
struct DayPosition {
    int bookDay = 0;
    int item = -1;
    bool inDay = false;

    // Moves on by one line, its separator already a tab. True for a cell line
    // of a day that has an item name to report it by: only the sixteen item rows
    // of a day have one, and cells before the first day line have none.
    bool Take(const char* line, int length) {
        if (length == 0 || line[0] == '#') return false;
        if (line[0] == '@') {
            bookDay = ParseDecimalPrefix(line + 1, line + length);
            item = -1;
            inDay = true;
            return false;
        }
        ++item;
        return inDay && item < BOOK_ITEM_COUNT;
    }
    // The same for a line whose separator is still a comma: a day line's number
    // is read after the change.
    bool TakeAsRead(char* line, int length) {
        if (length > 0 && line[0] == '@') ReplaceSeparator(line, length);
        return Take(line, length);
    }

    // Moves on to the line that holds at, as Take would line by line,
    // without looking at most of the lines between: only the last day line among
    // them counts, and the cell lines after it. Their separators stay as they
    // are, but in that day line.
    void PassTo(TextLines& lines, const char* at) {
        auto [from, to] = lines.SkipToLineOf(at);
        for (char* day = to; day > from;) {
            day = static_cast<char*>(memrchr(from, '@', static_cast<std::size_t>(day - from)));
            if (!day) break;
            if (day != from && day[-1] != '\n') continue; // an at sign inside a line
            char* const end = static_cast<char*>(std::memchr(day, '\n', static_cast<std::size_t>(to - day)));
            const auto length = static_cast<int>(
                lines.HasZeros() ? strnlen(day, static_cast<std::size_t>(end - day)) : end - day);
            TakeAsRead(day, length);
            from = end + 1;
            break;
        }
        item += CountCellLines(from, to, lines.End());
    }
    // Moves on through every line left, the last one without its line end too.
    void PassToEnd(TextLines& lines) {
        PassTo(lines, lines.End());
        char* line = nullptr;
        int length = 0;
        while (lines.Next(line, length)) TakeAsRead(line, length);
    }
};

// Passes over the rest of a line that did not fit in a piece, up to and with
// its line feed, a piece at a time, and keeps what follows the line feed in
// piece, which is empty on entry. False at the end of the file.
bool SkipRestOfLine(const FileReader& read, MonthFileText& piece, std::size_t pieceSize,
                    const MonthFileSearch& search) {
    while (!search.Stopped()) {
        const bool more = piece.FillUpTo(read, pieceSize);
        if (const char* feed = static_cast<const char*>(std::memchr(piece.Data(), '\n', piece.Size()))) {
            piece.DropFront(static_cast<std::size_t>(feed + 1 - piece.Data()));
            return true;
        }
        if (!more) return false;
        piece.Clear();
    }
    return false;
}

} // namespace

bool MonthFileSearch::Run(TextLines& lines, int year, int month) const {
    MonthFileSearchState state;
    return RunPiece(lines, year, month, state, true) && state.headerRead;
}

bool MonthFileSearch::Run(const FileReader& read, std::size_t pieceSize, MonthFileText& piece, int year,
                          int month) const {
    MonthFileSearchState state;
    for (;;) {
        // The piece: the start of a line the last piece left, then as much of the file as fits.
        const bool atEnd = !piece.FillUpTo(read, pieceSize);
        // A full piece is searched up to its last line end. One without any holds
        // the start of a line longer than a piece: that start is searched as the
        // line, and the rest of the line passed over. The writer makes no such
        // line, and reporting it whole would take memory as large as the line.
        std::size_t length = piece.Size();
        bool lineCut = false;
        if (!atEnd) {
            if (const void* lastFeed = memrchr(piece.Data(), '\n', piece.Size()))
                length = static_cast<std::size_t>(static_cast<const char*>(lastFeed) - piece.Data()) + 1;
            else
                lineCut = true;
        }
        TextLines lines(piece.Data(), length);
        if (!RunPiece(lines, year, month, state, atEnd)) return false;
        if (atEnd || Stopped()) break;
        piece.DropFront(length);
        if (lineCut && !SkipRestOfLine(read, piece, pieceSize, *this)) break;
    }
    return state.headerRead;
}

bool MonthFileSearch::RunPiece(TextLines& lines, int year, int month, MonthFileSearchState& state,
                               bool lastPiece) const {
    char* line = nullptr;
    int length = 0;
    // The header: past the item names and the empty line, "#<start day> <weekday>".
    while (!state.headerRead) {
        if (!lines.Next(line, length)) return true; // it may come in the next piece
        if (length == 0 || line[0] == '$') continue;
        const char* space =
            static_cast<const char*>(std::memchr(line, ' ', static_cast<std::size_t>(length)));
        if (line[0] != '#' || !space) return false;
        state.startDay = ParseDecimalPrefix(line + 1, space);
        state.headerRead = true;
    }

    CString result;
    auto reportHit = [&](const DayPosition& at, const char* hitLine, int hitLength) {
        if (state.monthLength == 0) state.monthLength = services.DaysInMonth(year, month);
        const BookDate date = SearchDateOfBookDay(year, month, state.monthLength, state.startDay, at.bookDay);
        WriteHitLine(result, date.year, date.month, date.day, names[at.item], hitLine, hitLength);
        report(result);
    };

    DayPosition at{state.bookDay, state.item, state.inDay};
    if (!words || words->text != text) words = std::make_shared<const SearchWords>(text);
    WordFinder finder(*words);
    if (!WordFinder::Usable(words->list)) {
        while (!Stopped() && lines.Next(line, length)) {
            ReplaceSeparator(line, length);
            if (at.Take(line, length) && ContainsAnyWord(line, length, finder)) reportHit(at, line, length);
        }
    } else {
        // The words hold neither separator, so a line's separator becomes a tab only
        // where it matters: in a day line before its number is read, and in a hit.
        finder.Reset(lines.Rest(), lines.End());
        while (!Stopped()) {
            const char* nearest = finder.Nearest();
            if (!nearest) {
                // None of the words is in the rest of the piece: a next piece
                // still needs to know the day and the item at this one's end.
                if (!lastPiece) at.PassToEnd(lines);
                break;
            }
            // The lines before the one that holds the nearest word cannot match: they
            // only move the day and the item on.
            at.PassTo(lines, nearest);
            if (!lines.Next(line, length)) break;
            if (!at.TakeAsRead(line, length) || !finder.Matches(line, length)) continue;
            ReplaceSeparator(line, length);
            reportHit(at, line, length);
        }
    }
    state.bookDay = at.bookDay;
    state.item = at.item;
    state.inDay = at.inDay;
    return true;
}
