#include "interp/interpreter.hpp"

#include <gtest/gtest.h>

#include "pdf_builder.hpp"
#include "tarnolite/pdf/pages.hpp"

namespace tarnolite_pdf::interp {
namespace {

using test::bytes;
using test::one_page;
using test::pdf;
using test::stream;

std::string fmt_num(double v) {
    if (std::fabs(v - std::round(v)) < 1e-9) return fmt::format("{}", static_cast<long long>(std::llround(v)));
    return fmt::format("{:.3g}", v);
}

std::string box_of(const BezPath& path, const Affine& m) {
    BezPath p = path;
    tarnolite_geom::transform(p, m);
    const Rect r = tarnolite_geom::bounding_box(p);
    return fmt::format("[{} {} {} {}]", fmt_num(r.x0), fmt_num(r.y0), fmt_num(r.x1), fmt_num(r.y1));
}

std::string paint_text(const Paint& paint) {
    if (const auto* c = std::get_if<ColorPaint>(&paint)) {
        std::string out = "colour";
        for (float v : c->components) out += " " + fmt_num(v);
        if (c->alpha != 1.0f) out += " alpha " + fmt_num(c->alpha);
        return out;
    }
    if (std::holds_alternative<ShadingPaint>(paint)) return "shading";
    return "tiling";
}

// Writes every call as a line of text; soft-mask and blend calls only when
// they change, so that the lines show the painting.
class Recorder final : public Device {
public:
    std::vector<std::string> log;
    bool run_type3 = true;

