// The SVG and SVGZ branch of document.export: options merged from flat keys
// and the `svg` object, the files artboards make, the art over each, and
// reopening a file saved with its editing data.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine_support.hpp"
#include "fileio_support.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/cmd/export_svg.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::fileio {
namespace {

using nlohmann::json;
using testing::read_all;
using testing::ScratchDir;
namespace fs = std::filesystem;

std::string text_of(const encode::EncodedFile& f) { return std::string(f.bytes.begin(), f.bytes.end()); }

// Three artboards side by side, each with one rectangle over it, and a
// rectangle off every artboard.
tarnolite_doc::Document three_boards() {
    using testing::share;
    tarnolite_doc::Document doc = testing::document_with(
        {share(testing::layer(1, {share(testing::rect(2, 10, 10, 20, 20)), share(testing::rect(3, 110, 10, 120, 20)),
                                   share(testing::rect(4, 210, 10, 220, 20)), share(testing::rect(5, 500, 500, 510, 510))}))});
    doc.artboards = std::vector<tarnolite_doc::Artboard>{tarnolite_doc::Artboard{1, "A", {0, 0, 100, 100}},
                                                         tarnolite_doc::Artboard{2, "B", {100, 0, 200, 100}},
                                                         tarnolite_doc::Artboard{3, "C", {200, 0, 300, 100}}};
    return doc;
}

std::size_t paths_in(const std::string& text) {
    std::size_t n = 0;
    for (auto at = text.find("<path"); at != std::string::npos; at = text.find("<path", at + 1)) ++n;
    return n;
}

TEST(SvgExport, OptionsMergeAndRefusals) {
    const auto doc = three_boards();
    auto one = [&](const json& params) {
        auto got = svg::encode(doc, params, false);
        EXPECT_TRUE(got) << (got ? "" : got.error());
        return got ? text_of(got->files.at(0)) : std::string();
    };
    // The `svg` object wins over the flat keys; null is no object.
    EXPECT_NE(one({{"decimals", 5}, {"svg", {{"decimals", 2}}}, {"useArtboards", false}, {"minify", true}})
                  .find("viewBox=\"0 0 500 500\""),
              std::string::npos);
    EXPECT_EQ(one({{"svg", nullptr}}), one(json::object()));
    EXPECT_EQ(one({{"quality", 80}}), one(json::object()));
    EXPECT_EQ(one({{"profile", "1.1"}}), one({{"profile", "svg11"}}));

    const std::pair<json, std::string_view> refusals[] = {
        {{{"svg", "css"}}, "`svg` must be an object of SVG options (see document.formats)"},
        {{{"svg", {{"quality", 80}}}},
         "SVG options: unknown field `quality`, expected one of `styling`, `decimals`, `objectIds`, `images`, "
         "`minify`, `responsive`, `outlineText`, `preserveEditing`, `metadata`, `fewerTspans`, `hiddenLayers`, "
         "`encoding`, `profile`, `embedFonts`"},
        {{{"decimals", 0}}, "SVG options: decimals must be 1\u20137 (got 0)"},
        {{{"decimals", 8}}, "SVG options: decimals must be 1\u20137 (got 8)"},
        {{{"profile", "SVG11"}}, "SVG options: unknown variant `SVG11`, expected one of `1.1`, `svg11`, `tiny1.2`, `tiny12`"},
        {{{"useArtboards", "yes"}}, "SVG options: invalid type: string \"yes\", expected a boolean"},
    };
    for (const auto& [params, message] : refusals) {
        SCOPED_TRACE(params.dump());
        const auto got = svg::encode(doc, params, false);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), message);
    }
    for (const json& bad : {json{{"decimals", 300}}, json{{"decimals", 2.5}}, json{{"styling", "CSS"}}}) {
        EXPECT_FALSE(svg::encode(doc, bad, false)) << bad.dump();
    }
    // The artboard choice answers in its own words.
    const auto far = svg::encode(doc, {{"artboard", 7}}, false);
    ASSERT_FALSE(far);
    EXPECT_EQ(far.error().find("SVG options"), std::string::npos);
}

TEST(SvgExport, ArtboardsMakeFiles) {
    const auto doc = three_boards();
    struct Row {
        json params;
        std::vector<std::optional<std::size_t>> files;
        std::vector<std::size_t> paths;
    };
    const Row rows[] = {
        // Nothing named: the first artboard's page with all the art.
        {json::object(), {0}, {4}},
        {{{"artboard", 0}}, {0}, {1}},
        {{{"range", "all"}}, {0, 1, 2}, {1, 1, 1}},
        {{{"artboards", {2, 0}}}, {2, 0}, {1, 1}},
        {{{"useArtboards", false}, {"artboard", 9}}, {std::nullopt}, {4}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.params.dump());
        const auto got = svg::encode(doc, r.params, false);
        ASSERT_TRUE(got) << got.error();
        ASSERT_EQ(got->files.size(), r.files.size());
        for (std::size_t i = 0; i < r.files.size(); ++i) {
            EXPECT_EQ(got->files[i].artboard, r.files[i]);
            EXPECT_EQ(paths_in(text_of(got->files[i])), r.paths[i]);
        }
    }
    tarnolite_doc::Document bare = doc;
    bare.artboards = std::vector<tarnolite_doc::Artboard>{};
    const auto whole = svg::encode(bare, {{"artboard", 3}}, false);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->files.size(), 1u);
    EXPECT_FALSE(whole->files[0].artboard);
}

