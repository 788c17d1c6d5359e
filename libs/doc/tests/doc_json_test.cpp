// The document record's JSON form: key order, omissions, defaults, kept
// entries and the worded errors of the reader.
#include "tarnolite/doc/doc_json.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarnolite/json/error.hpp"
#include "tarnolite/testing/doc.hpp"

namespace tarnolite_doc {
namespace {

using node::NodeId;
using tarnolite_json::Writer;

const char* SMALLEST = R"({"version":1,"artboards":[],"layers":[],"next_id":1})";

std::vector<std::string> top_keys(const std::string& text) {
    // Top-level keys in written order, read with an order-keeping parse.
    std::vector<std::string> keys;
    const auto j = nlohmann::ordered_json::parse(text);
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    return keys;
}

std::string read_error(const std::string& text) {
    // The sentence without its position: where an error is placed is the JSON
    // reader's business.
    const auto doc = read_document_text(text);
    return doc ? std::string("read") : doc.error().text();
}

std::string with(const std::string& members) {
    return R"({"version":1,"artboards":[],"layers":[],"next_id":1,)" + members + "}";
}

TEST(DocumentJson, SmallestDocument) {
    const auto doc = read_document_text(SMALLEST);
    ASSERT_TRUE(doc) << doc.error().message();
    EXPECT_EQ(doc->title, "");
    EXPECT_EQ(doc->units, Unit::Points);
    EXPECT_EQ(doc->color_mode, ColorMode::Rgb);
    EXPECT_EQ(doc->grid, (GridPrefs{72.0, 8}));
    EXPECT_EQ(doc->raster_effects_ppi, 72.0);
    EXPECT_TRUE(doc->spot_use_lab && doc->slices_clip_to_artboard);
    EXPECT_FALSE(doc->template_ || doc->page_isolate || doc->page_knockout || doc->paste_remembers_layers);
    EXPECT_TRUE(doc->graphic_styles.empty() && doc->swatches.empty());
    const std::string text = *document_text(*doc, Writer::Layout::Compact);
    EXPECT_EQ(top_keys(text), (std::vector<std::string>{"version", "title", "units", "color_mode", "artboards", "layers",
                                                        "swatches", "swatch_groups", "graphic_styles", "symbols",
                                                        "guides", "grid", "raster_effects_ppi", "images", "next_id"}));
}

TEST(DocumentJson, NewDocumentsInEveryForm) {
    for (const ColorMode mode : {ColorMode::Rgb, ColorMode::Cmyk}) {
        SCOPED_TRACE(color_mode_name(mode));
        const Document doc = Document::new_with_mode(612, 792, mode);
        const std::string compact = *document_text(doc, Writer::Layout::Compact);
        const std::string pretty = *document_text(doc, Writer::Layout::Pretty);
        const nlohmann::json value = *document_value(doc);
        // The writers agree on keys and values (single-precision numbers are
        // written shortest in text and widened in the value); the text keeps
        // declared order, the value is key-sorted.
        const auto parsed = nlohmann::json::parse(compact);
        EXPECT_TRUE(parsed == nlohmann::json::parse(pretty));
        std::vector<std::string> value_keys, text_keys;
        for (const auto& [k, v] : value.items()) value_keys.push_back(k);
        for (const auto& [k, v] : parsed.items()) text_keys.push_back(k);
        EXPECT_EQ(value_keys, text_keys);
        EXPECT_TRUE(value["layers"] == parsed["layers"]);
        EXPECT_NE(pretty.find("\n  \"title\": \"Untitled-1\""), std::string::npos);
        EXPECT_EQ(top_keys(compact).front(), "version");
        EXPECT_EQ(value.begin().key(), "artboards");
        for (const char* omitted : {"variables", "setup", "metadata", "raster_effects", "views", "assets"}) {
            EXPECT_FALSE(value.contains(omitted)) << omitted;
        }
        EXPECT_EQ(value["color_mode"], color_mode_name(mode));
        EXPECT_EQ(value["next_id"], 2);
        EXPECT_EQ(value["artboards"][0],
                  nlohmann::json::parse(R"({"id":1,"name":"Artboard 1","rect":{"x0":0.0,"y0":0.0,"x1":612.0,"y1":792.0},
                                           "show_center_mark":false,"show_cross_hairs":false})"));
        EXPECT_EQ(compact.find(R"("artboards":[{"id":1,"name":"Artboard 1","rect":{"x0":0.0,"y0":0.0,"x1":612.0,"y1":792.0})"),
                  compact.find("\"artboards\""));
        EXPECT_EQ(value["graphic_styles"].size(), 4u);
        EXPECT_EQ(value["graphic_styles"][0]["name"], "Default Graphic Style");
        EXPECT_EQ(value["graphic_styles"][0]["unit_box"], true);
        EXPECT_FALSE(value["graphic_styles"][0].contains("opacity"));
        EXPECT_EQ(value["swatches"].size(), doc.swatches.size());

        // Reading the text back gives the same document (node trees through the skeleton codec).
        const auto back = read_document_text(compact);
        ASSERT_TRUE(back) << back.error().message();
        EXPECT_EQ(back->artboards, doc.artboards);
        EXPECT_EQ(back->swatches, doc.swatches);
        EXPECT_EQ(back->swatch_groups, doc.swatch_groups);
        EXPECT_EQ(back->graphic_styles, doc.graphic_styles);
        EXPECT_EQ(back->next_id, doc.next_id);
        EXPECT_EQ(back->layers[0]->name, "Layer 1");
        EXPECT_EQ(*document_text(*back, Writer::Layout::Compact), compact);
    }
}

TEST(DocumentJson, ReaderErrors) {
    struct Row {
        std::string text;
        const char* message;
    };
    const Row rows[] = {
        {R"({"version":1,"artboards":[],"layers":[]})", "missing field `next_id`"},
        {R"({"artboards":[],"next_id":1})", "missing field `version`"},
        {"[1]", "invalid type: sequence, expected struct Document"},
        {with(R"("title":"a","title":"b")"), "duplicate field `title`"},
        {with(R"("title":null)"), "expected a string"},
        {with(R"("guides":null)"), "expected a sequence"},
        {with(R"("mask_edit":[5])"), "invalid length 1, expected struct MaskEdit with 2 elements"},
        {R"({"version":1,"artboards":[[1,"A"]],"layers":[],"next_id":1})",
         "invalid length 2, expected struct Artboard with 5 elements"},
        {R"({"version":1,"artboards":[{"id":1,"name":"A"}],"layers":[],"next_id":1})",
         "missing field `rect`"},
        {with(R"("units":"points")"), nullptr},
        {with(R"("color_mode":"rgb")"), nullptr},
        {with(R"("grid":{"spacing":36})"), "missing field `subdivisions`"},
        {with(R"("grid":{"spacing":36,"subdivisions":8.0})"), nullptr},
        {with(R"("guides":[[true]])"), "invalid length 1, expected struct Guide with 3 elements"},
        {with(R"("guides":[{"pos":5}])"), "missing field `vertical`"},
        {with(R"("guides":[{"vertical":true,"pos":1,"artboard":-1}])"), nullptr},
        {with(R"("views":[{"name":"D","center":[1,2]}])"), "missing field `zoom`"},
        {with(R"("assets":[{"name":"A","nodes":[]}])"), "missing field `id`"},
        {with(R"("symbols":null)"), nullptr},
        {with(R"("raster_effects":{"colorModel":"Grayscale"})"), nullptr},
        {with(R"("metadata":{"rating":300})"), nullptr},
        {with(R"("metadata":{"copyrightStatus":"public domain"})"), nullptr},
        {with(R"("setup":{"gridSize":"Large"})"), nullptr},
        {with(R"("text_threads":[[3.0]])"), nullptr},
        {with(R"("layers_open":[-1])"), nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const std::string got = read_error(row.text);
        if (row.message && std::string_view(row.message).starts_with("expected")) {
            EXPECT_TRUE(got.starts_with("invalid type: ") && got.ends_with(row.message)) << got;
        } else if (row.message) {
            EXPECT_EQ(got, row.message);
        } else {
            EXPECT_NE(got, "read");
        }
    }
}

TEST(DocumentJson, OmissionsAndKeptEntries) {
    Document doc = tarnolite_testing::doc_from_json(with(R"("zeta":{"b":1,"a":[true]},"alpha":2,"export_settings":{"x":1},
        "spot_use_lab":false,"slices_clip_to_artboard":false,"mask_edit":{"object":5,"layer":9},
        "last_view":null,"print_setup":null,"layers_open":null,"template":true)"));
    EXPECT_EQ(doc.mask_edit, (MaskEdit{NodeId{5}, NodeId{9}}));
    EXPECT_FALSE(doc.last_view || doc.print_setup || doc.layers_open);
    const std::string text = *document_text(doc, Writer::Layout::Compact);
    const auto keys = top_keys(text);
    const auto at = [&](const char* k) { return std::find(keys.begin(), keys.end(), k) - keys.begin(); };
    EXPECT_EQ(at("alpha") + 1, at("zeta"));
    EXPECT_EQ(at("export_settings") + 1, at("alpha"));
    EXPECT_LT(at("zeta"), at("slices_clip_to_artboard"));
    for (const char* gone : {"mask_edit", "last_view", "print_setup", "layers_open"}) {
        EXPECT_EQ(at(gone), static_cast<long>(keys.size())) << gone;
    }
    const auto back = read_document_text(text);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->mask_edit);
    EXPECT_FALSE(back->spot_use_lab);
    EXPECT_TRUE(back->template_);
    EXPECT_EQ(back->extra_keys, doc.extra_keys);

    // Settings records appear whole once one value differs.
    Document changed = Document::create(10, 10);
    changed.setup.bleed = {-0.0, -0.0, -0.0, -0.0};
    changed.raster_effects.add_around = -0.0;
    EXPECT_FALSE(document_value(changed)->contains("setup"));
    EXPECT_FALSE(document_value(changed)->contains("raster_effects"));
    changed.setup.small_caps_size = 80;
    changed.metadata.rating = 3;
    const auto value = *document_value(changed);
    EXPECT_EQ(value["setup"].size(), 17u);
    EXPECT_TRUE(value["setup"]["flattenerPreset"].is_null());
    EXPECT_EQ(value["setup"]["quotes"]["double"], nlohmann::json::parse(R"(["\u201c","\u201d"])"));
    EXPECT_EQ(value["metadata"].size(), 10u);
    EXPECT_TRUE(value["metadata"]["created"].is_null());
    EXPECT_EQ(value["metadata"]["author"], "");
    const auto round = read_document_text(*document_text(changed, Writer::Layout::Pretty));
    ASSERT_TRUE(round) << round.error().message();
    EXPECT_EQ(round->setup, changed.setup);
    EXPECT_EQ(round->metadata, changed.metadata);
    EXPECT_EQ(*read_document_text(with(R"("setup":{})")), *read_document_text(SMALLEST));
}

TEST(DocumentJson, ListRecordsAndIdentifiers) {
    const auto doc = read_document_text(with(R"(
        "guides":[{"vertical":true,"pos":100,"artboard":null},[false,5]],
        "views":[{"name":"Detail","center":[10,20],"zoom":2}],
        "saved_selections":[{"name":"s","objects":[]}],
        "assets":[{"id":7,"name":"A","nodes":[]}],
        "text_threads":[[1,2,3]],
        "layers_open":[0,18446744073709551615],
        "variables":{"bindings":{"7":["v","v"],"3":["b","a"]}},
        "raster_effects":{"dpi":300})"));
    ASSERT_TRUE(doc) << doc.error().message();
    EXPECT_EQ(doc->guides[0], (Guide{true, 100, std::nullopt}));
    EXPECT_EQ(doc->guides[1], (Guide{false, 5, std::nullopt}));
    EXPECT_EQ(doc->views[0].rotation, 0.0);
    EXPECT_EQ(doc->layers_open->back(), NodeId{18446744073709551615ull});
    EXPECT_EQ(doc->variables.bindings.at(NodeId{7}), (std::set<std::string>{"v"}));
    const auto value = *document_value(*doc);
    EXPECT_EQ(value["guides"][0], nlohmann::json::parse(R"({"vertical":true,"pos":100.0})"));
    EXPECT_EQ(value["views"][0], nlohmann::json::parse(R"({"name":"Detail","center":{"x":10.0,"y":20.0},"zoom":2.0,"rotation":0.0})"));
    EXPECT_EQ(value["saved_selections"][0]["objects"], nlohmann::json::array());
    EXPECT_EQ(value["assets"][0], nlohmann::json::parse(R"({"id":7,"name":"A","nodes":[]})"));
    EXPECT_EQ(value["text_threads"], nlohmann::json::parse("[[1,2,3]]"));
    EXPECT_FALSE(value.contains("raster_effects"));
    const std::string text = *document_text(*doc, Writer::Layout::Compact);
    EXPECT_NE(text.find(R"("bindings":{"3":["a","b"],"7":["v"]})"), std::string::npos);
    EXPECT_NE(text.find(R"("layers_open":[0,18446744073709551615])"), std::string::npos);
    for (const char* bad : {R"({" 7":["a"]})", R"({"x":["a"]})", R"({"-1":["a"]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(read_document_text(with(std::string(R"("variables":{"bindings":)") + bad + "}")));
    }
}

// Every field of the document record, each away from its default: written,
// read back equal, and each one on its own making a difference to equality.
TEST(DocumentJson, EveryFieldRoundTripsAndCounts) {
    nlohmann::json full = *document_value(Document::create(100, 80));
    const nlohmann::json art = full["layers"][0];
    const nlohmann::json fields = nlohmann::json::parse(R"({
        "version": 2, "title": "T", "template": true, "units": "Inches", "color_mode": "Cmyk",
        "char_styles": [{"name": "c", "attrs": {"size": 9}}], "para_styles": [{"name": "p", "attrs": {}}],
        "text_threads": [[2, 3]], "guides": [{"vertical": true, "pos": 5}],
        "views": [{"name": "v", "center": [1, 2], "zoom": 2}], "saved_selections": [{"name": "s", "objects": [2]}],
        "variables": {"variables": [{"name": "x", "kind": "text"}]}, "grid": {"spacing": 10, "subdivisions": 2},
        "raster_effects_ppi": 300, "images": {"img": {"mime": "image/png"}},
        "pattern_edit": {"pattern": "p", "layer": 1}, "next_id": 50, "unknown": {"k": 1},
        "page_isolate": true, "page_knockout": true, "spot_use_lab": false, "setup": {"outlineImages": true},
        "paste_remembers_layers": true, "metadata": {"author": "a"}, "raster_effects": {"antiAlias": false},
        "last_view": {"name": "l", "center": [0, 0], "zoom": 1}, "layers_open": [1],
        "color_profiles": {"rgb": "sRGB"}, "export_settings": {"x": 1}, "zz_extra": [1],
        "slices": [{"id": 3, "rect": [0, 0, 5, 5]}], "slices_clip_to_artboard": false, "print_setup": {"p": 1},
        "assets": [{"id": 1, "name": "A", "nodes": []}]})");
    full.update(fields);
    full["symbols"] = nlohmann::json::array({{{"name", "s"}, {"art", art}}});
    full["patterns"] = nlohmann::json::array({{{"name", "p"}, {"tile", {0, 0, 10, 10}}, {"art", {art}}}});
    const auto doc = read_document_text(full.dump());
    ASSERT_TRUE(doc) << doc.error().message();
    const std::string text = *document_text(*doc, Writer::Layout::Compact);
    EXPECT_EQ(top_keys(text),
              (std::vector<std::string>{
                  "version", "title", "template", "units", "color_mode", "artboards", "layers", "swatches",
                  "swatch_groups", "graphic_styles", "char_styles", "para_styles", "text_threads", "symbols", "guides",
                  "views", "saved_selections", "variables", "grid", "raster_effects_ppi", "images", "patterns",
                  "pattern_edit", "next_id", "unknown", "page_isolate", "page_knockout", "spot_use_lab", "setup",
                  "paste_remembers_layers", "metadata", "raster_effects", "last_view", "layers_open", "color_profiles",
                  "export_settings", "zz_extra", "slices", "slices_clip_to_artboard", "print_setup", "assets"}));
    const auto back = read_document_text(text);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(*back, *doc);
    EXPECT_EQ(*document_text(*back, Writer::Layout::Compact), text);

    // Without any one entry (a required one set as in the smallest document)
    // the document differs.
    const nlohmann::json smallest = nlohmann::json::parse(SMALLEST);
    const nlohmann::json written = nlohmann::json::parse(text);
    for (const auto& [key, value] : written.items()) {
        SCOPED_TRACE(key);
        nlohmann::json without = written;
        without.erase(key);
        if (smallest.contains(key)) without[key] = smallest[key];
        const auto other = read_document_text(without.dump());
        ASSERT_TRUE(other) << other.error().message();
        EXPECT_FALSE(*other == *doc);
    }
    // State that is never written counts too: the mask being edited, the
    // last puppet warp.
    Document editing = *doc;
    editing.mask_edit = MaskEdit{NodeId{1}, NodeId{1}};
    EXPECT_FALSE(editing == *doc);
    EXPECT_EQ(*document_text(editing, Writer::Layout::Compact), text);
    Document warped = *doc;
    warped.puppet_pins = std::make_shared<const puppet::PuppetPins>();
    EXPECT_FALSE(warped == *doc);
    EXPECT_TRUE(warped == warped);
}

}  // namespace
}  // namespace tarnolite_doc
