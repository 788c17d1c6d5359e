// A character style's fill and outline seen as appearance items and stored
// back from a stroke item, and how its script position sets glyphs.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/char_style.hpp"
#include "tarnolite/doc/doc_json.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/json/error.hpp"

namespace tarnolite_doc::text {
namespace {

using appearance::Appearance;
using appearance::Dash;
using appearance::FillLayer;
using appearance::StrokeLayer;
using tarnolite_color::Color;
using tarnolite_color::Paint;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

const Paint RED = Paint::solid(Color::rgb(1, 0, 0));

TEST(CharStyleLook, DefaultStyle) {
    const CharStyle s;
    const Appearance look = s.appearance();
    ASSERT_EQ(look.items.size(), 1u);
    const FillLayer& fill = std::get<FillLayer>(look.items[0]);
    EXPECT_EQ(fill, FillLayer::with(Paint::solid(Color::rgb(0, 0, 0))));
    EXPECT_TRUE(look.effects.empty());
    EXPECT_FALSE(look.contents_index);

    // The basic look always has the stroke item, here the none paint at width 0
    // with every other field at the stroke item's default.
    const Appearance basic = s.basic_appearance();
    ASSERT_EQ(basic.items.size(), 2u);
    EXPECT_EQ(std::get<StrokeLayer>(basic.items[1]), StrokeLayer::with(Paint::none(), 0));
    EXPECT_EQ(basic, Appearance::basic(s.fill, s.stroke, s.stroke_width));
}

TEST(CharStyleLook, OutlineOnlyWithPaintAndWidth) {
    struct Row {
        std::string name;
        Paint stroke;
        double width;
        bool outlined;
    };
    for (const Row& row : std::vector<Row>{
             {"solid, width 0", RED, 0, false},
             {"solid, width 0.5", RED, 0.5, true},
             {"solid, negative width", RED, -1, false},
             {"solid, NaN width", RED, NaN, false},
             {"none, width 3", Paint::none(), 3, false},
         }) {
        SCOPED_TRACE(row.name);
        CharStyle s;
        s.stroke = row.stroke;
        s.stroke_width = row.width;
        const Appearance look = s.appearance();
        ASSERT_EQ(look.items.size(), row.outlined ? 2u : 1u);
        EXPECT_TRUE(appearance::is_fill(look.items[0]));
        if (row.outlined) {
            EXPECT_EQ(std::get<StrokeLayer>(look.items[1]), s.stroke_layer());
        }
        // The basic look has both items whatever the outline holds.
        const Appearance basic = s.basic_appearance();
        ASSERT_EQ(basic.items.size(), 2u);
        EXPECT_EQ(std::get<StrokeLayer>(basic.items[1]).paint, row.stroke);
        const double width = std::get<StrokeLayer>(basic.items[1]).width;
        EXPECT_TRUE(width == row.width || (std::isnan(width) && std::isnan(row.width)));
    }
}

TEST(CharStyleLook, OverprintAndOutlineOptions) {
    CharStyle s;
    s.stroke = RED;
    s.stroke_width = 2;
    s.overprint_fill = true;
    s.overprint_stroke = true;
    s.stroke_cap = appearance::LineCap::Round;
    s.stroke_join = appearance::LineJoin::Bevel;
    s.stroke_miter_limit = 4;
    s.stroke_dash = Dash{{4, 2}, 1, true};
    for (const Appearance& look : {s.appearance(), s.basic_appearance()}) {
        EXPECT_TRUE(std::get<FillLayer>(look.items[0]).overprint);
        EXPECT_TRUE(std::get<StrokeLayer>(look.items[1]).overprint);
    }
    StrokeLayer want = StrokeLayer::with(RED, 2);
    want.cap = appearance::LineCap::Round;
    want.join = appearance::LineJoin::Bevel;
    want.miter_limit = 4;
    want.dash = Dash{{4, 2}, 1, true};
    want.overprint = true;
    EXPECT_EQ(s.stroke_layer(), want);

    // Storing a style's own layer back changes nothing.
    CharStyle again = s;
    again.set_stroke_layer(s.stroke_layer());
    EXPECT_EQ(again, s);
}

TEST(CharStyleLook, StoringAStrokeLayer) {
    CharStyle s;
    s.overprint_stroke = false;
    s.stroke_dash = Dash{{1, 1}, 0, false};
    StrokeLayer layer = StrokeLayer::with(RED, 3);
    layer.overprint = true;
    layer.align = appearance::StrokeAlign::Outside;
    layer.opacity = 0.5f;
    layer.start_arrow = appearance::Arrowhead{};
    layer.profile = appearance::WidthProfile{};
    layer.join = appearance::LineJoin::Round;
    layer.miter_limit = 2;
    s.set_stroke_layer(layer);
    EXPECT_EQ(s.stroke, RED);
    EXPECT_EQ(s.stroke_width, 3);
    EXPECT_EQ(s.stroke_join, appearance::LineJoin::Round);
    EXPECT_EQ(s.stroke_miter_limit, 2);
    EXPECT_FALSE(s.stroke_dash);      // an absent dash clears the style's
    EXPECT_FALSE(s.overprint_stroke);  // the item's overprint is not taken
    const StrokeLayer back = s.stroke_layer();
    EXPECT_FALSE(back.start_arrow);
    EXPECT_FALSE(back.profile);
    EXPECT_EQ(back.align, appearance::StrokeAlign::Center);
    EXPECT_EQ(back.opacity, 1.0f);

    layer.dash = Dash{{4, 2}, 1, true};
    s.set_stroke_layer(layer);
    layer.dash->pattern[0] = 9;
    EXPECT_EQ(s.stroke_dash, (Dash{{4, 2}, 1, true}));
}

TEST(CharStyleLook, PaintsAreCopies) {
    CharStyle s;
    s.fill = Paint::solid(Color::rgb(0, 0, 1));
    Appearance look = s.appearance();
    std::get<FillLayer>(look.items[0]).paint = RED;
    EXPECT_EQ(s.fill, Paint::solid(Color::rgb(0, 0, 1)));
}

TEST(CharPositionLayout, SizesAndOffsets) {
    // A new document's settings, and the setup read in its array form.
    const Document doc = Document::create(100, 100);
    EXPECT_EQ(doc.setup.superscript, (ScriptMetrics{58.3, 33.3}));
    EXPECT_EQ(doc.setup.subscript, (ScriptMetrics{58.3, 33.3}));
    const auto read = read_document_text(
        R"({"version":1,"artboards":[],"layers":[],"next_id":1,"setup":{"superscript":[50,20],"subscript":{"size":60,"position":25}}})");
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(read->setup.superscript, (ScriptMetrics{50, 20}));
    EXPECT_EQ(read->setup.subscript, (ScriptMetrics{60, 25}));
    struct Row {
        std::string name;
        CharPosition position;
        double size;
        double glyph, offset;
    };
    for (const Row& row : std::vector<Row>{
             {"normal", CharPosition{}, 12, 12, 0},
             {"superscript", CharPosition{CharPosition::Superscript{{50, 40}}}, 12, 6, 4.8},
             {"subscript", CharPosition{CharPosition::Subscript{{50, 40}}}, 12, 6, -4.8},
             {"a negative size counts as 0", CharPosition{CharPosition::Superscript{{50, 40}}}, -12, 0, 0},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(row.position.glyph_size(row.size), row.glyph);
        EXPECT_DOUBLE_EQ(row.position.baseline_offset(row.size), row.offset);
    }
    for (std::size_t i = 0; i < 6; ++i) {
        const auto align = static_cast<CharAlign>(i);
        EXPECT_EQ(char_align_named(char_align_name(align)), align);
    }
    EXPECT_EQ(char_align_name(CharAlign::IcfTop), "icfTop");
    EXPECT_FALSE(char_align_named("emboxcenter"));
    EXPECT_FALSE(char_align_named(" emBoxCenter"));
}

}  // namespace
}  // namespace tarnolite_doc::text
