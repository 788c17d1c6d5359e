#include <gtest/gtest.h>

#include "interp/cache.hpp"
#include "interp/color_space.hpp"
#include "interp/function.hpp"
#include "interp/glyph_names.hpp"
#include "interp/shading.hpp"

namespace tarnolite_pdf::interp {
namespace {

// Objects for the tests live in one empty document (streams need an owner).
class Objects {
public:
    Objects() { m_qpdf.emptyPDF(); }
    Obj parse(const std::string& text) { return Obj::parse(text); }
    Obj stream(const std::string& dict, const std::string& data) {
        Obj s = Obj::newStream(&m_qpdf, data);
        Obj d = Obj::parse(dict);
        for (const auto& key : d.getKeys()) s.getDict().replaceKey(key, d.getKey(key));
        return s;
    }

private:
    QPDF m_qpdf;
};

std::vector<float> eval(const FunctionPtr& f, std::vector<float> in) {
    std::vector<float> out;
    EXPECT_TRUE(f->eval(in, out));
    return out;
}

void expect_near(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << i;
}

TEST(Functions, EveryTypeEvaluates) {
    Objects o;
    const std::string red_to_green = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >>";
    const std::string dark_to_light = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 2 >>";
    struct Row {
        std::string name;
        Obj function;
        float x;
        std::vector<float> expect;
    };
    const std::vector<Row> rows = {
        {"exponential", o.parse(red_to_green), 0.25f, {0.75f, 0.25f, 0}},
        {"exponential, N 2", o.parse(dark_to_light), 0.5f, {0.25f, 0.25f, 0.25f}},
        {"exponential, input clipped to the domain", o.parse(red_to_green), 7.0f, {0, 1, 0}},
        {"stitching, first part", o.parse("<< /FunctionType 3 /Domain [0 1] /Functions [" + red_to_green + " " +
                                          dark_to_light + "] /Bounds [0.5] /Encode [0 1 0 1] >>"),
         0.25f, {0.5f, 0.5f, 0}},
        {"stitching, second part reversed", o.parse("<< /FunctionType 3 /Domain [0 1] /Functions [" + red_to_green +
                                                    " " + dark_to_light + "] /Bounds [0.5] /Encode [0 1 1 0] >>"),
         1.0f, {0, 0, 0}},
        {"sampled, linear between two samples",
         o.stream("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>", std::string("\x00\xFF", 2)),
         0.5f,
         {0.5f}},
        {"calculator", o.stream("<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ 2 mul 1 exch sub }"), 0.25f,
         {0.5f}},
        {"calculator, ifelse", o.stream("<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1] >>",
                                        "{ dup 0.5 gt { pop 1 0 } { pop 0 1 } ifelse }"),
         0.7f, {1, 0}},
        {"calculator, range clips", o.stream("<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ 10 add }"),
         0.5f, {1}},
        {"an array of one-output functions",
         o.parse("[<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 "
                 "[0] /N 1 >>]"),
         0.25f, {0.25f, 0.75f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FunctionPtr f = parse_function(row.function);
        ASSERT_TRUE(f);
        expect_near(eval(f, {row.x}), row.expect);
    }
}

TEST(Functions, HostileOrBrokenOnesAreRefused) {
    Objects o;
    std::string deep = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
    for (int i = 0; i < 40; ++i) deep = "<< /FunctionType 3 /Domain [0 1] /Functions [" + deep + "] /Bounds [] /Encode [0 1] >>";
    const std::vector<std::pair<std::string, Obj>> unusable = {
        {"no domain", o.parse("<< /FunctionType 2 /C0 [0] /C1 [1] /N 1 >>")},
        {"unknown type", o.parse("<< /FunctionType 9 /Domain [0 1] >>")},
        {"unbalanced program", o.stream("<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ 1 add ")},
        {"sampled table larger than its data allows",
         o.stream("<< /FunctionType 0 /Domain [0 1 0 1 0 1 0 1] /Range [0 1] /Size [65536 65536 65536 65536] /BitsPerSample 8 >>", "")},
        {"stitching nested past the depth limit", o.parse(deep)},
    };
    for (const auto& [name, obj] : unusable) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(parse_function(obj));
    }
    // A calculator that grows its stack without end fails its evaluation
    // instead of growing memory.
    std::string pushes = "{";
    for (int i = 0; i < 300; ++i) pushes += " dup";
    pushes += " }";
    const FunctionPtr grow = parse_function(o.stream("<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", pushes));
    ASSERT_TRUE(grow);
    std::vector<float> out;
    const float x[1] = {0.5f};
    EXPECT_FALSE(grow->eval(x, out));
}

TEST(ColorSpaces, FamiliesComponentsAndRgb) {
    Objects o;
    Cache cache;
    const Obj resources = o.parse("<< /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <FF000000FF00>] >> >>");
    struct Row {
        std::string text;
        Family family;
        int n;
        std::vector<float> color;
        tarnolite_color::Rgb rgb;
    };
    const std::vector<Row> rows = {
        {"/DeviceGray", Family::DeviceGray, 1, {0.5f}, {0.5f, 0.5f, 0.5f}},
        {"/DeviceCMYK", Family::DeviceCMYK, 4, {0, 1, 1, 0}, {1, 0, 0}},
        {"[/CalRGB << /WhitePoint [0.95 1 1.09] >>]", Family::DeviceRGB, 3, {0, 0, 1}, {0, 0, 1}},
        {"/CS0", Family::Indexed, 1, {1}, {0, 1, 0}},
        {"[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0 0 1] /N 1 >>]",
         Family::Separation, 1, {1}, {0, 0, 0}},
        {"[/DeviceN [/A /B] /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 0 0] /N 1 >>]",
         Family::DeviceN, 2, {1, 0}, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const ColorSpacePtr cs = parse_color_space(o.parse(row.text), resources, cache);
        ASSERT_TRUE(cs);
        EXPECT_EQ(cs->family, row.family);
        EXPECT_EQ(cs->n, row.n);
        const auto rgb = cs->to_rgb(row.color);
        EXPECT_NEAR(rgb.r, row.rgb.r, 0.01f);
        EXPECT_NEAR(rgb.g, row.rgb.g, 0.01f);
        EXPECT_NEAR(rgb.b, row.rgb.b, 0.01f);
    }
    const ColorSpacePtr spot = parse_color_space(
        o.parse("[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0 0 1] /N 1 >>]"),
        resources, cache);
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->names, std::vector<std::string>{"Spot"});
    EXPECT_TRUE(spot->tint_key);
    for (const char* bad : {"/Nowhere", "[/Indexed /DeviceRGB]", "[/Separation /Spot]", "42"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parse_color_space(o.parse(bad), resources, cache));
    }
}

TEST(Shadings, AxialAndTriangleMesh) {
    Objects o;
    Cache cache;
    const ShadingPtr axial = parse_shading(
        o.parse("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Extend [true false] /Function << "
                "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"),
        Obj::newNull(), cache);
    ASSERT_TRUE(axial);
    EXPECT_EQ(axial->type, 2);
    EXPECT_EQ(axial->coords[2], 100.0f);
    EXPECT_TRUE(axial->extend_start);
    EXPECT_FALSE(axial->extend_end);
    std::vector<float> c;
    const float mid[1] = {0.5f};
    ASSERT_TRUE(axial->components(mid, c));
    expect_near(c, {0.5f, 0, 0.5f});

    // One free triangle: flag, x, y, r, g, b a vertex, one byte each.
    const std::string data("\x00\x00\x00\xFF\x00\x00"
                           "\x00\xFF\x00\x00\xFF\x00"
                           "\x00\x00\xFF\x00\x00\xFF",
                           18);
    const ShadingPtr mesh = parse_shading(
        o.stream("<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
                 "/Decode [0 255 0 255 0 1 0 1 0 1] >>",
                 data),
        Obj::newNull(), cache);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->triangles.size(), 1u);
    EXPECT_EQ(mesh->triangles[0].v[1].p.x, 255.0);
    expect_near(mesh->triangles[0].v[2].values, {0, 0, 1});
    EXPECT_FALSE(mesh->too_many);
}

TEST(GlyphNames, TextOfNames) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> rows = {
        {"A", "A"},           {"eacute", "\xC3\xA9"}, {"uni00410042", "AB"}, {"u1F600", "\xF0\x9F\x98\x80"},
        {"f_i", "fi"},        {"a.sc", "a"},          {"g123", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [name, text] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(glyph_name_text(name), text);
    }
}

}  // namespace
}  // namespace tarnolite_pdf::interp
