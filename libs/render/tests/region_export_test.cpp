// The region export and the PSD layer builder against a stand-in renderer
// that paints the visual bounds of every visible leaf object in a colour of
// its id, so that routes, placements and records can be checked exactly.
#include <gtest/gtest.h>

#include "encode_test_support.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/render/encode/psd_layers.hpp"
#include "tarnolite/render/encode/region_export.hpp"

namespace tarnolite_render::encode {
namespace {

using namespace tarnolite_render::encode::testing;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;

NodePtr share(Node n) { return std::make_shared<Node>(std::move(n)); }

Node rect_path(std::uint64_t id, double x0, double y0, double x1, double y1) {
    return Node::path(NodeId{id}, tarnolite_geom::shapes::rectangle({x0, y0, x1, y1}), {});
}

Node layer(std::uint64_t id, const std::string& name, std::vector<NodePtr> children) {
    Node n = Node::layer(NodeId{id}, name, tarnolite_doc::node::LayerColor::preset(0));
    n.kind.get_if<NodeKind::Layer>()->children = std::move(children);
    return n;
}

quantize::Rgb8 colour_of(std::uint64_t id) {
    return {static_cast<std::uint8_t>(id * 40), 100, static_cast<std::uint8_t>(255 - id)};
}

struct FakeRenderer {
    std::vector<RegionRender> jobs;

    void paint(const Node& node, const RegionRender& job, Bytes& px) const {
        if (!node.visible) return;
        if (const auto* children = node.kind.children()) {
            if (const auto* l = node.kind.get_if<NodeKind::Layer>(); l != nullptr && l->template_) return;
            for (const auto& c : *children) paint(*c, job, px);
            return;
        }
        const auto b = node.visual_bounds();
        if (!b) return;
        const auto& t = job.transform;
        const auto x0 = static_cast<long>(std::floor(t.a * b->x0 + t.e + 0.5));
        const auto x1 = static_cast<long>(std::floor(t.a * b->x1 + t.e + 0.5));
        const auto y0 = static_cast<long>(std::floor(t.d * b->y0 + t.f + 0.5));
        const auto y1 = static_cast<long>(std::floor(t.d * b->y1 + t.f + 0.5));
        const quantize::Rgb8 c = colour_of(node.id.value);
        for (long y = std::max(0L, y0); y < std::min<long>(job.height, y1); ++y)
            for (long x = std::max(0L, x0); x < std::min<long>(job.width, x1); ++x) {
                std::uint8_t* p = px.data() + (std::size_t(y) * job.width + std::size_t(x)) * 4;
                if (job.inks) {
                    p[0] = static_cast<std::uint8_t>(node.id.value * 10);
                    p[1] = 50;
                    p[2] = 0;
                    p[3] = 5;
                } else {
                    p[0] = c[0];
                    p[1] = c[1];
                    p[2] = c[2];
                    p[3] = 255;
                }
            }
    }

