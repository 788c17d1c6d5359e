// New Document settings: reading command parameters, laying out artboards,
// building the document, the summary and the stored form; and the bleed and
// background readers they share with Document Setup.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cmd/docsetup/docsetup.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/cmd/doc_settings.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_engine::cmd::newdoc {
namespace {

using json = nlohmann::json;
using tarnolite_doc::ColorMode;
using tarnolite_doc::Unit;
using tarnolite_doc::setup::Background;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;

DocSettings with(const json& params) {
    auto r = DocSettings{}.with_params(params, "file.new");
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
    return r ? *r : DocSettings{};
}

std::string error_of(const json& params, DocSettings start = {}) {
    auto r = start.with_params(params, "file.new");
    if (r) return "(accepted)";
    EXPECT_EQ(r.error().kind(), EngineError::Kind::InvalidParams);
    EXPECT_EQ(r.error().command_id(), "file.new");
    return r.error().detail();
}

std::vector<Point> corners(const DocSettings& s) {
    std::vector<Point> out;
    for (const Rect& r : s.boards()) out.push_back(r.origin());
    return out;
}

TEST(DocSettingsParams, EmptyParametersAndNonObjectsKeepTheSettings) {
    EXPECT_EQ(with(json::object()), DocSettings{});
    EXPECT_EQ(with(json::array({1, 2})), DocSettings{});
    EXPECT_EQ(with(json{{"name", "Other"}}).name, "Letter");
    // A null counts as absent everywhere but in artboardLayout.
    EXPECT_EQ(with(json{{"width", nullptr}, {"units", nullptr}, {"previewMode", nullptr}}), DocSettings{});
}

TEST(DocSettingsParams, LengthsReadInTheSettingsUnit) {
    EXPECT_DOUBLE_EQ(with(json{{"width", "8.5 in"}}).width, 612.0);
    const DocSettings mm = with(json{{"units", "mm"}, {"width", "210"}});
    EXPECT_EQ(mm.units, Unit::Millimeters);
    EXPECT_NEAR(mm.width, 595.2755905511812, 1e-9);
    EXPECT_DOUBLE_EQ(with(json{{"units", "mm"}, {"width", 210}}).width, 210.0);
    EXPECT_DOUBLE_EQ(with(json{{"height", 163830}}).height, 163830.0);
    EXPECT_EQ(with(json{{"units", "Feet & Inches"}}).units, Unit::FeetInches);
}

TEST(DocSettingsParams, AcceptedValues) {
    struct Case {
        json params;
        std::function<bool(const DocSettings&)> holds;
    };
    const std::vector<Case> cases = {
        {{{"orientation", "LANDSCAPE"}}, [](const DocSettings& s) { return s.width == 792 && s.height == 612; }},
        {{{"orientation", "portrait"}}, [](const DocSettings& s) { return s.width == 612 && s.height == 792; }},
        {{{"orientation", 1}}, [](const DocSettings& s) { return s == DocSettings{}; }},
        {{{"artboards", 0}}, [](const DocSettings& s) { return s.artboards == 1; }},
        {{{"artboards", -7}}, [](const DocSettings& s) { return s.artboards == 1; }},
        {{{"artboards", 2.5}}, [](const DocSettings& s) { return s.artboards == 3; }},
        {{{"artboards", 5000}}, [](const DocSettings& s) { return s.artboards == 1000; }},
        {{{"artboardLayout", "Arrange by Column"}},
         [](const DocSettings& s) { return s.layout == ArtboardLayout::Column; }},
        {{{"artboardLayout", "COLUMN"}}, [](const DocSettings& s) { return s.layout == ArtboardLayout::Column; }},
        {{{"artboardLayout", "grid by column"}},
         [](const DocSettings& s) { return s.layout == ArtboardLayout::GridByColumn; }},
        {{{"artboardLayout", json::object()}}, [](const DocSettings& s) { return s == DocSettings{}; }},
        {{{"artboardLayout", {{"spacing", 100000}}}}, [](const DocSettings& s) { return s.spacing == 100000; }},
        {{{"artboardLayout", {{"columns", 2.5}, {"rightToLeft", true}, {"layout", "row"}}}},
         [](const DocSettings& s) { return s.columns == 3 && s.right_to_left && s.layout == ArtboardLayout::Row; }},
        {{{"artboardLayout", {{"columns", 4000}}}}, [](const DocSettings& s) { return s.columns == 1000; }},
        {{{"colorMode", "CMYK Color"}}, [](const DocSettings& s) { return s.color_mode == ColorMode::Cmyk; }},
        {{{"colorMode", "rgb"}}, [](const DocSettings& s) { return s.color_mode == ColorMode::Rgb; }},
        {{{"colorMode", 1}}, [](const DocSettings& s) { return s == DocSettings{}; }},
        {{{"rasterEffectsPpi", 150.5}}, [](const DocSettings& s) { return s.raster_effects_ppi == 150.5; }},
        {{{"rasterEffectsPpi", 2400}}, [](const DocSettings& s) { return s.raster_effects_ppi == 2400; }},
        {{{"previewMode", "Overprint"}}, [](const DocSettings& s) { return s.preview_mode == PreviewMode::Overprint; }},
        {{{"backgroundContents", "White"}}, [](const DocSettings& s) { return s.background == Background::White; }},
        {{{"bleed", {{"left", 9}}}},
         [](const DocSettings& s) {
             return s.bleed == std::array<double, 4>{0, 0, 9, 0};
         }},
        // Room for 1000 Letter artboards in one row (631,980 points).
        {{{"artboards", 1000}, {"artboardLayout", "row"}}, [](const DocSettings& s) { return s.fits_canvas(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        EXPECT_TRUE(c.holds(with(c.params)));
    }
}

TEST(DocSettingsParams, RefusedValuesAndTheirMessages) {
    const std::string size = "width/height must be positive and within the canvas";
    const std::string columns = "artboardLayout.columns must be 1 or more";
    const std::string layout = "artboardLayout.layout must be gridByRow, gridByColumn, row or column";
    const std::vector<std::pair<json, std::string>> cases = {
        {{{"units", "furlongs"}}, "unknown units `furlongs`"},
        {{{"units", 5}}, "unknown units ``"},
        {{{"units", ""}}, "unknown units ``"},
        {{{"width", 0}}, size},
        {{{"width", 163831}}, size},
        {{{"height", -5}}, size},
        {{{"width", "wide"}}, "width: can't read `wide` as a length"},
        {{{"height", true}}, R"(height must be a number (pt) or a length such as "210 mm")"},
        {{{"orientation", "wide"}}, "orientation must be portrait or landscape, not `wide`"},
        {{{"artboards", "3"}}, "artboards must be a number"},
        {{{"artboardLayout", nullptr}}, "artboardLayout must be {layout?, columns?, spacing?, rightToLeft?}"},
        {{{"artboardLayout", 3}}, "artboardLayout must be {layout?, columns?, spacing?, rightToLeft?}"},
        {{{"artboardLayout", "diagonal"}}, layout},
        {{{"artboardLayout", {{"layout", 1}}}}, layout},
        {{{"artboardLayout", {{"columns", nullptr}}}}, columns},
        {{{"artboardLayout", {{"columns", 0.5}}}}, columns},
        {{{"artboardLayout", {{"spacing", 100000.5}}}}, "artboardLayout.spacing must be 0–100000 pt"},
        {{{"artboardLayout", {{"spacing", -1}}}}, "artboardLayout.spacing must be 0–100000 pt"},
        {{{"artboardLayout", {{"rightToLeft", 1}}}}, "artboardLayout.rightToLeft must be true or false"},
        {{{"artboardLayout", {{"Columns", 2}}}},
         "unknown artboardLayout key `Columns` (layout, columns, spacing, rightToLeft)"},
        // Keys are read in alphabetical order: `columns` comes before `zoom`.
        {{{"artboardLayout", {{"zoom", 1}, {"columns", 0}}}}, columns},
        {{{"colorMode", "lab"}}, "colorMode must be rgb or cmyk, not `lab`"},
        {{{"rasterEffectsPpi", 0.5}}, "rasterEffectsPpi must be 1–2400 (72 screen, 150 medium, 300 high)"},
        {{{"rasterEffectsPpi", "300"}}, "rasterEffectsPpi must be 1–2400 (72 screen, 150 medium, 300 high)"},
        {{{"previewMode", 1}}, "previewMode must be default, pixel or overprint"},
        {{{"previewMode", "none"}}, "previewMode must be default, pixel or overprint"},
        {{{"bleed", 72.5}},
         "bleed must be 0–72 pt: a number, [top, bottom, left, right] or {top, bottom, left, right}"},
        {{{"backgroundContents", "none"}}, "backgroundContents must be transparent or white"},
        {{{"width", 5000}, {"height", 5000}, {"artboards", 1000}, {"artboardLayout", "row"}},
         "the artboards don't fit on the canvas: fewer artboards, less spacing or a smaller size"},
    };
    for (const auto& [params, message] : cases) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(error_of(params), message);
    }
}

TEST(DocSettingsParams, SizeTestAppliesEvenWithoutSizeParameters) {
    DocSettings broken;
    broken.width = 0;
    EXPECT_EQ(error_of(json::object(), broken), "width/height must be positive and within the canvas");
    EXPECT_EQ(error_of(nullptr, broken), "width/height must be positive and within the canvas");
}

TEST(DocSettingsParams, CanvasFitCountsTheBleed) {
    DocSettings s;
    s.width = 100000;
    s.height = 100;
    s.artboards = 40;  // 40 × 100,000 + 39 × 20 in one row
    s.layout = ArtboardLayout::Row;
    s.spacing = 0;
    EXPECT_TRUE(s.fits_canvas());
    s.bleed = {0, 0, 0, 1};
    EXPECT_FALSE(s.fits_canvas());
}

TEST(DocSettingsLayout, GridPlacements) {
    DocSettings s;
    s.width = 100;
    s.height = 50;
    s.artboards = 5;
    s.spacing = 10;
    s.columns = 2;
    EXPECT_EQ(corners(s), (std::vector<Point>{{0, 0}, {110, 0}, {0, 60}, {110, 60}, {0, 120}}));
    s.layout = ArtboardLayout::GridByColumn;
    EXPECT_EQ(corners(s), (std::vector<Point>{{0, 0}, {0, 60}, {0, 120}, {110, 0}, {110, 60}}));
    s.layout = ArtboardLayout::GridByRow;
    s.right_to_left = true;
    EXPECT_EQ(corners(s), (std::vector<Point>{{110, 0}, {0, 0}, {110, 60}, {0, 60}, {110, 120}}));
}

TEST(DocSettingsLayout, EffectiveColumns) {
    DocSettings s;
    s.artboards = 2;
    s.columns = 5;
    EXPECT_EQ(s.effective_columns(), 2u);
    s.columns = 0;
    s.artboards = 3;
    EXPECT_EQ(s.effective_columns(), 3u);
    EXPECT_EQ(s.to_json()["artboardLayout"]["columns"], 3);
    s.columns = 2;
    s.layout = ArtboardLayout::Row;
    EXPECT_EQ(s.effective_columns(), 3u);
    s.layout = ArtboardLayout::Column;
    EXPECT_EQ(s.effective_columns(), 1u);
    EXPECT_EQ(corners(s), (std::vector<Point>{{0, 0}, {0, 812}, {0, 1624}}));
    s.artboards = 0;
    EXPECT_EQ(s.boards().size(), 1u);
}

TEST(DocSettingsLayout, GridOriginsWithMixedSizes) {
    // Columns as wide as their widest item and rows as tall as their tallest.
    const std::vector<std::pair<double, double>> sizes = {{10, 5}, {30, 8}, {20, 40}, {5, 5}};
    EXPECT_EQ(grid_origins_rc(sizes, 1, 2, 2, 2, 3, false, false),
              (std::vector<Point>{{1, 2}, {24, 2}, {1, 13}, {24, 13}}));
    // Items beyond the last row line up just below it.
    EXPECT_EQ(grid_origins_rc(sizes, 0, 0, 1, 2, 0, false, false),
              (std::vector<Point>{{0, 0}, {10, 0}, {0, 8}, {10, 8}}));
    // Zero rows and columns count as one.
    EXPECT_EQ(grid_origins_rc(sizes, 0, 0, 0, 0, 0, false, false).size(), 4u);
}

TEST(DocSettingsDocument, BuildsTheDocument) {
    const DocSettings s = with(json{{"units", "Inches"},
                                    {"width", 100},
                                    {"height", 200},
                                    {"artboards", 3},
                                    {"artboardLayout", {{"columns", 2}, {"spacing", 10}}},
                                    {"bleed", {1, 2, 3, 4}},
                                    {"backgroundContents", "white"},
                                    {"colorMode", "cmyk"},
                                    {"rasterEffectsPpi", 300}});
    const tarnolite_doc::Document doc = s.document();
    EXPECT_EQ(doc.title, "Untitled-1");
    EXPECT_EQ(doc.units, Unit::Inches);
    EXPECT_EQ(doc.color_mode, ColorMode::Cmyk);
    EXPECT_EQ(doc.raster_effects_ppi, 300.0);
    EXPECT_EQ(doc.setup.bleed, (std::array<double, 4>{1, 2, 3, 4}));
    EXPECT_EQ(doc.setup.background, Background::White);
    EXPECT_EQ(doc.swatches.get(), tarnolite_doc::Document::new_with_mode(1, 1, ColorMode::Cmyk).swatches.get());
    ASSERT_EQ(doc.artboards.size(), 3u);
    const std::vector<tarnolite_doc::Artboard> expected = {
        {1, "Artboard 1", Rect{0, 0, 100, 200}, false, false},
        {2, "Artboard 2", Rect{110, 0, 210, 200}, false, false},
        {3, "Artboard 3", Rect{0, 210, 100, 410}, false, false},
    };
    EXPECT_EQ(doc.artboards.get(), expected);
}

TEST(DocSettingsSummary, LetterSummaryAndSizeLabels) {
    const json expected = json::parse(R"({
        "artboardLayout": {"columns": 1, "layout": "gridByRow", "rightToLeft": false, "spacing": 20.0},
        "artboards": 1, "backgroundContents": "transparent", "bleed": [0.0, 0.0, 0.0, 0.0],
        "colorMode": "rgb", "height": 792.0, "name": "Letter", "orientation": "portrait",
        "previewMode": "default", "rasterEffectsPpi": 72.0, "size": "612 × 792 pt",
        "units": "Points", "width": 612.0})");
    EXPECT_EQ(DocSettings{}.to_json(), expected);

    DocSettings s;
    s.units = Unit::Inches;
    EXPECT_EQ(s.size_label(), "8.5 × 11 in");
    s.units = Unit::FeetInches;
    EXPECT_EQ(s.to_json()["units"], "Feet & Inches");
    s.width = s.height = 612;
    EXPECT_EQ(s.to_json()["orientation"], "portrait");
    s.width = 613;
    EXPECT_EQ(s.to_json()["orientation"], "landscape");
}

tarnolite_json::Result<DocSettings> read_text(std::string_view text) {
    auto tree = tarnolite_json::Tree::parse(text);
    if (!tree) return std::unexpected(tree.error());
    return read_doc_settings(tree->root());
}

TEST(DocSettingsStored, ReadsWhatItWrites) {
    DocSettings s;
    s.name = "Mine";
    s.units = Unit::FeetInches;
    s.artboards = 4;
    s.layout = ArtboardLayout::GridByColumn;
    s.columns = 2;
    s.right_to_left = true;
    s.bleed = {1, 2, 3, 4};
    s.background = Background::White;
    s.color_mode = ColorMode::Cmyk;
    s.preview_mode = PreviewMode::Pixel;
    const json stored = stored_value(s);
    EXPECT_EQ(stored.size(), 14u);
    EXPECT_EQ(stored["units"], "FeetInches");
    EXPECT_EQ(stored["layout"], "gridByColumn");
    EXPECT_EQ(stored["colorMode"], "Cmyk");
    EXPECT_EQ(stored["background"], "white");
    EXPECT_EQ(stored["previewMode"], "pixel");
    auto back = read_doc_settings(tarnolite_json::ValueRef(stored));
    ASSERT_TRUE(back.has_value()) << back.error().message();
    EXPECT_EQ(*back, s);

    std::string text;
    tarnolite_json::Writer w(text, tarnolite_json::Writer::Layout::Compact);
    write_doc_settings_list(w, std::vector<DocSettings>{s, DocSettings{}});
    EXPECT_TRUE(text.starts_with(R"([{"name":"Mine","width":612.0,"height":792.0,"units":"FeetInches",)")) << text;
    auto tree = tarnolite_json::Tree::parse(text);
    ASSERT_TRUE(tree.has_value());
    auto list = read_doc_settings_list(tree->root());
    ASSERT_TRUE(list.has_value()) << list.error().message();
    EXPECT_EQ(*list, (std::vector<DocSettings>{s, DocSettings{}}));
}

TEST(DocSettingsStored, ReaderRules) {
    EXPECT_EQ(read_text("{}").value(), DocSettings{});
    EXPECT_EQ(read_text(R"({"units": {"Millimeters": null}, "whatever": 1})").value().units, Unit::Millimeters);
    const DocSettings a4 = read_text(R"(["A4", 595.28, 841.89])").value();
    EXPECT_EQ(a4.name, "A4");
    EXPECT_EQ(a4.width, 595.28);
    EXPECT_EQ(a4.height, 841.89);
    EXPECT_EQ(a4.units, Unit::Points);

    const std::vector<std::string> refused = {
        R"({"units": "points"})",
        R"({"name": "a", "name": "b"})",
        R"({"artboards": -1})",
        R"({"columns": 1.5})",
        R"({"bleed": [1, 2, 3]})",
        R"({"colorMode": "rgb"})",
        R"(["a", 1, 2, "Points", 1, "row", 0, 20, false, [0, 0, 0, 0], "white", "Rgb", 72, "default", 15])",
        R"("Letter")",
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read_text(text).has_value());
    }
    EXPECT_NE(read_text(R"("Letter")").error().message().find("struct DocSettings"), std::string::npos);
}

TEST(DocSetupReaders, Bleed) {
    const std::array<double, 4> start{1, 2, 3, 4};
    const std::vector<std::pair<json, std::array<double, 4>>> accepted = {
        {72, {72, 72, 72, 72}},
        {0.5, {0.5, 0.5, 0.5, 0.5}},
        {json::array({1, 2, 3, 4}), {1, 2, 3, 4}},
        {json::array({0, 0, 72, 0}), {0, 0, 72, 0}},
        {{{"left", 9}}, {1, 2, 9, 4}},
        {{{"top", 0}, {"right", 72}}, {0, 2, 3, 72}},
        {json::object(), {1, 2, 3, 4}},
    };
    for (const auto& [value, expected] : accepted) {
        SCOPED_TRACE(value.dump());
        auto r = docsetup::bleed_param(value, start, "document.setup");
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, expected);
    }
    for (const json& value : {json(72.5), json(-1), json::array({1, 2, 3}), json::array({1, 2, 3, "4"}),
                              json{{"Left", 9}}, json{{"left", 73}}, json("9"), json(nullptr)}) {
        SCOPED_TRACE(value.dump());
        auto r = docsetup::bleed_param(value, start, "document.setup");
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message(),
                  "invalid parameters for `document.setup`: bleed must be 0–72 pt: a number, "
                  "[top, bottom, left, right] or {top, bottom, left, right}");
    }
}

TEST(DocSetupReaders, Background) {
    EXPECT_EQ(docsetup::background_param("White", "x").value(), Background::White);
    EXPECT_EQ(docsetup::background_param("TRANSPARENT", "x").value(), Background::Transparent);
    for (const json& value : {json("none"), json(1), json(" white")}) {
        auto r = docsetup::background_param(value, "document.setup");
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message(),
                  "invalid parameters for `document.setup`: backgroundContents must be transparent or white");
    }
}

}  // namespace
}  // namespace tarnolite_engine::cmd::newdoc
