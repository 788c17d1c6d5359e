// `file.new` through the session: starting settings, titles and the untitled
// counter, the creation date and its journal note, preview modes and the
// recent sizes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cmd/newdoc/newdoc.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::newdoc {
namespace {

using json = nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::Unit;

json run(Session& s, const json& params) {
    auto r = s.execute("file.new", params);
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
    return r ? *r : json();
}

std::string failure(Session& s, const json& params) {
    auto r = s.execute("file.new", params);
    return r ? "(succeeded)" : r.error().message();
}

const Document& active(const Session& s) { return *s.active_doc()->document; }

TEST(FileNew, DefaultDocument) {
    Session s;
    s.prefs.units_general = "picas";
    EXPECT_EQ(run(s, json::object()), (json{{"index", 0}, {"previewMode", "default"}}));
    const Document& doc = active(s);
    EXPECT_EQ(doc.title, "Untitled-1");
    EXPECT_EQ(doc.units, Unit::Picas);
    ASSERT_EQ(doc.artboards.size(), 1u);
    EXPECT_EQ(doc.artboards[0], (tarnolite_doc::Artboard{1, "Artboard 1", {0, 0, 612, 792}, false, false}));
    EXPECT_EQ(doc.raster_effects_ppi, 72.0);
    EXPECT_EQ(doc.color_mode, tarnolite_doc::ColorMode::Rgb);
    EXPECT_EQ(s.active_index, 0u);
    EXPECT_TRUE(s.active_doc()->history.undo.empty());
    ASSERT_EQ(s.prefs.recent_new_docs.size(), 1u);
    EXPECT_EQ(s.prefs.recent_new_docs[0].name, "Custom");
    EXPECT_EQ(s.prefs.recent_new_docs[0].units, Unit::Picas);

    EXPECT_EQ(run(s, json{{"colorMode", "cmyk"}})["index"], 1);
    EXPECT_EQ(active(s).title, "Untitled-2");
    EXPECT_EQ(active(s).swatches.get(), Document::new_with_mode(1, 1, tarnolite_doc::ColorMode::Cmyk).swatches.get());
}

TEST(FileNew, StartsFromAPreset) {
    Session s;
    run(s, json{{"preset", "  a4 "}});
    EXPECT_EQ(active(s).artboards[0].rect, (tarnolite_geom::Rect{0, 0, 595.2755905511812, 841.8897637795277}));
    EXPECT_EQ(active(s).color_mode, tarnolite_doc::ColorMode::Cmyk);
    EXPECT_EQ(active(s).raster_effects_ppi, 300.0);
    EXPECT_EQ(s.prefs.recent_new_docs[0].name, "A4");

    // Turning the page keeps the preset's name; another size does not.
    run(s, json{{"preset", "A4"}, {"orientation", "landscape"}});
    EXPECT_EQ(s.prefs.recent_new_docs[0].name, "A4");
    EXPECT_EQ(s.prefs.recent_new_docs[0].width, 841.8897637795277);
    run(s, json{{"preset", "A4"}, {"width", 600}});
    EXPECT_EQ(s.prefs.recent_new_docs[0].name, "Custom");
    run(s, json{{"preset", "A4"}, {"units", "mm"}});
    EXPECT_EQ(s.prefs.recent_new_docs[0].name, "Custom");

    // A preset that is not a text is ignored: the Letter default.
    run(s, json{{"preset", 5}});
    EXPECT_EQ(active(s).artboards[0].rect, (tarnolite_geom::Rect{0, 0, 612, 792}));
    EXPECT_EQ(active(s).color_mode, tarnolite_doc::ColorMode::Rgb);
}

TEST(FileNew, RefusalsChangeNothing) {
    Session s;
    EXPECT_EQ(failure(s, json{{"preset", "nope"}}),
              "invalid parameters for `file.new`: no preset called `nope` (see file.newPresets)");
    EXPECT_EQ(failure(s, json{{"width", -1}}),
              "invalid parameters for `file.new`: width/height must be positive and within the canvas");
    EXPECT_TRUE(s.documents.empty());
    EXPECT_EQ(s.untitled_counter, 0u);
    EXPECT_TRUE(s.prefs.recent_new_docs.empty());
    EXPECT_TRUE(s.journal.empty());
}

TEST(FileNew, Titles) {
    struct Case {
        json params;
        std::string title;
    };
    const std::vector<Case> cases = {
        {{{"name", "  My Doc  "}}, "My Doc"},
        {{{"name", "   "}, {"title", "T"}}, "Untitled-1"},
        {{{"name", "N"}, {"title", "T"}}, "N"},
        {{{"name", 5}, {"title", "T"}}, "T"},
        {{{"title", " T "}}, "T"},
        {{{"name", nullptr}}, "Untitled-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        Session s;
        run(s, c.params);
        EXPECT_EQ(active(s).title, c.title);
        EXPECT_EQ(s.active_doc()->title(), c.title);
    }
}

TEST(FileNew, UntitledCounter) {
    Session s;
    s.untitled_counter = 2;
    run(s, json{{"name", "untitled-3"}});
    EXPECT_EQ(s.untitled_counter, 2u);
    run(s, json{{"name", "Untitled-3"}});
    EXPECT_EQ(s.untitled_counter, 3u);
    run(s, json::object());
    EXPECT_EQ(active(s).title, "Untitled-4");
    // A named document leaves the counter alone.
    run(s, json{{"name", "Untitled-9"}});
    EXPECT_EQ(s.untitled_counter, 4u);

    // A bad `created` is read after the title: its number is used up.
    EXPECT_EQ(failure(s, json{{"created", "yesterday"}}),
              "invalid parameters for `file.new`: created must be Unix seconds (an integer) or null");
    EXPECT_EQ(s.untitled_counter, 5u);
    run(s, json::object());
    EXPECT_EQ(active(s).title, "Untitled-6");
}

TEST(FileNew, CreationDate) {
    const std::vector<std::pair<json, std::optional<std::int64_t>>> accepted = {
        {0, 0},
        {-86400, -86400},
        {1700000000, 1700000000},
        {nullptr, std::nullopt},
    };
    for (const auto& [created, stamp] : accepted) {
        SCOPED_TRACE(created.dump());
        Session s;
        run(s, json{{"created", created}});
        EXPECT_EQ(active(s).metadata.created, stamp);
        ASSERT_EQ(s.journal.size(), 1u);
        EXPECT_EQ(s.journal[0].id, "file.new");
        EXPECT_EQ(s.journal[0].params.get(), (json{{"created", created}}));
    }
    for (const json& created : {json(1.5), json("0"), json(9223372036854775808ull), json(true)}) {
        SCOPED_TRACE(created.dump());
        Session s;
        EXPECT_EQ(failure(s, json{{"created", created}}),
                  "invalid parameters for `file.new`: created must be Unix seconds (an integer) or null");
        EXPECT_TRUE(s.documents.empty());
    }
}

TEST(FileNew, CreationDateDefaultsToNowAndIsJournaled) {
    Session s;
    const auto before = tarnolite_doc::metadata::now_unix();
    run(s, json{{"width", 300}});
    const auto after = tarnolite_doc::metadata::now_unix();
    const auto stamp = active(s).metadata.created;
    ASSERT_TRUE(stamp.has_value());
    EXPECT_GE(*stamp, *before);
    EXPECT_LE(*stamp, *after);
    // The journal replays the same date, beside the caller's parameters.
    ASSERT_EQ(s.journal.size(), 1u);
    EXPECT_EQ(s.journal[0].params.get(), (json{{"created", *stamp}, {"width", 300}}));

    Session replay;
    ASSERT_TRUE(replay.execute(s.journal[0].id, s.journal[0].params.get()).has_value());
    EXPECT_EQ(active(replay), active(s));
}

TEST(FileNew, PreviewModes) {
    Session s;
    EXPECT_EQ(run(s, json{{"previewMode", "overprint"}})["previewMode"], "overprint");
    EXPECT_EQ(run(s, json{{"previewMode", "Pixel"}})["previewMode"], "pixel");
    EXPECT_EQ(s.documents.size(), 2u);
}

TEST(FileNew, RecentSizes) {
    Session s;
    run(s, json{{"width", 100}, {"height", 200}});
    run(s, json{{"width", 300}, {"height", 200}});
    run(s, json{{"width", 100}, {"height", 200}, {"colorMode", "cmyk"}});
    ASSERT_EQ(s.prefs.recent_new_docs.size(), 2u);
    EXPECT_EQ(s.prefs.recent_new_docs[0].width, 100.0);
    EXPECT_EQ(s.prefs.recent_new_docs[0].color_mode, tarnolite_doc::ColorMode::Cmyk);
    EXPECT_EQ(s.prefs.recent_new_docs[1].width, 300.0);

    // The same size in another unit is another entry.
    run(s, json{{"width", 100}, {"height", 200}, {"units", "px"}});
    EXPECT_EQ(s.prefs.recent_new_docs.size(), 3u);

    for (int i = 1; i <= 13; ++i) run(s, json{{"width", 1000 + i}});
    ASSERT_EQ(s.prefs.recent_new_docs.size(), 12u);
    EXPECT_EQ(s.prefs.recent_new_docs.front().width, 1013.0);
    EXPECT_EQ(s.prefs.recent_new_docs.back().width, 1002.0);

    // Listed under Recent, newest first.
    const json recent = s.execute("file.newPresets", json{{"category", "recent"}})->at("categories")[0];
    EXPECT_EQ(recent["name"], "Recent");
    EXPECT_EQ(recent["presets"][0]["width"], 1013.0);
}

}  // namespace
}  // namespace tarnolite_engine::cmd::newdoc
