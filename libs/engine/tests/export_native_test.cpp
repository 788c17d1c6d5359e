#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "cmd/fileio/load.hpp"
#include "engine_support.hpp"
#include "fileio_support.hpp"
#include "tarnolite/engine/cmd/export_encoded.hpp"
#include "tarnolite/engine/cmd/export_pipeline.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/format/base64.hpp"

namespace tarnolite_engine::cmd::fileio {
namespace {

using nlohmann::json;
using testing::ScratchDir;
using testing::read_all;
namespace fs = std::filesystem;

class Export : public ::testing::Test {
protected:
    Export() {
        tarnolite_doc::Document doc = testing::three_rects();
        doc.title = "Poster";
        session.add_document(std::move(doc), std::nullopt);
    }
    ScratchDir dir;
    Session session;
};

TEST_F(Export, WritesNativeFilesEndToEnd) {
    const std::string path = dir / "out.tarnolite";
    const auto got = session.execute("document.export", {{"path", path}});
    ASSERT_TRUE(got) << got.error().message();
    EXPECT_EQ(*got, (json{{"path", path}, {"bytes", fs::file_size(path)}, {"format", "tarnolite"},
                          {"warnings", json::array()}}));
    const auto read = load::native_file(read_all(path));
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(read->document.node_count(), session.active_doc()->document->node_count());
    EXPECT_FALSE(read->document.template_);
    // An export never gives the document a path or marks it saved.
    EXPECT_FALSE(session.active_doc()->file_path);

    // The template flag goes into the file only.
    const auto tpl = session.execute("document.export", {{"format", "template"}});
    ASSERT_TRUE(tpl) << tpl.error().message();
    EXPECT_EQ(tpl->at("format"), "template");
    const auto bytes = tarnolite_format::base64_decode(tpl->at("dataBase64").get<std::string>());
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(load::native_file(*bytes)->document.template_);
    EXPECT_FALSE(session.active_doc()->document->template_);

    // Native options are read and checked on the way.
    const auto compressed = session.execute("document.export", {{"path", dir / "c.tarnolite"}, {"compress", true}});
    ASSERT_TRUE(compressed);
    EXPECT_EQ(read_all(dir / "c.tarnolite")[0], 0x1f);
    const auto refused = session.execute("document.export", {{"path", dir / "v.tarnolite"}, {"version", 5}});
    ASSERT_FALSE(refused);
    EXPECT_FALSE(fs::exists(dir / "v.tarnolite"));
}

TEST_F(Export, FormatsWithoutAWriterAreRefusedInWords) {
    struct Case {
        json params;
        const char* message;
    };
    const Case cases[] = {
        {{{"format", "pdf"}}, "no encoder for PDF yet"},
        {{{"path", "x.svg"}, {"svg", "css"}}, "`svg` must be an object of SVG options (see document.formats)"},
        {{{"path", "x.svgz"}, {"svg", {{"decimals", 8}}}}, "SVG options: decimals must be 1\u20137 (got 8)"},
        {{{"format", "eps"}}, "no encoder for EPS yet"},
        {{{"format", "txt"}}, "no encoder for Text yet"},
        {{{"format", "dwg"}},
         "DWG is not available (no openly licensed writer exists): export DXF instead, which CAD apps open"},
        {{{"format", "psb"}}, "PSB files can be opened but not written (see document.formats)"},
        {{{"path", "a.XYZ"}}, "unknown extension `.xyz`: pass `format` (see document.formats)"},
        {{{"useArtboards", "yes"}}, "useArtboards must be true or false, not \"yes\""},
        {{{"selectedOnly", true}}, "selectedOnly can't be exported yet: export the whole document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        json params = c.params;
        if (params.contains("path")) params["path"] = dir / params["path"].get<std::string>();
        const auto got = session.execute("document.export", params);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), bad("document.export", c.message));
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(Export, NamesTheFilesOfSeveralArtboards) {
    tarnolite_doc::Document doc = testing::three_rects();
    doc.artboards = std::vector<tarnolite_doc::Artboard>{
        {1, "Page 1", {0, 0, 10, 10}}, {2, "page 1", {20, 0, 30, 10}}, {3, "", {40, 0, 50, 10}}};
    const std::size_t boards[] = {0, 1, 2};
    EXPECT_EQ(artboard_file_names(doc, boards), (std::vector<std::string>{"Page-1", "page-1-2", "Artboard-3"}));

    encode::Encoded encoded;
    encoded.files = {{0, {1}}, {1, {2, 2}}};
    const auto named = encoded.named(doc, "out/card.png");
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].name, "out/card-Page-1.png");
    EXPECT_EQ(named[1].name, "out/card-page-1-2.png");
    EXPECT_EQ(encoded.named(doc, "out/").front().name, "out/-Page-1");
    encoded.separator = "_";
    EXPECT_EQ(encoded.named(doc, "card.").front().name, "card_Page-1.");

    session.add_document(doc, std::nullopt);
    const auto inline_two = session.execute("document.export", {{"useArtboards", true}, {"range", "1-2"}});
    ASSERT_TRUE(inline_two) << inline_two.error().message();
    EXPECT_EQ(inline_two->at("files").size(), 2u);
    EXPECT_EQ(inline_two->at("files")[1].at("name"), "Untitled-1-page-1-2.png");
    EXPECT_EQ(inline_two->at("dataBase64"), inline_two->at("files")[0].at("dataBase64"));

    const auto written = session.execute("document.export", {{"path", dir / "icons.png"}, {"useArtboards", true}});
    ASSERT_TRUE(written) << written.error().message();
    EXPECT_EQ(written->at("path"), dir / "icons-Page-1.png");
    EXPECT_TRUE(fs::exists(dir / "icons-Artboard-3.png"));
    EXPECT_FALSE(fs::exists(dir / "icons.png"));

    // A single-file caller refuses several artboards.
    const auto single = encode::encode_with_warnings(doc, "png", {{"useArtboards", true}});
    ASSERT_FALSE(single);
    EXPECT_EQ(single.error(), bad("document.export", "PNG writes one file per artboard here: use document.export, "
                                                     "or name one artboard"));
}

TEST_F(Export, VisibleArtBoundsWhenNotUsingArtboards) {
    // The only art lies outside the artboard: the PNG shows exactly it.
    tarnolite_doc::Document doc = testing::document_with(
        {testing::share(testing::layer(1, {testing::share(testing::rect(2, 700, 0, 730, 20))}))});
    const auto bytes = encode::encode(doc, "png", {{"useArtboards", false}, {"artboard", 7}});
    ASSERT_TRUE(bytes) << bytes.error().message();
    EXPECT_EQ((*bytes)[19], 30);  // IHDR width, low byte
    EXPECT_EQ((*bytes)[23], 20);  // IHDR height, low byte

    const tarnolite_doc::Document hidden =
        testing::document_with({testing::share(testing::layer(1, {testing::share(testing::rect(2, 0, 0, 5, 5))}, false))});
    const auto nothing = encode::encode(hidden, "png", {{"useArtboards", false}});
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error(), bad("document.export", "nothing to export: the document has no visible art"));
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fileio