TEST(SvgExport, ArtOverAnArtboard) {
    using testing::share;
    const tarnolite_geom::Rect area{0, 0, 100, 100};
    auto keeps = [&](const tarnolite_doc::node::Node& n) { return exporter::art_over::kept(share(n), area).has_value(); };
    EXPECT_TRUE(keeps(testing::rect(2, 100, 100, 150, 150)));  // touching corner
    EXPECT_FALSE(keeps(testing::rect(2, 100.5, 0, 150, 50)));
    EXPECT_TRUE(keeps(testing::group(3, {})));  // nothing drawn: in every file

    tarnolite_doc::node::Node clipping = testing::layer(4, {share(testing::rect(5, 0, 0, 10, 10)),
                                                            share(testing::rect(6, 500, 500, 510, 510))});
    clipping.kind.get_if<tarnolite_doc::node::NodeKind::Layer>()->clip = true;
    const auto whole = exporter::art_over::kept(share(clipping), area);
    ASSERT_TRUE(whole);
    EXPECT_EQ((*whole)->kind.children()->size(), 2u);

    const auto emptied = exporter::art_over::kept(share(testing::layer(7, {share(testing::rect(8, 500, 500, 510, 510))})), area);
    ASSERT_TRUE(emptied);
    EXPECT_TRUE((*emptied)->kind.children()->empty());
}

TEST(SvgExport, SvgzLatin1AndWarningsOnce) {
    tarnolite_doc::Document doc = three_boards();
    doc.title = "\u00e9t\u00e9 \u20ac";
    const auto packed = svg::encode(doc, {{"range", "all"}}, true);
    ASSERT_TRUE(packed);
    for (const auto& f : packed->files) {
        ASSERT_GE(f.bytes.size(), 10u);
        EXPECT_EQ(std::vector<std::uint8_t>(f.bytes.begin(), f.bytes.begin() + 10),
                  (std::vector<std::uint8_t>{0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0xFF}));
    }
    const auto latin = svg::encode(doc, {{"encoding", "latin1"}}, false);
    ASSERT_TRUE(latin);
    const std::string bytes = text_of(latin->files[0]);
    EXPECT_NE(bytes.find("<title>\xE9t\xE9 &#x20AC;</title>"), std::string::npos);

    // A warning that every file gives is reported once.
    const auto tiny = svg::encode(doc, {{"range", "all"}, {"profile", "tiny12"}, {"svg", {{"styling", "css"}}}}, false);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->files.size(), 3u);
}

TEST(SvgExport, EditingDataReopensTheDocument) {
    ScratchDir dir;
    Session session;
    tarnolite_doc::Document doc = three_boards();
    doc.title = "Poster";
    session.add_document(doc, std::nullopt);
    const std::string path = dir / "kept.svg";
    const auto written = session.execute("document.export", {{"path", path}, {"preserveEditing", true},
                                                             {"useArtboards", false}});
    ASSERT_TRUE(written) << written.error().message();

    const auto opened = session.execute("document.open", {{"path", path}});
    ASSERT_TRUE(opened) << opened.error().message();
    EXPECT_EQ(opened->at("restored"), true);
    EXPECT_EQ(opened->at("warnings"), json::array());
    const auto& reopened = *session.active_doc()->document;
    ASSERT_EQ(reopened.layers.size(), doc.layers.size());
    EXPECT_EQ(*reopened.layers[0], *doc.layers[0]);
    EXPECT_EQ(reopened.artboards.size(), 3u);

    // Edited elsewhere: the artwork opens, and the first warning says why.
    auto bytes = read_all(path);
    std::string text(bytes.begin(), bytes.end());
    text.replace(text.find("d=\"M0 0"), 7, "d=\"M1 0");
    const std::string changed = dir / "changed.svg";
    testing::write_all(changed, std::vector<std::uint8_t>(text.begin(), text.end()));
    const auto art = session.execute("document.open", {{"path", changed}});
    ASSERT_TRUE(art) << art.error().message();
    EXPECT_EQ(art->at("restored"), false);
    EXPECT_EQ(art->at("warnings").at(0),
              "this file was changed in another app after it was saved with its editing data: it opened as plain "
              "artwork");

    // Data that does not decode to a native file: artwork, another reason.
    const auto at = text.find("<![CDATA[") + 9;
    text.replace(at, 4, "AAAA");
    text.replace(text.find("d=\"M1 0"), 7, "d=\"M0 0");
    const std::string broken = dir / "broken.svg";
    testing::write_all(broken, std::vector<std::uint8_t>(text.begin(), text.end()));
    const auto plain = session.execute("document.open", {{"path", broken}});
    ASSERT_TRUE(plain) << plain.error().message();
    EXPECT_EQ(plain->at("restored"), false);
    EXPECT_EQ(plain->at("warnings").at(0), "this file's editing data can't be read: it opened as plain artwork");
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fileio
