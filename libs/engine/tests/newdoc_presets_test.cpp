// The New Document presets: the built-in table, lookup by name and the three
// preset commands run through the session.
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "cmd/newdoc/newdoc.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::newdoc {
namespace {

using json = nlohmann::json;
using tarnolite_doc::ColorMode;
using tarnolite_doc::Unit;

json run(Session& s, std::string_view id, const json& params) {
    auto r = s.execute(id, params);
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
    return r ? *r : json();
}

std::string failure(Session& s, std::string_view id, const json& params) {
    auto r = s.execute(id, params);
    return r ? "(succeeded)" : r.error().message();
}

json only_category(Session& s, std::string_view name) {
    const json listed = run(s, "file.newPresets", json{{"category", name}});
    EXPECT_EQ(listed["categories"].size(), 1u);
    return listed["categories"][0];
}

const json* preset_named(const json& category, std::string_view name) {
    for (const json& p : category["presets"]) {
        if (p["name"] == name) return &p;
    }
    return nullptr;
}

DocSettings saved_preset(std::string name, double width) {
    DocSettings s;
    s.name = std::move(name);
    s.width = width;
    return s;
}

TEST(NewDocPresets, BuiltInTable) {
    Session s;
    const json all = run(s, "file.newPresets", json::object());
    std::vector<std::string> names;
    std::set<std::string> preset_names;
    std::size_t built_in = 0;
    for (const json& c : all["categories"]) {
        names.push_back(c["name"]);
        for (const json& p : c["presets"]) preset_names.insert(p["name"].get<std::string>());
        built_in += c["presets"].size();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Recent", "Saved", "Mobile", "Web", "Print", "Film & Video",
                                               "Art & Illustration", "Branding", "Social"}));
    const std::vector<std::size_t> counts = {0, 0, 13, 6, 8, 6, 5, 7, 9};
    for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(all["categories"][i]["presets"].size(), counts[i]) << i;
    // No two built-in presets share a name.
    EXPECT_EQ(preset_names.size(), built_in);
}

TEST(NewDocPresets, CategoryParameter) {
    Session s;
    EXPECT_EQ(only_category(s, "film & video")["name"], "Film & Video");
    EXPECT_EQ(run(s, "file.newPresets", json{{"category", 3}})["categories"].size(), 9u);
    EXPECT_EQ(run(s, "file.newPresets", json::array())["categories"].size(), 9u);
    EXPECT_EQ(failure(s, "file.newPresets", json{{"category", " Web"}}),
              "invalid parameters for `file.newPresets`: unknown category ` Web` (Recent, Saved, Mobile, Web, Print, "
              "Film & Video, Art & Illustration, Branding, Social)");
}

TEST(NewDocPresets, BuiltInSizesUnitsAndModes) {
    Session s;
    s.prefs.units_general = "millimeters";
    const json print = only_category(s, "Print");
    const json* letter = preset_named(print, "Letter");
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ((*letter)["width"], 612.0);
    EXPECT_EQ((*letter)["height"], 792.0);
    EXPECT_EQ((*letter)["colorMode"], "cmyk");
    EXPECT_EQ((*letter)["rasterEffectsPpi"], 300.0);
    EXPECT_EQ((*letter)["units"], "Millimeters");
    EXPECT_EQ((*letter)["size"], "215.9 × 279.4 mm");

    const json web_category = only_category(s, "Web");
    const json* web = preset_named(web_category, "Web 1920×1080");
    ASSERT_NE(web, nullptr);
    EXPECT_EQ((*web)["units"], "Pixels");
    EXPECT_EQ((*web)["size"], "1920 × 1080 px");
    EXPECT_EQ((*web)["orientation"], "landscape");
    EXPECT_EQ((*web)["colorMode"], "rgb");

    // The preference is read afresh at every call.
    s.prefs.units_general = "no such unit";
    const json print_in_points = only_category(s, "Print");
    EXPECT_EQ((*preset_named(print_in_points, "A4"))["units"], "Points");

    const DocSettings envelope = *find(s, "envelope #10");
    EXPECT_EQ(envelope.width, 9.5 * 72);
    EXPECT_EQ(envelope.height, 4.125 * 72);
    EXPECT_EQ(envelope.color_mode, ColorMode::Cmyk);
}

TEST(NewDocPresets, FindByName) {
    Session s;
    const auto a4 = find(s, "  a4 \u3000");
    ASSERT_TRUE(a4.has_value());
    EXPECT_EQ(a4->name, "A4");
    EXPECT_EQ(a4->width, 595.2755905511812);
    EXPECT_EQ(a4->height, 841.8897637795277);
    EXPECT_EQ(a4->units, Unit::Points);
    // The multiplication sign must match exactly.
    EXPECT_FALSE(find(s, "Web 1920x1080").has_value());
    EXPECT_TRUE(find(s, "WEB 1920×1080").has_value());

    EXPECT_EQ(find(s, "letter")->color_mode, ColorMode::Cmyk);
    s.prefs.new_doc_presets.push_back(saved_preset("Letter", 100));
    EXPECT_EQ(find(s, "letter")->width, 100.0);

    // The recent sizes are never looked up by name.
    s.prefs.recent_new_docs.push_back(saved_preset("Only Recent", 100));
    EXPECT_FALSE(find(s, "Only Recent").has_value());
}

