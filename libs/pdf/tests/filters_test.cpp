#include "filters.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include "hashes.hpp"

namespace tarnolite_pdf {
namespace {

using Buf = std::vector<std::uint8_t>;

Buf bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

Buf zlib_of(const Buf& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Buf out(size);
    compress(out.data(), &size, data.data(), static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
}

std::vector<filters::Filter> chain(const std::string& filter, const std::string& parms = "null") {
    Obj dict = Obj::parse("<< /Filter " + filter + " /DecodeParms " + parms + " >>");
    return filters::filters_of(dict);
}

TEST(Filters, DataFiltersDecodeInOrder) {
    // PNG "Up" rows of 3 bytes: the second row adds the first.
    const Buf png_rows = {2, 1, 2, 3, 2, 1, 1, 1};
    struct Row {
        std::string name;
        Buf raw;
        std::string filter;
        std::string parms;
        Buf expect;
    };
    const std::vector<Row> rows = {
        {"flate", zlib_of(bytes_of("hello hello hello")), "/FlateDecode", "null", bytes_of("hello hello hello")},
        {"flate with PNG predictor", zlib_of(png_rows), "/Fl", "<< /Predictor 12 /Columns 3 >>", {1, 2, 3, 2, 3, 4}},
        {"LZW, early change", {0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01}, "/LZWDecode", "null",
         bytes_of("-----A---B")},
        {"ASCIIHex, odd digit and white space", bytes_of("48 65 6c6C 6>"), "/AHx", "null", bytes_of("Hell`")},
        {"ASCII85 with a short last group", bytes_of("87cURD_*#TDfTZ)+T~>"), "/ASCII85Decode", "null",
         bytes_of("Hello, world!")},
        {"ASCII85 z", bytes_of("z~>"), "/A85", "null", Buf(4, 0)},
        {"RunLength literal and repeat", {2, 'a', 'b', 'c', 254, 'x', 128, 'z'}, "/RunLengthDecode", "null",
         bytes_of("abcxxx")},
        {"a chain: hex of zlib", [] {
             std::string hex;
             for (std::uint8_t c : zlib_of(bytes_of("chained"))) hex += fmt::format("{:02x}", c);
             return bytes_of(hex + ">");
         }(),
         "[/AHx /Fl]", "null", bytes_of("chained")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto decoded = filters::decode_bytes(row.raw, chain(row.filter, row.parms));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->bytes, row.expect);
        EXPECT_FALSE(decoded->codec);
    }
}

TEST(Filters, ImageCodecEndsTheChain) {
    const auto decoded = filters::decode_bytes(bytes_of("4142>"), chain("[/AHx /DCTDecode /Fl]"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bytes, bytes_of("AB"));
    ASSERT_TRUE(decoded->codec);
    EXPECT_EQ(decoded->codec->kind, filters::Kind::Dct);
}

TEST(Filters, RefusalsAndDamage) {
    const Buf zeros(1 << 20, 0);
    const Buf bomb = zlib_of(zeros);
    // Past the cap: refused, whichever filter grows the data.
    EXPECT_FALSE(filters::decode_bytes(bomb, chain("/Fl"), 1000));
    EXPECT_FALSE(filters::decode_bytes(Buf{129, 0, 129, 0}, chain("/RL"), 200));
    EXPECT_FALSE(filters::inflate(bomb, 1000));
    EXPECT_EQ(filters::inflate(bomb, zeros.size()), zeros);
    // An unknown filter decodes nothing.
    EXPECT_FALSE(filters::decode_bytes(bytes_of("x"), chain("/Bogus")));
    // Flate data cut short keeps what decoded; the strict inflate refuses it.
    Buf long_text(5000, 'q');
    long_text.push_back('!');
    Buf cut = zlib_of(long_text);
    cut.resize(cut.size() - 6);
    const auto kept = filters::decode_bytes(cut, chain("/Fl"));
    ASSERT_TRUE(kept);
    EXPECT_GT(kept->bytes.size(), 0u);
    EXPECT_FALSE(filters::inflate(cut, 1 << 20));
    // A predictor row declared far longer than the data is one partial row.
    const auto wide = filters::decode_bytes(
        zlib_of(Buf{2, 7, 8}), chain("/Fl", "<< /Predictor 12 /Columns 16000000 /Colors 32 /BitsPerComponent 16 >>"));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->bytes, (Buf{7, 8}));
}

TEST(Hashes, SipHash13And128BitWithLength) {
    // Values from an independent implementation whose SipHash-2-4 runs match
    // the published vectors.
    struct Row {
        Buf data;
        U128 plain;
        U128 with_length;
    };
    Buf twenty(20);
    for (std::size_t i = 0; i < twenty.size(); ++i) twenty[i] = static_cast<std::uint8_t>(i);
    const std::vector<Row> rows = {
        {{}, {0x2134935d61d9b40dull, 0xb91c5ed031fb3303ull}, {0xec4827ee54e8eed6ull, 0x9ddcabcca2183c5full}},
        {bytes_of("abc"), {0x64b4eeb45bb5ba18ull, 0xf62f6f431c20d2cdull}, {0xc5ec159d3a5d13c9ull, 0x1aa268d9dc06bcbfull}},
        {twenty, {0x95c456c2ae7bbe19ull, 0x28bdd7b791bde49cull}, {0xb0424658d67db43aull, 0xdd2e314d41d6c91aull}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.data.size());
        EXPECT_EQ(siphash13_128(row.data), row.plain);
        EXPECT_EQ(digest_with_length(row.data), row.with_length);
    }
    EXPECT_EQ(digest_with_length(std::string_view("abc")), rows[1].with_length);
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cull);
}

}  // namespace
}  // namespace tarnolite_pdf
