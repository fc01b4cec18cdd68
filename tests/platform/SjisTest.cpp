#include "platform/core/Sjis.h"
#include "platform/core/DoubleByteInput.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using platform::SjisToUtf32;
using platform::SjisToUtf8;
using platform::Utf32ToSjis;
using platform::Utf8ToSjis;

// Both characters end in 0x5C, the ASCII backslash, so a build that handled the literal byte by
// byte could take the trail byte for an escape.
TEST(Sjis, NarrowLiteralsAreCompiledToCp932) {
    EXPECT_EQ(std::string("ソ表"), "\x83\x5C\x95\x5C");
}

TEST(Sjis, LeadBytesAreTheCp932Ranges) {
    // The counter is an int because a BYTE would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsDBCSLeadByte(static_cast<BYTE>(b)), lead ? TRUE : FALSE) << "byte " << b;
    }
}

// Bytes typed one WM_CHAR at a time, and the characters they make, joined by '|'.
TEST(Sjis, TypedBytesMakeWholeCharactersAndAHalfCharacterIsDropped) {
    const struct {
        const char* name;
        std::string typed;
        std::string made;
    } cases[] = {
        {"single bytes", "a1\xB1", "a|1|\xB1"},
        {"lead and trail", "\x83\x5Cz", "\x83\x5C|z"},
        {"trail byte in the ASCII range", "\x83\x41", "\x83\x41"},
        {"trail byte 0xFC", "\xE0\xFC", "\xE0\xFC"},
        {"control byte drops the lead", "\x83\x08", "\x08"},
        {"0x7F is no trail byte", "\x83\x7F", "\x7F"},
        {"0xFD is no trail byte", "\x95\xFD", "\xFD"},
        {"a lead byte may be a trail byte", "\x83\x83\x5C", "\x83\x83|\\"},
        {"a space drops the lead", "\x95 x", " |x"},
        {"a lead byte at the end waits", "a\x95", "a"},
    };
    for (const auto& c : cases) {
        platform::DoubleByteInput input;
        std::string made;
        for (char b : c.typed) {
            const std::string ch = input.Feed(static_cast<BYTE>(b));
            if (ch.empty()) continue;
            if (!made.empty()) made += '|';
            made += ch;
        }
        EXPECT_EQ(made, c.made) << c.name;
    }
}

TEST(Sjis, AResetForgetsTheWaitingLeadByte) {
    platform::DoubleByteInput input;
    EXPECT_EQ(input.Feed(0x83), "");
    EXPECT_TRUE(input.Waiting());
    input.Reset();
    EXPECT_FALSE(input.Waiting());
    EXPECT_EQ(input.Feed(0x5C), "\\"); // now a byte of its own
}

// The same text in all three encodings.
struct Spelling {
    const char* name;
    std::string sjis;
    std::string utf8;
    std::u32string utf32;
};

// The fullwidth tilde pins the CP932 mapping of 0x8160 to U+FF5E; other Shift-JIS tables give
// U+301C.
const Spelling kSpellings[] = {
    {"katakana so", "\x83\x5C", "\xE3\x82\xBD", U"ソ"},
    {"kanji hyou", "\x95\x5C", "\xE8\xA1\xA8", U"表"},
    {"circled one", "\x87\x40", "\xE2\x91\xA0", U"①"},
    {"fullwidth tilde", "\x81\x60", "\xEF\xBD\x9E", U"～"},
    {"halfwidth a", "\xB1", "\xEF\xBD\xB1", U"ｱ"},
    {"ascii", "a\\~ 1", "a\\~ 1", U"a\\~ 1"},
    // ASCII next to a two-byte character goes through iconv, which must keep 0x5C and 0x7E.
    {"mixed", "\\~\x83\x5C", "\\~\xE3\x82\xBD", U"\\~ソ"},
    {"empty", "", "", U""},
};

TEST(Sjis, ConvertsBothWaysThroughUtf8AndUtf32) {
    for (const Spelling& s : kSpellings) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(SjisToUtf8(s.sjis), s.utf8);
        EXPECT_EQ(Utf8ToSjis(s.utf8), s.sjis);
        EXPECT_EQ(SjisToUtf32(s.sjis), s.utf32);
        EXPECT_EQ(Utf32ToSjis(s.utf32), s.sjis);
    }
}

