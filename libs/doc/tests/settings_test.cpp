#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "tarnolite/doc/metadata.hpp"
#include "tarnolite/doc/raster_settings.hpp"
#include "tarnolite/doc/saved_selection.hpp"
#include "tarnolite/doc/setup.hpp"

namespace tarnolite_doc {
namespace {

TEST(DocSetup, GridColorsBleedAndParsers) {
    setup::DocSetup s;
    EXPECT_EQ(s.grid_colors_name(), "Light");
    s.grid_colors[1] = tarnolite_color::Color::cmyk(0, 0, 0, 0.2f);
    EXPECT_EQ(s.grid_colors_name(), "Custom");
    s.grid_colors[1] = tarnolite_color::Color::rgb(1.0f, 1.0f, std::nextafter(0.8f, 1.0f));
    EXPECT_EQ(s.grid_colors_name(), "Custom");
    s.grid_colors = setup::grid_colors_of(setup::GRID_COLOR_PRESETS[6]);
    EXPECT_EQ(s.grid_colors_name(), "Blue");

    setup::DocSetup zero;
    zero.bleed = {-0.0, -0.0, -0.0, -0.0};
    EXPECT_EQ(zero, setup::DocSetup{});
    EXPECT_FALSE(zero.has_bleed());
    zero.bleed = {-1, 0, 0, 0};
    EXPECT_FALSE(zero.has_bleed());
    zero.bleed = {0, 0, 0, 0.5};
    EXPECT_TRUE(zero.has_bleed());

    EXPECT_EQ(setup::parse_grid_size("LARGE"), setup::GridSize::Large);
    EXPECT_EQ(setup::parse_grid_size("large "), std::nullopt);
    EXPECT_EQ(setup::parse_grid_size(""), std::nullopt);
}

TEST(DocSetup, TypographicQuotes) {
    const setup::Quotes q;
    std::optional<char32_t> prev;
    EXPECT_EQ(q.apply("\"'hi'\"", prev), "\u201C\u2018hi\u2019\u201D");
    prev.reset();
    EXPECT_EQ(q.apply("don't", prev), "don\u2019t");
    struct Row {
        const char* text;
        const char* expected;
    };
    const Row rows[] = {
        {"\u00a0'", "\u00a0\u2018"}, {"\u2014'", "\u2014\u2018"}, {"('", "(\u2018"}, {")'", ")\u2019"}, {"3'", "3\u2019"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        std::optional<char32_t> p;
        EXPECT_EQ(q.apply(row.text, p), row.expected);
    }
    // The state carries across runs.
    std::optional<char32_t> carried;
    q.apply("word", carried);
    EXPECT_EQ(q.apply("\"", carried), "\u201D");
    // Guillemets: a quote right after the opening one opens again.
    setup::Quotes guillemets;
    guillemets.double_quotes = {U'\u00AB', U'\u00BB'};
    std::optional<char32_t> g;
    EXPECT_EQ(guillemets.apply("\u00AB\"", g), "\u00AB\u00AB");
    std::optional<char32_t> untouched = U'x';
    EXPECT_EQ(q.apply("", untouched), "");
    EXPECT_EQ(untouched, U'x');
}

TEST(RasterEffects, FinishPixels) {
    using rastersettings::RasterColorModel;
    using rastersettings::RasterEffectsSettings;
    using Px = std::array<std::uint8_t, 4>;
    struct Row {
        RasterColorModel model;
        setup::Background background;
        bool clip;
        Px in;
        Px out;
    };
    const auto T = setup::Background::Transparent, W = setup::Background::White;
    const auto G = RasterColorModel::Grayscale, B = RasterColorModel::Bitmap, D = RasterColorModel::Document;
    const Row rows[] = {
        {G, T, false, {255, 0, 0, 255}, {54, 54, 54, 255}},
        {G, T, false, {0, 255, 0, 255}, {182, 182, 182, 255}},
        {G, T, false, {0, 0, 255, 255}, {18, 18, 18, 255}},
        {G, T, false, {100, 50, 25, 200}, {59, 59, 59, 200}},
        {G, T, false, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {B, T, false, {255, 0, 0, 255}, {0, 0, 0, 255}},
        {B, T, false, {0, 255, 0, 255}, {255, 255, 255, 255}},
        {B, T, false, {100, 50, 25, 200}, {0, 0, 0, 200}},
        {B, T, false, {128, 128, 128, 128}, {128, 128, 128, 128}},
        {D, W, false, {100, 50, 25, 200}, {155, 105, 80, 255}},
        {D, W, false, {0, 0, 0, 128}, {127, 127, 127, 255}},
        {D, W, false, {0, 0, 0, 0}, {255, 255, 255, 255}},
        {D, W, true, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {G, W, false, {100, 50, 25, 200}, {114, 114, 114, 255}},
        {B, W, false, {100, 50, 25, 200}, {55, 55, 55, 255}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << int(row.model) << " " << int(row.background) << " " << int(row.in[0]));
        RasterEffectsSettings s;
        s.color_model = row.model;
        s.background = row.background;
        s.clipping_mask = row.clip;
        Px px = row.in;
        s.finish_pixels(px);
        EXPECT_EQ(px, row.out);
    }
    // Trailing bytes short of a pixel stay as they are.
    RasterEffectsSettings gray;
    gray.color_model = G;
    std::vector<std::uint8_t> six{255, 0, 0, 255, 9, 9};
    gray.finish_pixels(six);
    EXPECT_EQ(six, (std::vector<std::uint8_t>{54, 54, 54, 255, 9, 9}));
    RasterEffectsSettings neg;
    neg.add_around = -0.0;
    EXPECT_EQ(neg, RasterEffectsSettings{});
}

TEST(Metadata, CalendarAndPngText) {
    using namespace metadata;
    EXPECT_EQ(iso8601(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(iso8601(-1), "1969-12-31T23:59:59Z");
    EXPECT_EQ(iso8601(951782400), "2000-02-29T00:00:00Z");
    EXPECT_EQ(iso8601(1709622489), "2024-03-05T07:08:09Z");
    EXPECT_EQ(iso8601(-62167219200), "0000-01-01T00:00:00Z");
    EXPECT_EQ(iso8601(-70000000000), "0000-01-01T00:00:00Z");
    EXPECT_EQ(iso8601(-62135596801), "0000-12-31T23:59:59Z");
    EXPECT_EQ(civil(-62135596801), (std::array<std::int64_t, 6>{0, 12, 31, 23, 59, 59}));
    EXPECT_EQ(iso8601(253402300799), "9999-12-31T23:59:59Z");
    EXPECT_EQ(iso8601(999999999999), "9999-12-31T23:59:59Z");

    EXPECT_EQ(parse_copyright_status("PUBLIC DOMAIN"), CopyrightStatus::PublicDomain);
    EXPECT_EQ(parse_copyright_status("PublicDomain"), CopyrightStatus::PublicDomain);
    EXPECT_EQ(parse_copyright_status("Copyrighted"), CopyrightStatus::Copyrighted);
    for (const char* bad : {"public  domain", " unknown", "public-domain", ""}) {
        EXPECT_EQ(parse_copyright_status(bad), std::nullopt) << bad;
    }

    DocMetadata m;
    m.author = "  ";
    EXPECT_TRUE(m.png_text("").empty());
    EXPECT_EQ(m.png_text("Poster"), (std::vector<std::pair<std::string, std::string>>{{"Title", "Poster"}}));
    DocMetadata full;
    full.author = "A";
    full.description = "D";
    full.keywords = {"red", "blue"};
    full.copyright_notice = "C";
    full.copyright_url = "U";
    full.created = 0;
    full.modified = 5;
    const auto entries = full.png_text("T");
    std::vector<std::string> keys;
    for (const auto& e : entries) keys.push_back(e.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"Title", "Author", "Description", "Keywords", "Copyright",
                                              "Copyright URL", "Creation Time"}));
    EXPECT_EQ(entries[3].second, "red, blue");
    EXPECT_EQ(entries.back().second, "1970-01-01T00:00:00Z");
}

TEST(SavedSelectionNames, CleanAndDefault) {
    EXPECT_EQ(SavedSelection::clean_name("  name \n"), "name");
    EXPECT_EQ(SavedSelection::clean_name(""), std::nullopt);
    EXPECT_EQ(SavedSelection::clean_name("\t\n"), std::nullopt);
    EXPECT_EQ(SavedSelection::clean_name("\u00a0a  b\u3000"), "a  b");
    std::string e;
    for (int i = 0; i < 300; ++i) e += "\u00e9";
    EXPECT_EQ(SavedSelection::clean_name(e)->size(), 510u);
    std::string letters(254, 'a');
    std::string expected = letters;
    expected.push_back(' ');
    letters.append(" x");
    EXPECT_EQ(SavedSelection::clean_name(letters), expected);

    auto named = [](std::vector<std::string> names) {
        std::vector<SavedSelection> out;
        for (auto& n : names) out.push_back({n, {}});
        return out;
    };
    EXPECT_EQ(SavedSelection::default_name({}), "Selection 1");
    EXPECT_EQ(SavedSelection::default_name(named({"Selection 1", "Selection 3"})), "Selection 2");
    EXPECT_EQ(SavedSelection::default_name(named({"Selection 2"})), "Selection 1");
    EXPECT_EQ(SavedSelection::default_name(named({"selection 1", " Selection 1"})), "Selection 1");
    std::vector<std::string> many;
    for (int i = 1; i <= 25; ++i) many.push_back("Selection " + std::to_string(i));
    EXPECT_EQ(SavedSelection::default_name(named(many)), "Selection 26");
}

}  // namespace
}  // namespace tarnolite_doc
