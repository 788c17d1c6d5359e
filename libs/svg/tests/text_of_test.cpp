#include <gtest/gtest.h>
#include <zlib.h>

#include "tarnolite/svg/text_of.hpp"

namespace tarnolite_svg {
namespace {

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

std::vector<std::uint8_t> gzip(const std::vector<std::uint8_t>& in) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> out(deflateBound(&z, in.size()) + 32);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(TextOf, PlainUtf8IsTheInputItself) {
    const auto in = bytes("<svg>é</svg>");
    auto t = text_of(in);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->borrowed());
    EXPECT_EQ(static_cast<const void*>(t->view().data()), static_cast<const void*>(in.data()));
}

TEST(TextOf, Encodings) {
    const std::string latin = "<?xml version=\"1.0\" ENCODING=\"ISO-8859-1\"?><svg>\xE9</svg>";
    std::string far = "<?xml version=\"1.0\"" + std::string(200, ' ') + "encoding=\"latin1\"?><svg>\xE9</svg>";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> in;
        std::optional<std::string> text;  // none: the encoding error
    };
    const Case cases[] = {
        {"bom then a latin-1 declaration reads as UTF-8",
         bytes("\xEF\xBB\xBF<?xml encoding=\"iso-8859-1\"?><a>\xC3\xA9</a>"),
         "<?xml encoding=\"iso-8859-1\"?><a>\xC3\xA9</a>"},
        {"upper-case declaration converts from Latin-1", bytes(latin),
         "<?xml version=\"1.0\" ENCODING=\"ISO-8859-1\"?><svg>\xC3\xA9</svg>"},
        {"windows-1252 is not converted", bytes("<?xml encoding='windows-1252'?><a>\x93</a>"), std::nullopt},
        {"declaration looked for in the first 200 bytes only", bytes(far), std::nullopt},
        {"utf-16 little endian with a pair", {0xFF, 0xFE, '<', 0, 0x3D, 0xD8, 0x00, 0xDE}, "<\xF0\x9F\x98\x80"},
        {"utf-16 big endian", {0xFE, 0xFF, 0, 'a'}, "a"},
        {"lone low surrogate", {0xFF, 0xFE, 0x00, 0xDC}, std::nullopt},
        {"odd utf-16", {0xFF, 0xFE, 'a'}, std::nullopt},
        {"mark alone", {0xFF, 0xFE}, ""},
        {"one byte 1F is not svgz", {0x1F}, "\x1F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = text_of(c.in);
        if (c.text) {
            ASSERT_TRUE(t) << t.error().message();
            EXPECT_EQ(t->view(), *c.text);
        } else {
            ASSERT_FALSE(t);
            EXPECT_EQ(t.error().message(), "SVG parse error: SVG is not UTF-8, UTF-16 or ISO 8859-1");
        }
    }
}

TEST(TextOf, Svgz) {
    auto utf16 = gzip({0xFF, 0xFE, '<', 0, 's', 0});
    auto t = text_of(utf16);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->view(), "<s");

    std::vector<std::uint8_t> exact(4096, 'a');
    const auto packed = gzip(exact);
    EXPECT_TRUE(text_of(packed, 4096));
    auto over = text_of(packed, 4095);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().kind(), SvgErrorKind::TooLarge);

    auto cut = gzip(bytes("<svg/>"));
    cut.resize(cut.size() - 6);
    auto damaged = text_of(cut);
    ASSERT_FALSE(damaged);
    EXPECT_TRUE(damaged.error().message().starts_with("SVG parse error: not a valid SVGZ file: "));
}

}  // namespace
}  // namespace tarnolite_svg