// What counts as one error depends on the second byte. 0x0A can't be a trail byte, so only the
// lead before it is replaced; 0x5C can, so the unassigned pair 0x85 0x5C gives a single U+FFFD.
TEST(Sjis, InvalidSjisBecomesReplacementCharacterAndConversionGoesOn) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        std::string sjis;
        std::string utf8;
    } cases[] = {
        {"lone lead byte at the end", "a\x83", "a" + fffd},
        {"0x80", "\x80", fffd},
        {"0xA0", "\xA0", fffd},
        {"0xFD", "\xFD", fffd},
        {"run of invalid bytes", "\x80\xA0\xFF", fffd + fffd + fffd},
        {"lead byte before a line feed keeps the line feed", "\x81\n", fffd + "\n"},
        {"unassigned code keeps no stray backslash",
         "\x85\x5C"
         "b",
         fffd + "b"},
        {"character after an invalid byte", "\x80\x83\x5C", fffd + "\xE3\x82\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8);
    }
    EXPECT_EQ(SjisToUtf32("\x80"
                          "a\x85\x40"
                          "b\x83"),
              U"\uFFFDa\uFFFDb\uFFFD");
}

// For people, a 0x5C of its own is the yen sign; one that is the second byte of a
// character, or of a code that is none, stays inside it. Back in Shift-JIS the
// yen sign is 0x5C again.
TEST(Sjis, AsShownABackslashByteOfItsOwnIsTheYenSign) {
    const std::string yen = "\xC2\xA5", fffd = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        std::string sjis;
        std::string utf8;
    } cases[] = {
        {"a price", "\\4,378", yen + "4,378"},
        {"after and before trail bytes 0x5C", "\x83\x5C\\\x95\x5C\\",
         "\xE3\x82\xBD" + yen + "\xE8\xA1\xA8" + yen},
        {"a lead byte may be a trail byte", "\x83\x83\x5C", "\xE3\x83\xA3" + yen},
        {"an unassigned code keeps its 0x5C",
         "\x85\x5C"
         "b",
         fffd + "b"},
        {"a lead byte before a space is alone", "\x81 \\", fffd + " " + yen},
        {"a lead byte at the end", "\\\x83", yen + fffd},
        {"full-width yen and reverse solidus", "\x81\x8F\x81\x5F", "\xEF\xBF\xA5\xEF\xBC\xBC"},
        {"no backslash", "a~\x87\x40", "a~\xE2\x91\xA0"},
        {"empty", "", ""},
    };
    // The converter that keeps its room gives the same, one text after another,
    // behind ASCII runs long enough to be copied eight bytes at a time, with and
    // without a backslash among them.
    platform::ShownTextConverter converter;
    const struct {
        std::string sjis;
        std::string utf8;
    } prefixes[] = {{"", ""},
                    {"2000/01/05 [ item0 ] : 12\t", "2000/01/05 [ item0 ] : 12\t"},
                    {"0123456\\89abcdef", "0123456" + yen + "89abcdef"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::SjisToUtf8AsShown(c.sjis), c.utf8);
        if (c.utf8.find(fffd) == std::string::npos) {
            EXPECT_EQ(Utf8ToSjis(c.utf8), c.sjis);
        }
        for (const auto& prefix : prefixes) {
            EXPECT_EQ(converter.Convert(prefix.sjis + c.sjis), prefix.utf8 + c.utf8);
            EXPECT_EQ(converter.Convert(c.sjis + prefix.sjis), c.utf8 + prefix.utf8);
        }
    }
    EXPECT_EQ(SjisToUtf8("\\4"), "\\4"); // paths keep their backslash

    // No two-byte code of CP932 is an ASCII character, so every backslash SjisToUtf8
    // gives came from a 0x5C of its own: just those are the yen sign, for every
    // byte pair alone, after a lead byte and before a backslash.
    auto yenFor = [&](std::string utf8) {
        for (std::size_t at = 0; (at = utf8.find('\\', at)) != std::string::npos; at += yen.size())
            utf8.replace(at, 1, yen);
        return utf8;
    };
    int disagreements = 0;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string pair{static_cast<char>(a), static_cast<char>(b)};
            for (const std::string& text : {pair, "\x83" + pair, pair + "\\"}) {
                const std::string expected = yenFor(SjisToUtf8(text));
                if ((platform::SjisToUtf8AsShown(text) != expected || converter.Convert(text) != expected) &&
                    ++disagreements <= 5)
                    ADD_FAILURE() << "differs at " << a << " " << b;
            }
        }
    }
    EXPECT_EQ(disagreements, 0);
}

