// The small text forms of SVG output: numbers, identifiers, encodings,
// SVGZ, base64, the editing hash and the export options.
#include <gtest/gtest.h>

#include <zlib.h>

#include <nlohmann/json.hpp>

#include "export/editing_hash.hpp"
#include "tarnolite/svg/encoding.hpp"
#include "tarnolite/svg/export.hpp"
#include "tarnolite/svg/numbers.hpp"
#include "tarnolite/svg/xml_escape.hpp"

namespace tarnolite_svg {
namespace {

using exporter::sanitize_id;

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

TEST(SvgNumbers, FixedPointTrimmedAndCorrectlyRounded) {
    struct Row {
        double value;
        std::uint8_t decimals;
        std::string_view text;
    };
    const Row rows[] = {
        {std::nan(""), 3, "0"},
        {INFINITY, 3, "0"},
        {-INFINITY, 2, "0"},
        {-0.0, 3, "0"},
        {-0.0001, 3, "0"},
        {1.5, 3, "1.5"},
        {100.0, 3, "100"},
        {12.3456, 2, "12.35"},
        {0.1, 7, "0.1"},
        {-2.5, 1, "-2.5"},
        // Exact binary ties go to the even digit; 2.675 is below its tie.
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {2.675, 2, "2.67"},
        {1e21, 2, "1000000000000000000000"},
        {123456789.123456789, 7, "123456789.1234568"},
        {-1e-8, 7, "0"},
        {0.5, 0, "0"},
        {1.5, 0, "2"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.text));
        EXPECT_EQ(fmt_num(r.value, r.decimals), r.text);
    }
}

TEST(SvgNumbers, IdentifiersFromNames) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {" Layer 1 ", "Layer_1"}, {"1st", "_1st"},       {"-x", "_-x"},       {".a", "_.a"},
        {"a/b:c", "a_b_c"},       {"\u00c9t\u00e9 2", "\u00c9t\u00e9_2"}, {"", "_"},
        {"   ", "_"},             {"Logo #1", "Logo__1"}, {"_x", "_x"},       {"#a", "_a"},
        {"\u00a0x\u3000", "x"},   {"\u0661\u0662", "_\u0661\u0662"},
    };
    for (const auto& [name, id] : rows) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(sanitize_id(name), id);
    }
    EXPECT_EQ(xml_escape("a<b & 'c' > \"d\""), "a&lt;b &amp; &apos;c&apos; &gt; &quot;d&quot;");
}

TEST(SvgEncodings, BytesOfEachEncoding) {
    struct Row {
        Encoding encoding;
        std::string_view text;
        std::vector<std::uint8_t> bytes;
    };
    const Row rows[] = {
        {Encoding::Utf16, "A", {0xFE, 0xFF, 0x00, 0x41}},
        {Encoding::Utf16, "\U0001F600", {0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}},
        {Encoding::Utf16, "", {0xFE, 0xFF}},
        {Encoding::Latin1, "\u00e9", {0xE9}},
        {Encoding::Latin1, "\u20ac", {0x3F}},
        {Encoding::Utf8, "\u00e9", {0xC3, 0xA9}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.text));
        EXPECT_EQ(encode_str(r.encoding, r.text), r.bytes);
    }

    const std::pair<std::string_view, std::string_view> refs[] = {
        {"A\u20acB", "A&#x20AC;B"},
        {"\U0001F600", "&#x1F600;"},
        {"plain \u00e9\u00ff", "plain \u00e9\u00ff"},
    };
    for (const auto& [in, out] : refs) {
        std::string text(in);
        exporter::latin1_refs(text);
        EXPECT_EQ(text, out);
    }

    Output output;
    output.text = "<svg/>\u00e9";
    EXPECT_EQ(output.take_bytes(), bytes_of("<svg/>\u00e9"));
    EXPECT_TRUE(output.text.empty());
}

TEST(SvgEncodings, Base64AndGzip) {
    const std::pair<std::string_view, std::string_view> rows[] = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}};
    for (const auto& [in, out] : rows) EXPECT_EQ(base64_encode(bytes_of(in)), out);

    std::string input;
    for (int i = 0; i < 5000; ++i) input += "<path d=\"M0 0 L" + std::to_string(i) + " 1\"/>\n";
    const auto packed = compress_bytes(bytes_of(input));
    ASSERT_GE(packed.size(), 18u);
    const std::vector<std::uint8_t> header(packed.begin(), packed.begin() + 10);
    EXPECT_EQ(header, (std::vector<std::uint8_t>{0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0xFF}));
    EXPECT_EQ(compress_bytes(bytes_of(input)), packed);

    z_stream zs{};
    ASSERT_EQ(inflateInit2(&zs, 15 + 16), Z_OK);
    std::vector<std::uint8_t> back(input.size() + 16);
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = back.data();
    zs.avail_out = static_cast<uInt>(back.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    back.resize(zs.total_out);
    inflateEnd(&zs);
    EXPECT_EQ(back, bytes_of(input));
    EXPECT_EQ(compress_bytes({}).size(), 20u);
}

std::string hash_of(std::string_view text) {
    exporter::EditingHash h;
    h.feed(text);
    return h.hex();
}

