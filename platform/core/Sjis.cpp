#include "platform/core/Sjis.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <mutex>

namespace platform {
namespace {

constexpr const char* kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// The second byte of a two-byte CP932 character.
bool IsSjisTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Bytes to drop where iconv refused CP932 input: a whole two-byte code if it is well formed
// (it is merely unassigned), else the one byte, so that what follows is read afresh.
std::size_t RefusedSjisLength(const unsigned char* p, std::size_t n) {
    return n >= 2 && IsDBCSLeadByte(p[0]) && IsSjisTrailByte(p[1]) ? 2 : 1;
}

// Length of the well-formed UTF-8 sequence at p (Unicode table 3-7), or 0 if there is none.
std::size_t WellFormedUtf8Length(const unsigned char* p, std::size_t n) {
    const unsigned char b = p[0];
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (n < length || p[1] < low || p[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    }
    return length;
}

// Bytes to drop where iconv refused UTF-8 input: a whole character that has no CP932 form,
// or a single byte that is not part of a well-formed character.
std::size_t RefusedUtf8Length(const unsigned char* p, std::size_t n) {
    return std::max<std::size_t>(WellFormedUtf8Length(p, n), 1);
}

std::size_t RefusedUtf32Length(const unsigned char*, std::size_t) {
    return 4;
}

// One direction of conversion, with what to do at input iconv refuses.
struct Route {
    const char* from;
    const char* to;
    std::size_t inUnit;  // bytes of one input code unit
    std::size_t outUnit; // bytes of one output code unit
    std::string_view replacement;
    std::size_t (*refusedLength)(const unsigned char*, std::size_t);
};

constexpr char32_t kReplacementChar = U'\uFFFD';
const std::string_view kUtf32Replacement(reinterpret_cast<const char*>(&kReplacementChar), 4);

enum RouteId { kSjisToUtf8, kUtf8ToSjis, kSjisToUtf32, kUtf32ToSjis, kRouteCount };

const Route kRoutes[kRouteCount] = {
    {"CP932", "UTF-8", 1, 1, "\xEF\xBF\xBD", RefusedSjisLength},
    {"UTF-8", "CP932", 1, 1, "?", RefusedUtf8Length},
    {"CP932", kUtf32, 1, 4, kUtf32Replacement, RefusedSjisLength},
    {kUtf32, "CP932", 4, 1, "?", RefusedUtf32Length},
};

// Opening a descriptor loads a converter module, so each thread keeps its own open ones.
class Descriptors {
public:
    Descriptors() { std::fill(std::begin(m_cd), std::end(m_cd), kNoDescriptor); }
    ~Descriptors() {
        for (iconv_t cd : m_cd) {
            if (cd != kNoDescriptor) iconv_close(cd);
        }
    }
    Descriptors(const Descriptors&) = delete;
    Descriptors& operator=(const Descriptors&) = delete;

    // The descriptor for a route, reset to its initial state; kNoDescriptor if iconv lacks it.
    iconv_t Get(RouteId id) {
        iconv_t& cd = m_cd[id];
        if (cd == kNoDescriptor) cd = iconv_open(kRoutes[id].to, kRoutes[id].from);
        if (cd != kNoDescriptor) iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
    }

private:
    iconv_t m_cd[kRouteCount];
};

thread_local Descriptors t_descriptors;

// Without a converter only ASCII can be carried over; everything else is replaced.
std::string ConvertAsciiOnly(const Route& route, std::string_view in) {
    std::string out;
    for (std::size_t i = 0; i + route.inUnit <= in.size(); i += route.inUnit) {
        char32_t unit = static_cast<unsigned char>(in[i]);
        if (route.inUnit == 4) std::memcpy(&unit, in.data() + i, 4);
        if (unit >= 0x80) {
            out += route.replacement;
        } else if (route.outUnit == 4) {
            out.append(reinterpret_cast<const char*>(&unit), 4);
        } else {
            out += static_cast<char>(unit);
        }
    }
    return out;
}

// Converts all of in; every refused piece of input is replaced and skipped, and each step
// consumes input, so this always ends.
std::string Convert(RouteId id, std::string_view in) {
    const Route& route = kRoutes[id];
    iconv_t cd = t_descriptors.Get(id);
    if (cd == kNoDescriptor) return ConvertAsciiOnly(route, in);

    std::string out;
    char* inPtr = const_cast<char*>(in.data()); // iconv does not write through it
    std::size_t inLeft = in.size();
    char chunk[1024];
    while (inLeft > 0) {
        char* outPtr = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
        if (result != static_cast<std::size_t>(-1)) break;
        if (error == E2BIG && outPtr != chunk) continue;
        // EILSEQ (invalid or unmappable) or EINVAL (cut off at the end).
        const std::size_t skip =
            std::min(route.refusedLength(reinterpret_cast<unsigned char*>(inPtr), inLeft), inLeft);
        out += route.replacement;
        inPtr += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

// Converts all of in or nothing: false at the first piece iconv refuses.
bool ConvertExact(RouteId id, std::string_view in, std::string& out) {
    out.clear();
    iconv_t cd = t_descriptors.Get(id);
    if (cd == kNoDescriptor) return false;
    char* inPtr = const_cast<char*>(in.data()); // iconv does not write through it
    std::size_t inLeft = in.size();
    char chunk[1024];
    while (inLeft > 0) {
        char* outPtr = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
        if (result != static_cast<std::size_t>(-1)) return true;
        if (error != E2BIG || outPtr == chunk) return false;
    }
    return true;
}

// UTF-8 to Shift-JIS and back again to the same UTF-8.
bool RoundTripsThroughSjis(std::string_view utf8, std::string& sjis) {
    std::string back;
    return ConvertExact(kUtf8ToSjis, utf8, sjis) && ConvertExact(kSjisToUtf8, sjis, back) && back == utf8;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::u32string ToU32(const std::string& bytes) {
    std::u32string out(bytes.size() / 4, U'\0');
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

// Shift-JIS to UTF-8 by table: every one- and two-byte code asked of iconv once, on
// first use, so that a text converts by lookups and gives what iconv gives.
class SjisToUtf8Table {
public:
    // The UTF-8 form of a code; length 0 when iconv refuses it. CP932 maps into the
    // basic plane only, so three bytes always hold it.
    struct Entry {
        unsigned char length = 0;
        char bytes[3] = {};
    };

    static const SjisToUtf8Table& Get() {
        static const SjisToUtf8Table table;
        return table;
    }

    const Entry& Single(unsigned char b) const { return m_single[b]; }

    // The row of a lead byte is filled when a text first uses that lead byte: a run
    // of output touches few of them.
    const Entry& Pair(unsigned char lead, unsigned char trail) const {
        Row& row = m_rows[RowIndex(lead)];
        if (!row.filled.load(std::memory_order_acquire)) Fill(row, lead);
        return row.entries[trail];
    }

    bool HasConverter() const { return m_hasConverter; }

private:
    struct Row {
        std::atomic<bool> filled{false};
        std::array<Entry, 256> entries;
    };

    void Fill(Row& row, unsigned char lead) const {
        const std::lock_guard<std::mutex> lock(m_filling);
        if (row.filled.load(std::memory_order_relaxed)) return;
        for (int t = 0; t < 256; ++t) {
            const char code[2] = {static_cast<char>(lead), static_cast<char>(t)};
            row.entries[t] = Lookup(std::string_view(code, 2));
        }
        row.filled.store(true, std::memory_order_release);
    }

    SjisToUtf8Table() {
        m_hasConverter = t_descriptors.Get(kSjisToUtf8) != kNoDescriptor;
        for (int b = 0; b < 256; ++b) {
            const char code = static_cast<char>(b);
            m_single[b] = Lookup(std::string_view(&code, 1));
        }
    }

    static std::size_t RowIndex(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31; }

    static Entry Lookup(std::string_view code) {
        Entry entry;
        std::string utf8;
        if (ConvertExact(kSjisToUtf8, code, utf8) && !utf8.empty() && utf8.size() <= sizeof entry.bytes) {
            entry.length = static_cast<unsigned char>(utf8.size());
            std::memcpy(entry.bytes, utf8.data(), utf8.size());
        }
        return entry;
    }

    bool m_hasConverter = false;
    mutable std::mutex m_filling;
    std::array<Entry, 256> m_single;
    mutable std::array<Row, 31 + 29> m_rows; // lead bytes 0x81-0x9F and 0xE0-0xFC
};

// Walks n bytes at p through the table into o, which has room for 3 * n bytes, as
// Convert walks them through iconv: a refused piece is a well-formed two-byte code
// (both bytes) or else one byte. Null at the first refused piece when exact, else
// that piece becomes U+FFFD; the end of what was written. With yenSign, a 0x5C
// that is a character of its own becomes U+00A5; a second byte is never one.
char* SjisToUtf8ByTable(const SjisToUtf8Table& table, const unsigned char* p, std::size_t n, char* o,
                        bool exact, bool yenSign) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
    for (std::size_t i = 0; i < n;) {
        // Eight ASCII bytes at a time, none of them a 0x5C to show as ¥: most of a
        // result line is digits, separators and the names of the items.
        if (i + 8 <= n) {
            std::uint64_t eight;
            std::memcpy(&eight, p + i, 8);
            const std::uint64_t backslashes = eight ^ (kOnes * '\\');
            const bool anyBackslash = yenSign && ((backslashes - kOnes) & ~backslashes & kHighBits) != 0;
            if ((eight & kHighBits) == 0 && !anyBackslash) {
                std::memcpy(o, p + i, 8);
                o += 8;
                i += 8;
                continue;
            }
        }
        if (p[i] < 0x80) {
            if (yenSign && p[i] == '\\') {
                std::memcpy(o, "\xC2\xA5", 2); // fewer than the three this byte may take
                o += 2;
            } else {
                *o++ = static_cast<char>(p[i]);
            }
            ++i;
            continue;
        }
        // A run of characters that are not ASCII, as a Japanese memo is, without
        // asking each of them for eight ASCII bytes.
        do {
            const unsigned char b = p[i];
            const SjisToUtf8Table::Entry* entry = &table.Single(b);
            std::size_t length = 1;
            if (IsDBCSLeadByte(b) && i + 1 < n) {
                entry = &table.Pair(b, p[i + 1]);
                length = entry->length != 0 || IsSjisTrailByte(p[i + 1]) ? 2 : 1;
            }
            if (entry->length != 0) {
                std::memcpy(o, entry->bytes, 3); // the unused bytes are overwritten or cut off
                o += entry->length;
            } else if (exact) {
                return nullptr;
            } else {
                std::memcpy(o, "\xEF\xBF\xBD", 3); // U+FFFD
                o += 3;
            }
            i += length;
        } while (i < n && p[i] >= 0x80);
    }
    return o;
}

// The same into out, replacing what it held; false when exact and a piece was refused.
bool SjisToUtf8ByTable(const SjisToUtf8Table& table, std::string_view sjis, std::string& out, bool exact,
                       bool yenSign = false) {
    // No byte gives more than three: a one-byte code becomes at most a katakana.
    out.resize(3 * sjis.size());
    char* const end = SjisToUtf8ByTable(table, reinterpret_cast<const unsigned char*>(sjis.data()),
                                        sjis.size(), out.data(), exact, yenSign);
    if (!end) {
        out.clear();
        return false;
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
    return true;
}

} // namespace

std::string SjisToUtf8ThroughIconv(std::string_view sjis) {
    return Convert(kSjisToUtf8, sjis);
}

// CP932 and UTF-8 share the ASCII range byte for byte, and most texts are ASCII.
bool IsWellFormedUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t left = text.size(); left > 0;) {
        const std::size_t length = WellFormedUtf8Length(p, left);
        if (length == 0) return false;
        p += length;
        left -= length;
    }
    return true;
}

std::string SjisToUtf8(std::string_view sjis) {
    if (IsAscii(sjis)) return std::string(sjis);
    const SjisToUtf8Table& table = SjisToUtf8Table::Get();
    if (!table.HasConverter()) return Convert(kSjisToUtf8, sjis);
    std::string utf8;
    SjisToUtf8ByTable(table, sjis, utf8, false);
    return utf8;
}

std::string SjisToUtf8AsShown(std::string_view sjis) {
    const SjisToUtf8Table& table = SjisToUtf8Table::Get();
    // Without a converter only ASCII is carried over, and a second byte 0x5C could
    // not be told from a ¥: the backslash stays.
    if (sjis.find('\\') == std::string_view::npos || !table.HasConverter()) return SjisToUtf8(sjis);
    std::string utf8;
    SjisToUtf8ByTable(table, sjis, utf8, false, true);
    return utf8;
}

std::string_view ShownTextConverter::Convert(std::string_view sjis) {
    const SjisToUtf8Table& table = SjisToUtf8Table::Get();
    if (!table.HasConverter()) {
        m_fallback = SjisToUtf8AsShown(sjis);
        return m_fallback;
    }
    if (m_room < 3 * sjis.size()) {
        m_room = std::max(3 * sjis.size(), 2 * m_room);
        m_text = std::make_unique_for_overwrite<char[]>(m_room);
    }
    const char* end = SjisToUtf8ByTable(table, reinterpret_cast<const unsigned char*>(sjis.data()),
                                        sjis.size(), m_text.get(), false, true);
    return {m_text.get(), static_cast<std::size_t>(end - m_text.get())};
}

std::string Utf8ToSjis(std::string_view utf8) {
    return IsAscii(utf8) ? std::string(utf8) : Convert(kUtf8ToSjis, utf8);
}

bool SjisToUtf8Exact(std::string_view sjis, std::string& utf8) {
    if (IsAscii(sjis)) {
        utf8.assign(sjis);
        return true;
    }
    const SjisToUtf8Table& table = SjisToUtf8Table::Get();
    if (!table.HasConverter()) return ConvertExact(kSjisToUtf8, sjis, utf8);
    return SjisToUtf8ByTable(table, sjis, utf8, true);
}

bool Utf8ToSjisExact(std::string_view utf8, std::string& sjis, std::string_view* unmappable) {
    if (IsAscii(utf8)) {
        sjis.assign(utf8);
        return true;
    }
    if (RoundTripsThroughSjis(utf8, sjis)) return true;
    // Name the first character that fails on its own; CP932 has no shift states, so
    // one of them does.
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    std::string one;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = std::max<std::size_t>(WellFormedUtf8Length(p + i, utf8.size() - i), 1);
        const std::string_view c = utf8.substr(i, length);
        if (WellFormedUtf8Length(p + i, utf8.size() - i) == 0 || !RoundTripsThroughSjis(c, one)) {
            if (unmappable) *unmappable = c;
            break;
        }
        i += length;
    }
    sjis.clear();
    return false;
}

std::u32string SjisToUtf32(std::string_view sjis) {
    return ToU32(Convert(kSjisToUtf32, sjis));
}

std::string Utf32ToSjis(std::u32string_view utf32) {
    return Convert(kUtf32ToSjis,
                   std::string_view(reinterpret_cast<const char*>(utf32.data()), utf32.size() * 4));
}

std::vector<TypedCharacter> SplitTypedText(std::string_view utf8) {
    std::vector<TypedCharacter> characters;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const std::string_view character = utf8.substr(i, length);
        if (character.size() != length || !IsWellFormedUtf8(character)) {
            ++i; // a stray byte: the next one may begin a character
            continue;
        }
        i += length;
        TypedCharacter typed;
        typed.sjis = Utf8ToSjis(character);
        if (typed.sjis == "?" && character != "?") {
            typed.sjis.clear();
            char32_t value = length == 1 ? lead : lead & (0x7F >> length);
            for (size_t k = 1; k < length; ++k)
                value = value << 6 | (static_cast<unsigned char>(character[k]) & 0x3F);
            typed.codePoint = value;
        }
        characters.push_back(std::move(typed));
    }
    return characters;
}

} // namespace platform