    RegionRenderer renderer() {
        return [this](const Document& doc, const RegionRender& job) {
            jobs.push_back(job);
            Bytes px(std::size_t{job.width} * job.height * 4, 0);
            if (job.background && !job.inks)
                for (std::size_t i = 0; i < px.size(); i += 4) {
                    px[i] = (*job.background)[0];
                    px[i + 1] = (*job.background)[1];
                    px[i + 2] = (*job.background)[2];
                    px[i + 3] = 255;
                }
            for (const auto& l : doc.layers) paint(*l, job, px);
            return Rendered{px, job.width, job.height};
        };
    }
};

Document two_layers() {
    Document doc;
    doc.layers = {share(layer(1, "Bottom", {share(rect_path(2, 10, 10, 20, 30))})),
                  share(layer(3, "Top", {share(rect_path(4, 15, 0, 25, 5)), share(rect_path(5, 0, 20, 5, 25))}))};
    doc.next_id = NodeId{100};
    return doc;
}

TEST(RegionExport, PixelSizeAndPlacement) {
    EXPECT_EQ(region_pixels({0, 0, 0.3, 10}, 72.0), (std::pair<std::uint32_t, std::uint32_t>{1, 10}));
    EXPECT_EQ(region_pixels({0, 0, 10.25, 10}, 144.0), (std::pair<std::uint32_t, std::uint32_t>{21, 20}));
    EXPECT_EQ(region_pixels({0, 0, std::nan(""), 1e12}, 72.0), (std::pair<std::uint32_t, std::uint32_t>{1, 0xFFFFFFFFu}));

    FakeRenderer fake;
    RasterExportOptions o;
    o.ppi = 144.0;
    const auto file = export_region(fake.renderer(), two_layers(), {10, 10, 20, 30}, RasterFileFormat::Png, o);
    ASSERT_TRUE(file.has_value()) << file.error().message();
    ASSERT_EQ(fake.jobs.size(), 1u);
    const RegionRender& job = fake.jobs[0];
    EXPECT_EQ(job.width, 20u);
    EXPECT_EQ(job.height, 40u);
    EXPECT_EQ(job.transform, (tarnolite_geom::Affine{2, 0, 0, 2, -20, -20}));
    EXPECT_FALSE(job.background.has_value());
    EXPECT_FALSE(job.inks);
    EXPECT_EQ(job.anti_alias, AntiAlias::Art);
}

TEST(RegionExport, RoutesAndBackgrounds) {
    struct Case {
        const char* name;
        RasterFileFormat format;
        jpeg::ColorModel model;
        std::optional<quantize::Rgb8> background;
        std::optional<quantize::Rgb8> rendered_on;
        bool inks;
        std::string magic;
    };
    const quantize::Rgb8 red{255, 0, 0}, white{255, 255, 255};
    const Case cases[] = {
        {"png keeps transparency", RasterFileFormat::Png, jpeg::ColorModel::Rgb, std::nullopt, std::nullopt, false, "\x89PNG"},
        {"png on a colour", RasterFileFormat::Png, jpeg::ColorModel::Rgb, red, red, false, "\x89PNG"},
        {"jpeg on white", RasterFileFormat::Jpeg, jpeg::ColorModel::Rgb, std::nullopt, white, false, "\xFF\xD8"},
        {"cmyk jpeg on white", RasterFileFormat::Jpeg, jpeg::ColorModel::Cmyk, std::nullopt, white, true, "\xFF\xD8"},
        {"cmyk tiff on transparency", RasterFileFormat::Tiff, jpeg::ColorModel::Cmyk, std::nullopt, std::nullopt, true, "II*"},
        {"cmyk tiff on a colour", RasterFileFormat::Tiff, jpeg::ColorModel::Cmyk, red, red, true, "II*"},
        {"gray tiff", RasterFileFormat::Tiff, jpeg::ColorModel::Gray, std::nullopt, std::nullopt, false, "II*"},
        {"gif", RasterFileFormat::Gif, jpeg::ColorModel::Rgb, std::nullopt, std::nullopt, false, "GIF89a"},
        {"webp", RasterFileFormat::WebP, jpeg::ColorModel::Rgb, red, red, false, "RIFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRenderer fake;
        RasterExportOptions o;
        o.background = c.background;
        o.anti_alias = AntiAlias::Type;
        o.jpeg.color_model = c.model;
        o.tiff.color_model = c.model;
        const auto file = export_region(fake.renderer(), two_layers(), {0, 0, 30, 30}, c.format, o);
        ASSERT_TRUE(file.has_value()) << file.error().message();
        EXPECT_EQ(std::string(file->begin(), file->begin() + static_cast<std::ptrdiff_t>(c.magic.size())), c.magic);
        ASSERT_EQ(fake.jobs.size(), 1u);
        EXPECT_EQ(fake.jobs[0].background, c.rendered_on);
        EXPECT_EQ(fake.jobs[0].inks, c.inks);
        EXPECT_EQ(fake.jobs[0].anti_alias, AntiAlias::Type);
    }
}

TEST(RegionExport, FormatLimitsComeBeforeRendering) {
    FakeRenderer fake;
    RasterExportOptions o;
    const auto webp = export_region(fake.renderer(), two_layers(), {0, 0, 20000, 10}, RasterFileFormat::WebP, o);
    EXPECT_EQ(webp.error().message(),
              "WebP encoding failed: 20000 × 10 pixels is outside the encoder's limit of 1 to 16383 pixels a side");
    o.ppi = 216.0;
    EXPECT_TRUE(export_region(fake.renderer(), two_layers(), {0, 0, 10000, 1}, RasterFileFormat::Psd, o).has_value());
    fake.jobs.clear();
    o.ppi = 217.0;
    const auto psd = export_region(fake.renderer(), two_layers(), {0, 0, 10000, 1}, RasterFileFormat::Psd, o);
    EXPECT_EQ(psd.error().message(), "30139 × 3 pixels is too large for PSD (at most 30000 pixels a side): lower the resolution");
    EXPECT_TRUE(fake.jobs.empty());
}

// ---- PSD files of a region, read back by the fields the tests need

struct PsdLayer {
    std::string name;
    std::int32_t top, left, bottom, right;
    std::string blend;
    std::uint32_t opacity, flags;
};

struct PsdSummary {
    std::uint32_t channels = 0;
    int count = 0;
    std::vector<PsdLayer> layers;
};

PsdSummary summarise(std::span<const std::uint8_t> f) {
    PsdSummary s;
    s.channels = be16(f, 12);
    std::size_t at = 26;
    at += 4 + be32(f, at);  // colour mode data
    at += 4 + be32(f, at);  // resources
    const std::uint32_t section = be32(f, at);
    at += 4;
    if (section == 0) return s;
    at += 4;
    s.count = static_cast<std::int16_t>(be16(f, at));
    at += 2;
    for (int i = 0; i < std::abs(s.count); ++i) {
        PsdLayer l;
        l.top = static_cast<std::int32_t>(be32(f, at));
        l.left = static_cast<std::int32_t>(be32(f, at + 4));
        l.bottom = static_cast<std::int32_t>(be32(f, at + 8));
        l.right = static_cast<std::int32_t>(be32(f, at + 12));
        const std::uint32_t channels = be16(f, at + 16);
        at += 18 + 6 * channels;
        l.blend = std::string(f.begin() + at + 4, f.begin() + at + 8);
        l.opacity = f[at + 8];
        l.flags = f[at + 10];
        const std::uint32_t extra = be32(f, at + 12);
        const std::size_t name_at = at + 16 + 8;
        l.name = std::string(f.begin() + name_at + 1, f.begin() + name_at + 1 + f[name_at]);
        at += 16 + extra;
        s.layers.push_back(l);
    }
    return s;
}

TEST(PsdRegionExport, FlatAndLayered) {
    FakeRenderer fake;
    RasterExportOptions o;
    o.psd.layers = false;
    o.psd.embed_icc = false;
    // Flat without a background: rendered on white, no records, no alpha.
    auto file = export_region(fake.renderer(), two_layers(), {0, 0, 30, 30}, RasterFileFormat::Psd, o);
    ASSERT_TRUE(file.has_value()) << file.error().message();
    ASSERT_EQ(fake.jobs.size(), 1u);
    EXPECT_EQ(fake.jobs[0].background, (std::optional<quantize::Rgb8>{{255, 255, 255}}));
    PsdSummary s = summarise(*file);
    EXPECT_EQ(s.channels, 3u);
    EXPECT_EQ(s.count, 0);

    // Layered on transparency: one record a layer, bottom first, each cut to
    // its visible pixels; the merged image keeps its alpha (count negative).
    fake.jobs.clear();
    o.psd.layers = true;
    file = export_region(fake.renderer(), two_layers(), {0, 0, 30, 30}, RasterFileFormat::Psd, o);
    ASSERT_TRUE(file.has_value()) << file.error().message();
    s = summarise(*file);
    EXPECT_EQ(s.channels, 4u);
    EXPECT_EQ(s.count, -2);
    ASSERT_EQ(s.layers.size(), 2u);
    EXPECT_EQ(s.layers[0].name, "Bottom");
    EXPECT_EQ((std::vector<std::int32_t>{s.layers[0].top, s.layers[0].left, s.layers[0].bottom, s.layers[0].right}),
              (std::vector<std::int32_t>{10, 10, 30, 20}));
    EXPECT_EQ(s.layers[1].name, "Top");
    EXPECT_EQ((std::vector<std::int32_t>{s.layers[1].top, s.layers[1].left, s.layers[1].bottom, s.layers[1].right}),
              (std::vector<std::int32_t>{0, 0, 25, 25}));
    EXPECT_EQ(s.layers[1].blend, "norm");
    // The merged image, then one render a layer, on transparency, each of
    // its drawn bounds widened by a pixel.
    ASSERT_EQ(fake.jobs.size(), 3u);
    EXPECT_FALSE(fake.jobs[1].background.has_value());
    EXPECT_EQ(fake.jobs[1].width, 12u);
    EXPECT_EQ(fake.jobs[1].height, 21u);
    EXPECT_EQ(fake.jobs[1].transform, (tarnolite_geom::Affine{1, 0, 0, 1, -9, -9}));

    // With a background colour the first record is "Background", the whole canvas.
    o.background = quantize::Rgb8{0, 0, 255};
    file = export_region(fake.renderer(), two_layers(), {0, 0, 30, 30}, RasterFileFormat::Psd, o);
    s = summarise(*file);
    EXPECT_EQ(s.count, 3);  // opaque merged image: no alpha channel
    ASSERT_EQ(s.layers.size(), 3u);
    EXPECT_EQ(s.layers[0].name, "Background");
    EXPECT_EQ((std::vector<std::int32_t>{s.layers[0].top, s.layers[0].left, s.layers[0].bottom, s.layers[0].right}),
              (std::vector<std::int32_t>{0, 0, 30, 30}));
}

TEST(PsdRegionExport, HiddenEmptyAndTemplateLayers) {
    Document doc = two_layers();
    Node hidden = layer(6, "Hidden", {share(rect_path(7, 1, 1, 3, 3))});
    hidden.visible = false;
    hidden.opacity = 0.5f;
    hidden.blend = tarnolite_color::blend::BlendMode::Screen;
    Node empty = layer(8, "Empty", {});
    empty.opacity = 0.25f;
    doc.layers.push_back(share(hidden));
    doc.layers.push_back(share(empty));

    FakeRenderer fake;
    RasterExportOptions o;
    o.psd.embed_icc = false;
    PsdSummary s = summarise(*export_region(fake.renderer(), doc, {0, 0, 30, 30}, RasterFileFormat::Psd, o));
    ASSERT_EQ(s.layers.size(), 3u);
    const PsdLayer& e = s.layers[2];
    EXPECT_EQ(e.name, "Empty");
    EXPECT_EQ((std::vector<std::int32_t>{e.top, e.left, e.bottom, e.right}), (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(e.opacity, 64u);

    o.psd.hidden_layers = true;
    s = summarise(*export_region(fake.renderer(), doc, {0, 0, 30, 30}, RasterFileFormat::Psd, o));
    ASSERT_EQ(s.layers.size(), 4u);
    EXPECT_EQ(s.layers[2].name, "Hidden");
    EXPECT_EQ(s.layers[2].flags, 8u + 2u);
    EXPECT_EQ(s.layers[2].blend, "scrn");
    EXPECT_EQ(s.layers[2].opacity, 128u);
    EXPECT_EQ((std::vector<std::int32_t>{s.layers[2].top, s.layers[2].left, s.layers[2].bottom, s.layers[2].right}),
              (std::vector<std::int32_t>{1, 1, 3, 3}));

    // Only template layers: no records, and the merged alpha plane is dropped.
    Document templates;
    Node t = layer(1, "T", {share(rect_path(2, 0, 0, 5, 5))});
    t.kind.get_if<NodeKind::Layer>()->template_ = true;
    templates.layers = {share(t)};
    s = summarise(*export_region(fake.renderer(), templates, {0, 0, 10, 10}, RasterFileFormat::Psd, o));
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.channels, 3u);
}

TEST(PsdRegionExport, MaximumEditabilityMakesGroups) {
    FakeRenderer fake;
    RasterExportOptions o;
    o.psd.embed_icc = false;
    o.psd.max_editability = true;
    Document doc;
    Node art = layer(1, "Art", {share(rect_path(2, 0, 0, 5, 5)), share(rect_path(3, 10, 10, 12, 12))});
    Node clipping = layer(4, "Clipping", {share(rect_path(5, 0, 0, 5, 5)), share(rect_path(6, 1, 1, 2, 2))});
    clipping.kind.get_if<NodeKind::Layer>()->clip = true;
    doc.layers = {share(art), share(clipping)};
    doc.next_id = NodeId{50};
    const PsdSummary s = summarise(*export_region(fake.renderer(), doc, {0, 0, 20, 20}, RasterFileFormat::Psd, o));
    ASSERT_EQ(s.layers.size(), 5u);
    EXPECT_EQ(s.layers[0].name, "</Layer group>");
    EXPECT_EQ(s.layers[0].flags, 8u + 16u);
    EXPECT_EQ(s.layers[1].name, "<Path>");
    EXPECT_EQ((std::vector<std::int32_t>{s.layers[1].top, s.layers[1].left, s.layers[1].bottom, s.layers[1].right}),
              (std::vector<std::int32_t>{0, 0, 5, 5}));
    EXPECT_EQ((std::vector<std::int32_t>{s.layers[2].top, s.layers[2].left}), (std::vector<std::int32_t>{10, 10}));
    EXPECT_EQ(s.layers[3].name, "Art");
    EXPECT_EQ(s.layers[3].blend, "pass");
    EXPECT_EQ(s.layers[3].flags, 8u + 16u);
    EXPECT_EQ(s.layers[4].name, "Clipping");
    EXPECT_EQ(s.layers[4].flags, 8u);
}

TEST(PsdRegionExport, LayersReachingBeyondTheirBounds) {
    Node path = rect_path(1, 0, 0, 5, 5);
    EXPECT_FALSE(psd::reaches_beyond(path));
    path.appearance.effects.push_back({"dropShadow", {}, true});
    EXPECT_FALSE(psd::reaches_beyond(path));  // a path's drawn bounds include its effects
    Node marks = rect_path(2, 0, 0, 5, 5);
    marks.appearance.effects.push_back({"cropMarks", {}, true});
    EXPECT_TRUE(psd::reaches_beyond(marks));
    marks.appearance.effects.back().visible = false;
    EXPECT_FALSE(psd::reaches_beyond(marks));
    Node adjusted = rect_path(3, 0, 0, 5, 5);
    adjusted.appearance.effects.push_back({"adjust.levels", {}, true});
    EXPECT_TRUE(psd::reaches_beyond(adjusted));
    EXPECT_TRUE(psd::reaches_beyond(layer(4, "L", {share(rect_path(5, 0, 0, 1, 1)), share(adjusted)})));
    Node painted = layer(6, "Painted", {});
    painted.appearance = tarnolite_doc::appearance::Appearance::default_art();
    EXPECT_TRUE(psd::reaches_beyond(painted));
    Node pathfinder = layer(7, "P", {});
    pathfinder.appearance.effects.push_back({"pathfinder.add", {}, true});
    EXPECT_FALSE(psd::reaches_beyond(pathfinder));

    // A part that reaches beyond is rendered over the whole canvas.
    FakeRenderer fake;
    Document doc;
    doc.layers = {share(layer(8, "Marked", {share(marks)}))};
    psd::Parts parts(fake.renderer(), doc, AntiAlias::Art, psd::PsdOptions{}, 0, 0, 1.0, 40, 30);
    marks.appearance.effects.back().visible = true;
    parts.add(layer(8, "Marked", {share(marks)}));
    ASSERT_EQ(fake.jobs.size(), 1u);
    EXPECT_EQ(fake.jobs[0].width, 40u);
    EXPECT_EQ(fake.jobs[0].height, 30u);
    ASSERT_EQ(parts.records().size(), 1u);
    EXPECT_EQ(parts.records()[0].right, 5);
}

}  // namespace
}  // namespace tarnolite_render::encode