// Malformed UTF-8 costs one '?' per byte, so the cut-off E3 82 gives two, while a well-formed
// character without a CP932 form costs one, as the four-byte emoji does.
TEST(Sjis, InvalidOrUnmappableUnicodeBecomesQuestionMark) {
    const struct {
        const char* name;
        std::string utf8;
        std::string sjis;
    } cases[] = {
        {"lead byte before a non-continuation byte", "\xC3\x28", "?("},
        {"lone continuation byte", "\x80", "?"},
        {"cut-off sequence at the end", "a\xE3\x82", "a??"},
        {"overlong encoding", "\xC0\xAF", "??"},
        {"encoded surrogate", "\xED\xA0\x80", "???"},
        {"emoji has no CP932 form",
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToSjis(c.utf8), c.sjis);
    }
    // Given as numbers because a literal can't spell 0x110000, which is past the last code point,
    // or the lone surrogate 0xD800.
    const std::u32string utf32 = {U'a', 0x1F600, 0x110000, 0xD800, U'ソ'};
    EXPECT_EQ(Utf32ToSjis(utf32), "a???\x83\x5C");
}

// The table behind SjisToUtf8 gives what iconv gives, for every byte pair in every
// place (alone, before a character, cut off at the end) and for random texts; the
// exact conversion succeeds just where nothing needed replacing.
TEST(Sjis, TableConversionAgreesWithIconv) {
    const std::string fffd = "\xEF\xBF\xBD";
    auto agree = [&](const std::string& sjis) {
        const std::string expected = platform::SjisToUtf8ThroughIconv(sjis);
        std::string exact;
        const bool converted = platform::SjisToUtf8Exact(sjis, exact);
        return SjisToUtf8(sjis) == expected && converted == (expected.find(fffd) == std::string::npos) &&
               (!converted || exact == expected);
    };
    int disagreements = 0;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string pair{static_cast<char>(a), static_cast<char>(b)};
            if (!agree(pair) || !agree("\x83" + pair) || !agree(pair + "\x88\x9F") || !agree(pair + "\x81")) {
                if (++disagreements <= 5) ADD_FAILURE() << "differs at " << a << " " << b;
            }
        }
    }
    unsigned seed = 19;
    for (int round = 0; round < 2000; ++round) {
        std::string text(1 + round % 40, '\0');
        for (char& c : text) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 16);
        }
        if (!agree(text) && ++disagreements <= 5)
            ADD_FAILURE() << "differs on a random text, round " << round;
    }
    EXPECT_EQ(disagreements, 0);
}

TEST(Sjis, LongTextsConvertWhole) {
    std::string sjis, invalid(5000, '\x80');
    // The literal is split because "\x5Ca" would read the a as another hex digit. Each round adds
    // three Shift-JIS bytes, which become 3 + 1 = 4 in UTF-8.
    for (int i = 0; i < 3000; ++i)
        sjis += "\x83\x5C"
                "a";
    const std::string utf8 = SjisToUtf8(sjis);
    EXPECT_EQ(utf8.size(), 3000u * 4);
    EXPECT_EQ(Utf8ToSjis(utf8), sjis);
    EXPECT_EQ(Utf32ToSjis(SjisToUtf32(sjis)), sjis);
    EXPECT_EQ(SjisToUtf32(invalid), std::u32string(5000, U'\uFFFD'));
}

// Each thread keeps its own converters, so threads may convert at the same time.
TEST(Sjis, ThreadsConvertAtTheSameTime) {
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value since the loop goes on changing it. Each thread writes only its
        // own element, and the vector is read after the joins.
        threads.emplace_back([&failures, t] {
            for (int i = 0; i < 2000; ++i) {
                const std::string sjis = "\x95\x5C\x80" + std::to_string(i);
                // The 0x80 becomes U+FFFD and then '?', so round 7 must give 95 5C followed by
                // "?7".
                if (Utf8ToSjis(SjisToUtf8(sjis)) != "\x95\x5C?" + std::to_string(i)) ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