    void draw_path(const BezPath& path, const Affine& transform, const Paint& paint, const DrawMode& mode) override {
        const char* kind = mode.kind == DrawMode::Kind::Stroke ? "stroke" : "fill";
        std::string extra;
        if (mode.kind == DrawMode::Kind::Stroke) extra = " width " + fmt_num(mode.stroke.width);
        if (mode.kind == DrawMode::Kind::Fill && mode.rule == FillRule::EvenOdd) extra = " even-odd";
        log.push_back(fmt::format("{} {} {}{}", kind, box_of(path, transform), paint_text(paint), extra));
    }
    void push_clip(const BezPath& path, FillRule) override { log.push_back("clip " + box_of(path, Affine::identity())); }
    void pop_clip() override { log.push_back("pop clip"); }
    void draw_glyph(const Glyph& glyph, const Affine&, const Affine& glyph_transform, const Paint& paint,
                    const DrawMode& mode) override {
        const char* kind = mode.kind == DrawMode::Kind::Stroke      ? "stroke"
                           : mode.kind == DrawMode::Kind::Invisible ? "invisible"
                                                                    : "fill";
        log.push_back(fmt::format("glyph {} at {} {} {}", kind, fmt_num(glyph_transform.e), fmt_num(glyph_transform.f),
                                  paint_text(paint)));
        if (const auto* t3 = std::get_if<Type3Glyph>(&glyph); t3 && run_type3) {
            run_type3 = false;
            t3->run(*this);
            run_type3 = true;
        }
    }
    void draw_image(const ImageDraw& image, const Affine& transform) override {
        const auto& src = *image.image;
        log.push_back(fmt::format("image {}x{} {} bytes at {} {} {} {}", src.width, src.height, src.inline_data.size(),
                                  fmt_num(transform.a), fmt_num(transform.d), fmt_num(transform.e), fmt_num(transform.f)));
    }
    void set_soft_mask(const std::shared_ptr<const SoftMask>& mask) override {
        if (mask != m_mask) log.push_back(mask ? "soft mask" : "no soft mask");
        m_mask = mask;
    }
    void push_group(float opacity, const std::shared_ptr<const SoftMask>& mask, BlendMode blend) override {
        log.push_back(fmt::format("group {} {}{}", fmt_num(opacity), blend.name(), mask ? " masked" : ""));
    }
    void pop_group() override { log.push_back("pop group"); }
    void set_blend(BlendMode blend) override {
        if (blend != m_blend) log.push_back(fmt::format("blend {}", blend.name()));
        m_blend = blend;
    }
    void begin_marked(std::string_view tag) override { log.push_back(fmt::format("begin {}", tag)); }
    void end_marked() override { log.push_back("end"); }

private:
    std::shared_ptr<const SoftMask> m_mask;
    BlendMode m_blend = BlendMode::Normal;
};

// Runs page 1 of the file with user space as document space.
std::vector<std::string> run(const std::string& file, Settings settings = {}) {
    const auto opened = pages::open(bytes(file), std::nullopt);
    EXPECT_TRUE(opened);
    if (!opened) return {};
    Cache cache;
    settings.qpdf = (*opened)->qpdf.get();
    Interpreter interp(cache, std::move(settings), Affine::identity(), Rect{0, 0, 200, 100});
    Recorder rec;
    interp.run_page((*opened)->pages.at(0), rec);
    return rec.log;
}

using Lines = std::vector<std::string>;

TEST(Interpreter, PathsPaintsAndState) {
    struct Row {
        std::string name;
        std::string content;
        Lines expect;
    };
    const std::vector<Row> rows = {
        {"fill and stroke colours", "1 0 0 rg 10 10 50 20 re f 0 0 1 RG 2 w 0 0 m 100 50 l S",
         {"fill [10 10 60 30] colour 1 0 0", "stroke [0 0 100 50] colour 0 0 1 width 2"}},
        {"fill then stroke, even-odd, closed", "0.5 g 0 1 0 0 K 0 0 m 10 0 l 10 10 l b*",
         {"fill [0 0 10 10] colour 0.5 even-odd", "stroke [0 0 10 10] colour 0 1 0 0 width 1"}},
        {"cm applies to later paths; q and Q restore it",
         "q 2 0 0 2 10 10 cm 0 0 5 5 re f Q 0 0 5 5 re f",
         {"fill [10 10 20 20] colour 0", "fill [0 0 5 5] colour 0"}},
        {"a clip opens after its path and closes with its state",
         "q 0 0 50 50 re W n 1 g 0 0 10 10 re f Q 0 0 1 1 re f",
         {"clip [0 0 50 50]", "fill [0 0 10 10] colour 1", "pop clip", "fill [0 0 1 1] colour 0"}},
        {"curves and v/y forms", "0 0 m 0 10 10 10 10 0 c 20 0 20 10 v 20 20 20 20 y f", {"fill [0 0 20 20] colour 0"}},
        {"operands that do not fit are ignored", "1 rg /X g 10 10 50 20 re f (s) w 5 5 5 re f",
         {"fill [10 10 60 30] colour 0"}},
        {"unbalanced Q and garbage do not stop the page", "Q Q ] >> 1 2 3 } 0 0 5 5 re f", {"fill [0 0 5 5] colour 0"}},
        {"unclosed q ends with its clip popped", "q 0 0 5 5 re W n", {"clip [0 0 5 5]", "pop clip"}},
        {"unclosed spans are closed", "/A BMC /B BMC EMC", {"begin A", "begin B", "end", "end"}},
        {"sh paints the page under the clip", "q 0 0 5 5 re W n /Sh1 sh Q",
         {"clip [0 0 5 5]", "fill [0 0 200 100] shading", "pop clip"}},
    };
    const std::string shading =
        "/Shading << /Sh1 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function << /FunctionType 2 "
        "/Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >> >> >>";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(run(one_page(row.content, shading)), row.expect);
    }
}

TEST(Interpreter, ExtGStateOpacityBlendAndPatterns) {
    const std::string resources =
        "/ExtGState << /A << /ca 0.5 /CA 0.25 /BM /Multiply /LW 3 >> >> "
        "/Pattern << /P1 << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> >> >>";
    EXPECT_EQ(run(one_page("/A gs 0 0 5 5 re B /Pattern cs /P1 scn 0 0 5 5 re f", resources)),
              (Lines{"blend Multiply", "fill [0 0 5 5] colour 0 alpha 0.5", "stroke [0 0 5 5] colour 0 alpha 0.25 width 3",
                     "fill [0 0 5 5] shading"}));
}

TEST(Interpreter, FormsGroupsAndImages) {
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << /XObject << /G 5 0 R "
        "/F 6 0 R /Im 7 0 R /Self 8 0 R /NoBox 9 0 R >> /ExtGState << /H << /ca 0.5 >> >> >> >>",
        stream("", "/H gs 0 0 1 rg /G Do /F Do /NoBox Do q 20 0 0 10 5 5 cm /Im Do Q /Self Do "
                   "BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\x02 EI 1 0 0 rg 0 0 1 1 re f"),
        stream("/Type /XObject /Subtype /Form /BBox [0 0 50 50] /Group << /S /Transparency >>", "0 0 10 10 re f"),
        stream("/Type /XObject /Subtype /Form /BBox [0 0 40 40] /Matrix [1 0 0 1 100 0]", "0 0 10 10 re f"),
        stream("/Type /XObject /Subtype /Image /Width 4 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray",
               std::string(8, '\x80')),
        stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /Self 8 0 R >> >>",
               "/Self Do 0 0 1 1 re f"),
        stream("/Type /XObject /Subtype /Form", "0 0 10 10 re f"),
    };
    const Lines log = run(pdf(objects));
    const Lines head = {
        // A group form's content keeps the state but its opacity, which
        // the group carries.
        "group 0.5 Normal", "clip [0 0 50 50]", "fill [0 0 10 10] colour 0 0 1", "pop clip", "pop group",
        // A form without a group keeps the state's opacity too.
        "clip [100 0 140 40]", "fill [100 0 110 10] colour 0 0 1 alpha 0.5", "pop clip",
        // The image's pixel grid maps onto the unit square, row 0 at the top.
        "group 0.5 Normal", "image 4x2 0 bytes at 5 -5 5 15", "pop group"};
    ASSERT_GE(log.size(), head.size());
    EXPECT_EQ(Lines(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    // The self-drawing form stops at the depth limit: 50 clips, 50 fills.
    std::size_t fills = 0, clips = 0;
    for (const auto& line : log) {
        fills += line == "fill [0 0 1 1] colour 0 0 1 alpha 0.5";
        clips += line == "clip [0 0 10 10]";
    }
    EXPECT_EQ(clips, static_cast<std::size_t>(MAX_FORM_DEPTH));
    EXPECT_EQ(fills, static_cast<std::size_t>(MAX_FORM_DEPTH));
    const Lines tail = {"group 0.5 Normal", "image 2x1 2 bytes at 0.5 -1 0 1", "pop group",
                        "fill [0 0 1 1] colour 1 0 0 alpha 0.5"};
    EXPECT_EQ(Lines(log.end() - static_cast<std::ptrdiff_t>(tail.size()), log.end()), tail);
}

TEST(Interpreter, Type3TextAndRenderModes) {
    const std::string font =
        "/Font << /T3 << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
        "/FirstChar 65 /LastChar 65 /Widths [1000] /Encoding << /Differences [65 /sq] >> "
        "/CharProcs << /sq 5 0 R >> >> >>";
    auto file = [&](const std::string& content) {
        return one_page(content, font, "/MediaBox [0 0 200 100]", {stream("", "1000 0 d0 0 0 1000 1000 re f")});
    };
    struct Row {
        std::string name;
        std::string content;
        Lines expect;
    };
    const std::vector<Row> rows = {
        {"fill: the procedure runs in the glyph's space", "BT /T3 10 Tf 20 30 Td (A) Tj ET",
         {"glyph fill at 20 30 colour 0", "fill [20 30 30 40] colour 0"}},
        {"advance with character spacing and scaling", "BT /T3 10 Tf 50 Tz 2 Tc (AA) Tj ET",
         {"glyph fill at 0 0 colour 0", "fill [0 0 5 10] colour 0", "glyph fill at 6 0 colour 0",
          "fill [6 0 11 10] colour 0"}},
        {"TJ adjustments move back", "BT /T3 10 Tf [(A) -500 (A)] TJ ET",
         {"glyph fill at 0 0 colour 0", "fill [0 0 10 10] colour 0", "glyph fill at 15 0 colour 0",
          "fill [15 0 25 10] colour 0"}},
        {"invisible text is one call", "BT 3 Tr /T3 10 Tf (A) Tj ET",
         {"glyph invisible at 0 0 colour 0 alpha 0", "fill [0 0 10 10] colour 0"}},
        {"mode 7 draws nothing", "BT 7 Tr /T3 10 Tf (A) Tj ET", {}},
        {"an unknown font draws nothing", "BT /Nope 10 Tf (A) Tj ET", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(run(file(row.content)), row.expect);
    }
}

TEST(Interpreter, HiddenOptionalContentKeepsItsMarks) {
    const std::string resources = "/Properties << /Off 5 0 R /On 6 0 R >>";
    const std::string file = one_page(
        "/OC /Off BDC 0 0 5 5 re f /Span BMC 0 0 6 6 re f EMC EMC /OC /On BDC 0 0 7 7 re f EMC EMC", resources,
        "/MediaBox [0 0 200 100]", {"<< /Type /OCG /Name (off) >>", "<< /Type /OCG /Name (on) >>"});
    const import_scan::IdSet off = {{5, 0}};
    Settings settings;
    settings.hidden = &off;
    EXPECT_EQ(run(file, settings),
              (Lines{"begin OC", "begin Span", "end", "end", "begin OC", "fill [0 0 7 7] colour 0", "end"}));
}

TEST(Interpreter, DeepStateNestingIsBounded) {
    std::string content;
    for (int i = 0; i < 5000; ++i) content += "q 1 0 0 1 1 0 cm ";
    content += "0 0 1 1 re f";
    for (int i = 0; i < 5000; ++i) content += " Q";
    content += " 0 0 1 1 re f";
    const Lines log = run(one_page(content));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "fill [5000 0 5001 1] colour 0");
    EXPECT_EQ(log[1], "fill [0 0 1 1] colour 0");
}

}  // namespace
}  // namespace tarnolite_pdf::interp