TEST(SvgEditingHash, WhiteSpaceBetweenTagsDoesNotCount) {
    const std::string base = "<svg>\n  <g>\n    <path d=\"M0 0 L1 1\" fill=\"#ff0000\"/>\n  </g>\n</svg>\n";
    struct Row {
        std::string_view what;
        std::string text;
        bool same;
    };
    const Row rows[] = {
        {"re-indented", "<svg><g>\t\t<path d=\"M0 0 L1 1\" fill=\"#ff0000\"/></g>   </svg>", true},
        {"CRLF", "<svg>\r\n  <g>\r\n    <path d=\"M0 0 L1 1\" fill=\"#ff0000\"/>\r\n  </g>\r\n</svg>\r\n", true},
        {"blanks around", "\n\n" + base + "\n\n", true},
        {"run inside a value counts as one", "<svg>\n  <g>\n    <path d=\"M0 0 \n L1 1\" fill=\"#ff0000\"/>\n  </g>\n</svg>\n", true},
        {"colour edited", "<svg>\n  <g>\n    <path d=\"M0 0 L1 1\" fill=\"#ff0001\"/>\n  </g>\n</svg>\n", false},
        {"space added in a value", "<svg>\n  <g>\n    <path d=\"M0 0  L1 1\" fill=\"#ff0000\"/>\n  </g>\n</svg>\n", true},
        {"space removed between attributes", "<svg>\n  <g>\n    <path d=\"M0 0 L1 1\"fill=\"#ff0000\"/>\n  </g>\n</svg>\n", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.what));
        EXPECT_EQ(hash_of(r.text) == hash_of(base), r.same);
    }
    // The empty text hashes to the FNV-1a offset basis.
    EXPECT_EQ(hash_of(" \n"), "cbf29ce484222325");
}

TEST(SvgOptions, ReadingAndRefusals) {
    const auto read = [](std::string_view text) { return ExportOptions::from_json(nlohmann::json::parse(text)); };
    const auto ok = read(R"({"styling":"css","decimals":2,"objectIds":"unique","images":"link","minify":true,
        "responsive":true,"outlineText":true,"preserveEditing":true,"metadata":true,"fewerTspans":true,
        "hiddenLayers":true,"encoding":"utf-16","profile":"tiny1.2","embedFonts":true})");
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok->styling, Styling::Css);
    EXPECT_EQ(ok->decimals, 2);
    EXPECT_EQ(ok->object_ids, ObjectIds::Unique);
    EXPECT_EQ(ok->images, ImageMode::Link);
    EXPECT_TRUE(ok->minify && ok->responsive && ok->outline_text && ok->preserve_editing && ok->metadata &&
                ok->fewer_tspans && ok->hidden_layers && ok->embed_fonts);
    EXPECT_EQ(ok->encoding, Encoding::Utf16);
    EXPECT_EQ(ok->profile, Profile::Tiny12);
    EXPECT_EQ(*read("{}"), ExportOptions{});

    const std::pair<std::string_view, Encoding> encodings[] = {
        {"utf-8", Encoding::Utf8},   {"utf8", Encoding::Utf8},        {"utf16", Encoding::Utf16},
        {"latin1", Encoding::Latin1}, {"iso-8859-1", Encoding::Latin1},
    };
    for (const auto& [name, value] : encodings) {
        EXPECT_EQ(read(fmt::format(R"({{"encoding":"{}"}})", name))->encoding, value) << name;
    }
    EXPECT_EQ(read(R"({"profile":"1.1"})")->profile, Profile::Svg11);
    EXPECT_EQ(read(R"({"profile":"svg11"})")->profile, Profile::Svg11);

    const std::pair<std::string_view, std::string_view> refusals[] = {
        {R"({"quality":80})",
         "unknown field `quality`, expected one of `styling`, `decimals`, `objectIds`, `images`, `minify`, "
         "`responsive`, `outlineText`, `preserveEditing`, `metadata`, `fewerTspans`, `hiddenLayers`, `encoding`, "
         "`profile`, `embedFonts`"},
        {R"({"encoding":"UTF-8"})",
         "unknown variant `UTF-8`, expected one of `utf-8`, `utf8`, `utf-16`, `utf16`, `iso-8859-1`, `latin1`"},
        {R"({"profile":"SVG11"})", "unknown variant `SVG11`, expected one of `1.1`, `svg11`, `tiny1.2`, `tiny12`"},
        {R"({"styling":"CSS"})",
         "unknown variant `CSS`, expected one of `presentation`, `style`, `entities`, `css`"},
    };
    for (const auto& [text, message] : refusals) {
        SCOPED_TRACE(std::string(text));
        const auto r = read(text);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), message);
    }
    for (const std::string_view bad : {R"({"decimals":300})", R"({"decimals":2.5})", R"({"minify":null})",
                                       R"({"minify":"yes"})", R"({"images":1})"}) {
        EXPECT_FALSE(read(bad)) << bad;
    }

    ExportOptions o;
    for (const int d : {0, 8}) {
        o.decimals = static_cast<std::uint8_t>(d);
        EXPECT_EQ(o.check(), fmt::format("decimals must be 1\u2013{} (got {})", 7, d));
    }
    for (const int d : {1, 7}) {
        o.decimals = static_cast<std::uint8_t>(d);
        EXPECT_FALSE(o.check());
    }
}

}  // namespace
}  // namespace tarnolite_svg
