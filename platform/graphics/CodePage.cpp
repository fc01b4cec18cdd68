#include "platform/graphics/CodePage.h"

#include <bit>
#include <iconv.h>
#include <memory>
#include <mutex>

namespace platform::gdi {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Every single byte and every lead/trail pair, indexed by (lead << 8) | trail; a single
// byte b sits at index b.
struct Cp932Table {
    char32_t codes[0x10000];
};

char32_t ConvertOne(iconv_t cd, const unsigned char* bytes, std::size_t n) {
    char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
    std::size_t inLeft = n;
    char32_t out[2] = {};
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
        outLeft != sizeof out - 4) {
        return kReplacement;
    }
    return out[0];
}

const Cp932Table& Table() {
    static std::unique_ptr<Cp932Table> table;
    static std::once_flag once;
    std::call_once(once, [] {
        table = std::make_unique<Cp932Table>();
        for (auto& c : table->codes) c = kReplacement;
        for (unsigned b = 0; b < 0x80; ++b) table->codes[b] = b;
        const char* utf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
        iconv_t cd = iconv_open(utf32, "CP932");
        if (cd == reinterpret_cast<iconv_t>(-1)) return; // ASCII only
        for (unsigned b = 0x80; b < 0x100; ++b) {
            const unsigned char byte = static_cast<unsigned char>(b);
            table->codes[b] = ConvertOne(cd, &byte, 1);
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (lead > 0x9F && lead < 0xE0) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F) continue;
                const unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                               static_cast<unsigned char>(trail)};
                table->codes[(lead << 8) | trail] = ConvertOne(cd, pair, 2);
            }
        }
        iconv_close(cd);
    });
    return *table;
}

} // namespace

std::size_t DecodeSjisChar(const unsigned char* p, std::size_t n, char32_t* codePoint) {
    const Cp932Table& table = Table();
    const std::size_t length = SjisCharLength(p, n);
    if (length == 2) {
        *codePoint = table.codes[(p[0] << 8) | p[1]];
    } else {
        const unsigned char b = p[0];
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        *codePoint = lead ? kReplacement : table.codes[b];
    }
    return length;
}

} // namespace platform::gdi
