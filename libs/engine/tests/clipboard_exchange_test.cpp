// Exchanging the clipboard with other programs through the session: the
// formats offered, text and PNG out, images, text and SVG in, and the
// refusals of each, word for word.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "cmd/clipboard/clipboard.hpp"
#include "engine_support.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/format/base64.hpp"
#include "tarnolite/render/encode/png.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;

Node stroked(Node n, double width) {
    n.appearance.items.push_back(tarnolite_doc::appearance::StrokeLayer::with(
        tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(0, 0, 0)), width));
    return n;
}

std::string png_base64(std::uint32_t w, std::uint32_t h, std::optional<double> ppi) {
    const std::vector<std::uint8_t> pixels(std::size_t{w} * h * 4, 200);
    tarnolite_render::encode::png::PngOptions options;
    options.ppi = ppi;
    return tarnolite_format::base64_encode(*tarnolite_render::encode::png::encode(pixels, w, h, options));
}

struct Exchange : ::testing::Test {
    Session s;
    void SetUp() override {
        Document doc = Document::create(300.0, 200.0);
        doc.layers = {share(layer(1, {share(stroked(rect(2, 10, 20, 110, 70), 2.0)),
                                      share(stroked(rect(3, 0, 100, 600, 110), 2.0))}))};
        doc.fix_next_id();
        s.add_document(std::move(doc), std::nullopt);
    }
    json run(std::string_view id, const json& params = json::object()) {
        auto r = s.execute(id, params);
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? "" : r.error().message());
        return r ? *r : json();
    }
    std::string failure(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        return r ? "(succeeded)" : r.error().message();
    }
};

TEST_F(Exchange, EmptyClipboardAndARectangle) {
    EXPECT_EQ(run("clipboard.flavours"), (json{{"flavours", json::array()}}));
    EXPECT_EQ(run("clipboard.exportText"), (json{{"text", nullptr}}));
    EXPECT_EQ(run("clipboard.exportPng"), (json{{"dataBase64", nullptr}}));

    s.active_doc()->selection.set(std::vector{NodeId{2}});
    run("edit.copy");
    EXPECT_EQ(run("clipboard.flavours"), (json{{"flavours", {"text/plain", "image/svg+xml", "image/png"}}}));
    s.prefs.copy_as_svg = false;
    EXPECT_EQ(run("clipboard.flavours"), (json{{"flavours", {"image/png"}}}));
    const json png = run("clipboard.exportPng", json{{"scale", 2}});
    EXPECT_EQ(png["width"], 204);
    EXPECT_EQ(png["height"], 104);
    const auto bytes = tarnolite_format::base64_decode(png["dataBase64"].get<std::string>());
    ASSERT_TRUE(bytes && bytes->size() > 8);
    EXPECT_EQ((*bytes)[1], 'P');
    EXPECT_EQ(run("clipboard.exportPng", json{{"scale", "2"}})["width"], 102);
    EXPECT_EQ(run("clipboard.exportText"), (json{{"text", nullptr}}));

    const std::string scale = "invalid parameters for `clipboard.exportPng`: scale must be a number above 0, at most 64";
    EXPECT_EQ(failure("clipboard.exportPng", json{{"scale", 0}}), scale);
    EXPECT_EQ(failure("clipboard.exportPng", json{{"scale", 65}}), scale);
    s.active_doc()->selection.set(std::vector{NodeId{3}});
    run("edit.copy");
    EXPECT_EQ(failure("clipboard.exportPng", json{{"scale", 64}}),
              "invalid parameters for `clipboard.exportPng`: the image would be 38528 × 768 pixels; raster exports are "
              "limited to 32768 pixels per side and 268 megapixels: lower the scale or resolution");
}

TEST_F(Exchange, SvgOfTheClipboardReadsBackAsTheSameObjects) {
    EXPECT_EQ(run("clipboard.exportSvg"), (json{{"svg", nullptr}}));
    s.active_doc()->selection.set(std::vector{NodeId{2}});
    run("edit.copy");
    const json out = run("clipboard.exportSvg");
    ASSERT_TRUE(out["svg"].is_string());
    const std::string svg = out["svg"].get<std::string>();
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // The markup goes back onto the clipboard as one object of the same size.
    EXPECT_EQ(run("clipboard.importSvg", json{{"svg", svg}})["count"], 1);
    ASSERT_EQ(s.clipboard.nodes.size(), 1u);
    const auto b = *s.clipboard.nodes[0].visual_bounds();
    EXPECT_NEAR(b.x1 - b.x0, 102.0, 1e-6);
    EXPECT_NEAR(b.y1 - b.y0, 52.0, 1e-6);
}