TEST(NewDocPresets, SaveChecksTheName) {
    Session s;
    const std::string name_message =
        "invalid parameters for `file.newPresets.save`: give the preset a name (1–64 characters)";
    for (const json& params :
         {json::object(), json{{"name", "   "}}, json{{"name", 5}}, json{{"name", std::string(65, 'n')}}}) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(failure(s, "file.newPresets.save", params), name_message);
    }
    EXPECT_EQ(run(s, "file.newPresets.save", json{{"name", std::string(64, 'n')}})["count"], 1);
    std::string wide;
    for (int i = 0; i < 64; ++i) wide += "é";
    EXPECT_EQ(run(s, "file.newPresets.save", json{{"name", wide}})["count"], 2);
    // The name is checked before anything else.
    EXPECT_EQ(failure(s, "file.newPresets.save", json{{"name", ""}, {"preset", "nothing"}}), name_message);
}

TEST(NewDocPresets, SaveStartsFromLetterOrAPreset) {
    Session s;
    s.prefs.units_general = "inches";
    EXPECT_EQ(run(s, "file.newPresets.save", json{{"name", " Plain "}}), (json{{"name", "Plain"}, {"count", 1}}));
    DocSettings plain;
    plain.name = "Plain";
    plain.units = Unit::Inches;
    EXPECT_EQ(s.prefs.new_doc_presets.at(0), plain);

    run(s, "file.newPresets.save", json{{"name", "Wide A4"}, {"preset", "A4"}, {"orientation", "landscape"}});
    const DocSettings& wide = s.prefs.new_doc_presets.at(1);
    EXPECT_EQ(wide.name, "Wide A4");
    EXPECT_EQ(wide.width, 841.8897637795277);
    EXPECT_EQ(wide.height, 595.2755905511812);
    EXPECT_EQ(wide.color_mode, ColorMode::Cmyk);
    EXPECT_EQ(wide.raster_effects_ppi, 300.0);

    // A preset that is not a text is ignored.
    run(s, "file.newPresets.save", json{{"name", "Numbered"}, {"preset", 4}});
    EXPECT_EQ(s.prefs.new_doc_presets.at(2).width, 612.0);

    EXPECT_EQ(failure(s, "file.newPresets.save", json{{"name", "X"}, {"preset", " nothing "}}),
              "invalid parameters for `file.newPresets.save`: no preset called ` nothing ` (see file.newPresets)");
    EXPECT_EQ(failure(s, "file.newPresets.save", json{{"name", "X"}, {"width", 0}}),
              "invalid parameters for `file.newPresets.save`: width/height must be positive and within the canvas");
    EXPECT_EQ(s.prefs.new_doc_presets.size(), 3u);

    // Saved presets are listed under Saved in the summary form.
    const json saved = only_category(s, "saved");
    EXPECT_EQ(saved["name"], "Saved");
    EXPECT_EQ(saved["presets"][0], plain.to_json());
}

TEST(NewDocPresets, SavingTheSameNameReplacesInPlace) {
    Session s;
    run(s, "file.newPresets.save", json{{"name", "Poster"}, {"width", 100}});
    run(s, "file.newPresets.save", json{{"name", "Other"}});
    EXPECT_EQ(run(s, "file.newPresets.save", json{{"name", "POSTER"}, {"width", 200}})["count"], 2);
    ASSERT_EQ(s.prefs.new_doc_presets.size(), 2u);
    EXPECT_EQ(s.prefs.new_doc_presets[0].name, "POSTER");
    EXPECT_EQ(s.prefs.new_doc_presets[0].width, 200.0);
    EXPECT_EQ(s.prefs.new_doc_presets[1].name, "Other");
}

TEST(NewDocPresets, Delete) {
    Session s;
    EXPECT_EQ(failure(s, "file.newPresets.delete", json{{"name", "Mine"}}),
              "command `file.newPresets.delete` is not available right now: no saved presets");
    s.prefs.new_doc_presets = {saved_preset("First", 1), saved_preset("Mine", 2), saved_preset("Last", 3)};
    EXPECT_EQ(run(s, "file.newPresets.delete", json{{"name", " mine "}}), (json{{"deleted", "Mine"}}));
    ASSERT_EQ(s.prefs.new_doc_presets.size(), 2u);
    EXPECT_EQ(s.prefs.new_doc_presets[1].name, "Last");
    EXPECT_EQ(failure(s, "file.newPresets.delete", json{{"name", " gone "}}),
              "invalid parameters for `file.newPresets.delete`: no saved preset called `gone`");
    EXPECT_EQ(failure(s, "file.newPresets.delete", json{{"name", 4}}),
              "invalid parameters for `file.newPresets.delete`: no saved preset called ``");
    run(s, "file.newPresets.delete", json{{"name", "first"}});
    run(s, "file.newPresets.delete", json{{"name", "LAST"}});
    EXPECT_EQ(failure(s, "file.newPresets.delete", json{{"name", "Last"}}),
              "command `file.newPresets.delete` is not available right now: no saved presets");
}

TEST(NewDocPresets, PresetCommandsNeedNoDocumentAndRecordNoHistory) {
    Session s;
    run(s, "file.new", json::object());
    run(s, "file.newPresets.save", json{{"name", "Mine"}});
    run(s, "file.newPresets.delete", json{{"name", "Mine"}});
    EXPECT_TRUE(s.active_doc()->history.undo.empty());
    EXPECT_EQ(s.active_doc()->revision, 1u);
}

}  // namespace
}  // namespace tarnolite_engine::cmd::newdoc
