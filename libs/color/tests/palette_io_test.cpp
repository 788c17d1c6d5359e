#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnolite/color/gradient.hpp"
#include "tarnolite/color/palette/palette_io.hpp"

namespace tarnolite_color::palette_io {
namespace {

using swatch::Swatch;
using swatch::SwatchGroup;

std::vector<std::uint8_t> seed(const std::string& path) {
    std::ifstream in("../fuzz/corpus/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }
std::string text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

Swatch solid(std::string name, Color c, bool global = false, bool spot = false) {
    return Swatch{std::move(name), Paint::solid(c), global, spot};
}

Swatch gradient_swatch(std::string name, gradient::GradientKind kind, double angle) {
    gradient::GradientPaint g;
    g.gradient.kind = kind;
    g.gradient.stops = {{0.0f, Color(Rgb{1, 0, 0}), 1.0f}, {1.0f, Color(Rgb{0, 0, 1}), 0.5f}};
    g.angle = angle;
    return Swatch{std::move(name), Paint::gradient(g), false, false};
}

SwatchLibrary sample() {
    SwatchLibrary lib;
    lib.name = "Brand\n*/ Colours";
    lib.swatches = {solid("Brand Red", Color(Rgb{1, 0, 0})), solid("brand  red", Color(Cmyk{0, 1, 1, 0}), true, true),
                    Swatch{"Nothing", Paint::none(), false, false},
                    gradient_swatch("Fade", gradient::GradientKind::Linear, 0.0)};
    lib.groups = {SwatchGroup{"Greys", {solid("50% Grey", Color(Gray{0.2f}), true), solid("Paper", Color(Lab{50, 10, -200}))}},
                  SwatchGroup{"Empty", {}}};
    return lib;
}

TEST(PaletteWrite, GimpPaletteAndCss) {
    const auto gpl = write(sample(), PaletteFormat::Gpl);
    ASSERT_TRUE(gpl.has_value());
    const std::string expected_gpl = fmt::format(
        "GIMP Palette\nName: Brand */ Colours\nColumns: 0\n#\n255   0   0\tBrand Red\n{}\tbrand  red\n# Group: "
        "Greys\n204 204 204\t50% Grey\n{}\tPaper\n# Group: Empty\n",
        [] {
            const Rgb v = Color(Cmyk{0, 1, 1, 0}).to_rgb();
            return fmt::format("{:3} {:3} {:3}", std::lround(v.r * 255), std::lround(v.g * 255), std::lround(v.b * 255));
        }(),
        [] {
            const Rgb v = Color(Lab{50, 10, -200}).to_rgb();
            return fmt::format("{:3} {:3} {:3}", std::lround(v.r * 255), std::lround(v.g * 255), std::lround(v.b * 255));
        }());
    EXPECT_EQ(text(*gpl), expected_gpl);

    const auto css = write(sample(), PaletteFormat::Css);
    ASSERT_TRUE(css.has_value());
    const std::string t = text(*css);
    EXPECT_TRUE(t.starts_with("/* Brand * / Colours */\n:root {\n  --brand-red: #ff0000;\n  --brand-red-2: #"));
    EXPECT_NE(t.find("; /* spot */\n  --fade: linear-gradient(90deg, #ff0000 0%, #0000ff80 100%);\n  /* Greys */\n"
                     "  --50\\%-grey: #cccccc;\n"),
              std::string::npos)
        << t;
    EXPECT_TRUE(t.ends_with("  /* Empty */\n}\n"));
}

TEST(PaletteWrite, CssNamesAndAngles) {
    const struct {
        const char* name;
        const char* property;
    } names[] = {{"Brand Red", "--brand-red"}, {"  ", "--swatch"}, {"50% Grey", "--50\\%-grey"},
                 {"Ärger", "--ärger"}, {"a\x01", "--a\\1 "}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(css_property(n.name), n.property);
    }
    const struct {
        double angle;
        const char* css;
    } angles[] = {{0, "90deg"}, {90, "0deg"}, {180, "270deg"}, {-45, "135deg"}};
    for (const auto& a : angles) {
        SCOPED_TRACE(a.angle);
        SwatchLibrary lib{"L", {gradient_swatch("G", gradient::GradientKind::Linear, a.angle)}, {}};
        EXPECT_NE(text(*write(lib, PaletteFormat::Css)).find(std::string("(") + a.css + ","), std::string::npos);
    }
    SwatchLibrary freeform{"L", {gradient_swatch("G", gradient::GradientKind::Freeform, 0), solid("G", Color(Rgb{}))}, {}};
    EXPECT_NE(text(*write(freeform, PaletteFormat::Css)).find("  --g: #000000;"), std::string::npos);
}

TEST(PaletteWrite, FormatsByExtension) {
    EXPECT_EQ(parse_palette_format("GPL"), PaletteFormat::Gpl);
    EXPECT_EQ(parse_palette_format(".Ase"), PaletteFormat::Ase);
    EXPECT_EQ(parse_palette_format("..CSS"), PaletteFormat::Css);
    EXPECT_EQ(parse_palette_format("qzswatches"), PaletteFormat::Native);
    for (const char* none : {"", ".", "acb"}) EXPECT_EQ(parse_palette_format(none), std::nullopt) << none;
}

TEST(PaletteRoundTrip, EveryWritableFormReadsBack) {
    SwatchLibrary lib = sample();
    const auto native = write(lib, PaletteFormat::Native);
    ASSERT_TRUE(native.has_value());
    EXPECT_TRUE(text(*native).starts_with("{\n  \"format\": \"qzswatches\",\n  \"version\": 1,\n  \"name\": "));
    EXPECT_TRUE(text(*native).ends_with("}"));
    auto back = read_bytes(*native, "fallback");
    ASSERT_TRUE(back.has_value()) << back.error().message();
    // The none swatch is left out; the rest comes back as it was.
    SwatchLibrary expected = lib;
    expected.swatches.erase(expected.swatches.begin() + 2);
    EXPECT_EQ(*back, expected);

    const auto ase = write(lib, PaletteFormat::Ase);
    ASSERT_TRUE(ase.has_value());
    auto from_ase = read_bytes(*ase, "From ASE");
    ASSERT_TRUE(from_ase.has_value()) << from_ase.error().message();
    EXPECT_EQ(from_ase->name, "From ASE");
    ASSERT_EQ(from_ase->swatches.size(), 2u);
    EXPECT_EQ(from_ase->swatches[1].name, "brand  red");
    EXPECT_TRUE(from_ase->swatches[1].global && from_ase->swatches[1].spot);
    ASSERT_EQ(from_ase->groups.size(), 2u);
    // Grey is written as brightness, 1 - ink, and read back the same way.
    ASSERT_NE(from_ase->groups[0].swatches[0].paint.if_solid()->color.if_gray(), nullptr);
    EXPECT_NEAR(from_ase->groups[0].swatches[0].paint.if_solid()->color.if_gray()->k, 0.2f, 1e-6f);
    EXPECT_TRUE(from_ase->groups[0].swatches[0].global);
    EXPECT_EQ(from_ase->groups[0].swatches[1].paint.if_solid()->color, Color(Lab{50, 10, -128}));

    const auto gpl = write(lib, PaletteFormat::Gpl);
    auto from_gpl = read_bytes(*gpl, "x");
    ASSERT_TRUE(from_gpl.has_value());
    EXPECT_EQ(from_gpl->name, "Brand */ Colours");
    EXPECT_EQ(from_gpl->swatches.size(), 2u);
    EXPECT_EQ(from_gpl->groups.size(), 2u);
}

TEST(PaletteRead, SwatchExchangeSeed) {
    auto lib = read_bytes(seed("ase/seeds.ase"), "Seeds");
    ASSERT_TRUE(lib.has_value()) << lib.error().message();
    EXPECT_EQ(lib->name, "Seeds");
    ASSERT_EQ(lib->swatches.size(), 1u);
    EXPECT_EQ(lib->swatches[0].name, "Red");
    ASSERT_EQ(lib->groups.size(), 1u);
    const auto& inks = lib->groups[0].swatches;
    ASSERT_EQ(inks.size(), 3u);
    EXPECT_EQ(inks[0].name, "C=0 M=100 Y=100 K=0");
    EXPECT_TRUE(inks[0].spot && inks[0].global);
    EXPECT_EQ(inks[1].paint.if_solid()->color, Color(Gray{0.75f}));
    EXPECT_TRUE(inks[1].global && !inks[1].spot);
    EXPECT_EQ(inks[2].paint.if_solid()->color, Color(Lab{50, 20, -128}));
    EXPECT_FALSE(inks[2].global);
    // The unknown model after the group end was skipped.
    EXPECT_EQ(lib->len(), 4u);
}

std::vector<std::uint8_t> ase_header(std::uint16_t major, std::uint16_t minor, std::uint32_t blocks) {
    return {'A', 'S', 'E', 'F', static_cast<std::uint8_t>(major >> 8), static_cast<std::uint8_t>(major),
            static_cast<std::uint8_t>(minor >> 8), static_cast<std::uint8_t>(minor), static_cast<std::uint8_t>(blocks >> 24),
            static_cast<std::uint8_t>(blocks >> 16), static_cast<std::uint8_t>(blocks >> 8), static_cast<std::uint8_t>(blocks)};
}

TEST(PaletteRead, RefusedFiles) {
    std::vector<std::uint8_t> many = ase_header(1, 0, 100'001);
    for (int i = 0; i < 100'001; ++i) {
        const std::uint8_t group[] = {0xC0, 0x01, 0, 0, 0, 0};
        many.insert(many.end(), std::begin(group), std::end(group));
    }
    std::vector<std::uint8_t> book = seed("acb/rgb.acb");
    std::vector<std::uint8_t> other_space = book;
    // The colour space field sits right before the first record.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"ase version 2", ase_header(2, 0, 0), "swatch exchange version 2.0 isn't supported (only 1.x)"},
        {"ase short", {'A', 'S', 'E', 'F', 0, 1}, "the swatch exchange file is cut short"},
        {"ase cut block", seed("ase/cut.ase"), "the swatch exchange file is cut short"},
        {"ase count past the blocks", ase_header(1, 0, 1), "the swatch exchange file is cut short"},
        {"ase too many", many, "the swatch exchange file holds more than 100000 colors and groups"},
        {"acb version", {'8', 'B', 'C', 'B', 0, 2, 0, 0}, "color book version 2 isn't supported (only 1)"},
        {"acb cut", std::vector<std::uint8_t>(book.begin(), book.begin() + 50), "the color book is cut short"},
        {"empty text", bytes("  \n"), "not a swatch library (.qzswatches or .gpl)"},
        {"lower-case signature", bytes("gimp palette\n"), "not a swatch library (.qzswatches or .gpl)"},
        {"other format", bytes(R"({"format":"qzstyles","version":1,"name":"x"})"), "not a swatch library (format `qzstyles`)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto lib = read_bytes(c.bytes, "F");
        ASSERT_FALSE(lib.has_value());
        EXPECT_EQ(lib.error().message(), c.message);
    }
    // Where reading stopped, for the byte forms.
    auto cut = read_bytes(seed("ase/cut.ase"), "F");
    ASSERT_FALSE(cut.has_value());
    EXPECT_EQ(cut.error().kind(), tarnolite_base::ReadErrorKind::Truncated);
    EXPECT_TRUE(cut.error().offset().has_value());
    auto version = read_bytes(ase_header(2, 0, 0), "F");
    EXPECT_EQ(version.error().kind(), tarnolite_base::ReadErrorKind::Unsupported);
    EXPECT_EQ(version.error().offset(), 4u);

    auto broken = read_bytes(bytes(R"({"format":"qzswatches","name":"x"})"), "F");
    ASSERT_FALSE(broken.has_value());
    EXPECT_TRUE(broken.error().message().starts_with("not a swatch library: missing field `version`")) << broken.error().message();
}

TEST(PaletteRead, ColourBooks) {
    auto rgb = read_bytes(seed("acb/rgb.acb"), "F");
    ASSERT_TRUE(rgb.has_value()) << rgb.error().message();
    EXPECT_EQ(rgb->name, "Test Book\u00AE");
    ASSERT_EQ(rgb->swatches.size(), 2u);
    // Prefix and postfix keep their inner spaces; repeated names are numbered.
    EXPECT_EQ(rgb->swatches[0].name, "TB 100 C");
    EXPECT_EQ(rgb->swatches[1].name, "TB 100 C 2");
    EXPECT_TRUE(rgb->swatches[0].spot);
    auto cmyk = read_bytes(seed("acb/cmyk.acb"), "F");
    ASSERT_TRUE(cmyk.has_value());
    EXPECT_FALSE(cmyk->swatches[0].spot);
    EXPECT_EQ(cmyk->swatches[0].paint.if_solid()->color, Color(Cmyk{1, 0, 0, 0}));
    auto lab = read_bytes(seed("acb/lab.acb"), "F");
    ASSERT_TRUE(lab.has_value());
    EXPECT_TRUE(lab->swatches[0].spot);
    EXPECT_EQ(lab->swatches[0].paint.if_solid()->color, Color(Lab{128 * 100.0f / 255.0f, 0, -28}));
}

TEST(PaletteRead, GimpPalettes) {
    const std::string text =
        "\xEF\xBB\xBF\xEF\xBB\xBF\n\n  GIMP Palette\r\nName:\nColumns: 4\n# a comment\n"
        "255 0 0\tBears\n+10 020 3\n256 0 0 Too big\n1 2 three\n 0   0   0 \t Bears \t here\n"
        "255 0 0 Bears\n# Group:  \n9 9 9 Bears\n# Group:\n";
    auto lib = read_bytes(bytes(text), "F");
    ASSERT_TRUE(lib.has_value()) << lib.error().message();
    EXPECT_EQ(lib->name, "");
    ASSERT_EQ(lib->swatches.size(), 4u);
    EXPECT_EQ(lib->swatches[0].name, "Bears");
    EXPECT_EQ(lib->swatches[1].name, "R=10 G=20 B=3");
    EXPECT_EQ(lib->swatches[1].paint.if_solid()->color, Color(Rgb{10 / 255.0f, 20 / 255.0f, 3 / 255.0f}));
    EXPECT_EQ(lib->swatches[2].name, "Bears here");
    EXPECT_EQ(lib->swatches[3].name, "Bears 2");
    ASSERT_EQ(lib->groups.size(), 2u);
    EXPECT_EQ(lib->groups[0].name, "Color Group");
    EXPECT_EQ(lib->groups[0].swatches[0].name, "Bears 3");
    EXPECT_EQ(lib->groups[1].name, "Color Group 2");
    EXPECT_TRUE(sniff_bytes(bytes(text)));
    EXPECT_EQ(probe(bytes(text)), PaletteKind::Gpl);
    EXPECT_FALSE(sniff_bytes(bytes("gimp palette")));
}

TEST(PaletteRead, UniqueNamesAndValueNames) {
    UniqueNames names;
    EXPECT_EQ(names.unique("Sky"), "Sky");
    EXPECT_EQ(names.unique("Sky 2"), "Sky 2");
    EXPECT_EQ(names.unique("Sky"), "Sky 3");
    EXPECT_EQ(names.unique("Sky"), "Sky 4");
    EXPECT_EQ(value_name(Color(Rgb{1, 0.5f, 0})), "R=255 G=128 B=0");
    EXPECT_EQ(value_name(Color(Gray{0.75f})), "Gray K=75");
    EXPECT_EQ(value_name(Color(Lab{50, -0.2f, 3.5f})), "L=50 a=0 b=4");
}

TEST(PaletteRead, NativeFallbackAndLaxSniffing) {
    auto minimal = read_bytes(bytes(R"({"format":"qzswatches","version":7,"name":"   "})"), "Fallback");
    ASSERT_TRUE(minimal.has_value());
    EXPECT_EQ(minimal->name, "Fallback");
    EXPECT_TRUE(minimal->swatches.empty() && minimal->groups.empty());
    auto negative = read_bytes(bytes(R"({"format":"qzswatches","version":-1,"name":"x"})"), "F");
    EXPECT_FALSE(negative.has_value());

    // Invalid UTF-8 inside a string, with the format word after byte 1024.
    std::string late = "{\"name\":\"\xFF" + std::string(1100, 'a') + "\",\"format\":\"qzswatches\",\"version\":1}";
    EXPECT_FALSE(sniff_bytes(bytes(late)));
    auto read = read_bytes(bytes(late), "F");
    ASSERT_TRUE(read.has_value()) << read.error().message();
    EXPECT_TRUE(read->name.starts_with("\uFFFD"));
}

TEST(PaletteWrite, SwatchExchangeDetails) {
    SwatchLibrary lib{"L", {}, {}};
    lib.swatches.push_back(solid(std::string(2000, 'x'), Color(Rgb{1, 0, 0})));
    lib.swatches.push_back(solid(std::string("a\0b", 3), Color(Rgb{1, 0, 0})));
    const auto ase = write(lib, PaletteFormat::Ase);
    ASSERT_TRUE(ase.has_value());
    auto back = read_bytes(*ase, "L");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->swatches[0].name, std::string(1024, 'x'));
    EXPECT_EQ(back->swatches[1].name, "ab");

    SwatchLibrary big{"L", {}, {SwatchGroup{"G", std::vector<Swatch>(99'999, solid("S", Color(Rgb{})))}}};
    const auto fits = write(big, PaletteFormat::Ase);
    ASSERT_TRUE(fits.has_value());
    EXPECT_EQ((*fits)[11] | (*fits)[10] << 8 | (*fits)[9] << 16, 100'001);
    big.groups[0].swatches.push_back(solid("S", Color(Rgb{})));
    const auto refused = write(big, PaletteFormat::Ase);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(),
              "Tarnolite reads at most 100000 colors and groups from a swatch exchange file, and this library has 100001");
}

}  // namespace
}  // namespace tarnolite_color::palette_io