TEST_F(Exchange, ImagesComeInAtTheirResolution) {
    struct Case {
        const char* name;
        std::optional<double> ppi;
        double width, height;
    };
    const Case cases[] = {{"144 ppi", 144.0, 50, 25}, {"no resolution", std::nullopt, 100, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json r = run("clipboard.importImage", json{{"dataBase64", png_base64(100, 50, c.ppi)}, {"mime", "image/jpeg"}});
        EXPECT_EQ(r, (json{{"count", 1}, {"height", c.height}, {"pixelHeight", 50}, {"pixelWidth", 100}, {"width", c.width}}));
        // Placed on the first artboard's centre.
        const auto b = *s.clipboard.nodes[0].visual_bounds();
        EXPECT_NEAR((b.x0 + b.x1) / 2, 150.0, 1e-9);
        EXPECT_NEAR((b.y0 + b.y1) / 2, 100.0, 1e-9);
    }
    const json pasted = run("edit.pasteInPlace");
    EXPECT_EQ(pasted["ids"].size(), 1u);
    EXPECT_EQ(pasted["added"], 1);
}

TEST_F(Exchange, RefusalsLeaveTheClipboard) {
    s.active_doc()->selection.set(std::vector{NodeId{2}});
    run("edit.copy");
    struct Case {
        const char* id;
        json params;
        std::string message;
    };
    const Case cases[] = {
        {"clipboard.importImage", json{{"mime", "image/svg+xml"}, {"dataBase64", "%%"}},
         "`image/svg+xml` isn't a bitmap: use clipboard.importSvg, importPdf or importText"},
        {"clipboard.importImage", json{{"mime", "text/plain"}}, "`text/plain` isn't a bitmap: use clipboard.importSvg, importPdf or importText"},
        {"clipboard.importImage", json::object(), "give dataBase64"},
        {"clipboard.importImage", json{{"dataBase64", "!!not base64"}}, "bad base64"},
        {"clipboard.importText", json{{"text", 5}}, "give text"},
        {"clipboard.importText", json{{"text", "\n\n"}}, "the text is empty"},
        {"clipboard.importText", json{{"text", std::string(1'048'577, 'a')}}, "the text is over 1 MB"},
        {"clipboard.importSvg", json::object(), "give svg, or dataBase64 of an SVG or SVGZ file"},
        {"clipboard.importSvg", json{{"svg", "<svg xmlns='http://www.w3.org/2000/svg'/>"}}, "the SVG has no drawable objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(failure(c.id, c.params), fmt::format("invalid parameters for `{}`: {}", c.id, c.message));
        ASSERT_EQ(s.clipboard.nodes.size(), 1u);
        EXPECT_EQ(s.clipboard.nodes[0].id, NodeId{2});
    }
}

TEST_F(Exchange, TextAndSvgComeIn) {
    EXPECT_EQ(run("clipboard.importText", json{{"text", "a\r\nb\rc\n\n"}, {"center", {100, 200}}}), (json{{"count", 1}}));
    ASSERT_EQ(s.clipboard.nodes.size(), 1u);
    EXPECT_EQ(s.clipboard.nodes[0].kind.if_text()->plain_text(), "a\nb\nc");
    EXPECT_EQ(run("clipboard.exportText"), (json{{"text", "a\nb\nc"}}));
    EXPECT_EQ(run("clipboard.flavours"), (json{{"flavours", {"text/plain", "image/svg+xml", "image/png"}}}));
    const json svg = run("clipboard.importSvg", json{{"svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">
        <rect x="0" y="0" width="10" height="20" fill="red"/><circle cx="30" cy="30" r="5"/></svg>)"},
                                                     {"dataBase64", "not even decoded"},
                                                     {"center", {100, 200}}});
    EXPECT_EQ(svg["count"], 2);
    std::optional<tarnolite_geom::Rect> bounds;
    for (const auto& n : s.clipboard.nodes) tarnolite_doc::node::union_into(bounds, n.visual_bounds());
    EXPECT_NEAR((bounds->x0 + bounds->x1) / 2, 100.0, 1e-6);
    EXPECT_NEAR((bounds->y0 + bounds->y1) / 2, 200.0, 1e-6);
}

TEST(ClipboardText, LooksLikeSvg) {
    using cmd::clipboard::looks_like_svg;
    const std::pair<std::string, bool> cases[] = {
        {"\xEF\xBB\xBF  <svg/>", true},
        {"<?xml version='1.0'?>\n<svg/>", true},
        {"<?xml version='1.0'?><html/>", false},
        {"<SVG/>", false},
        {"<svg", true},
        {"<sv", false},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(looks_like_svg(text), want);
    }
}

}  // namespace
}  // namespace tarnolite_engine
