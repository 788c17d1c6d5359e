#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/cms/generic.hpp"
#include "tarnolite/color/cms/icc.hpp"
#include "tarnolite/color/cms/lab.hpp"
#include "tarnolite/color/cms/profiles.hpp"
#include "tarnolite/color/color.hpp"

namespace tarnolite_color::cms {
namespace {

std::vector<std::uint8_t> fixture(const std::string& name) {
    std::ifstream in("data/icc/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 24);
    b[at + 1] = static_cast<std::uint8_t>(v >> 16);
    b[at + 2] = static_cast<std::uint8_t>(v >> 8);
    b[at + 3] = static_cast<std::uint8_t>(v);
}

std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// The offset of a tag's data, or 0.
std::uint32_t tag_offset(const std::vector<std::uint8_t>& b, const char* sig) {
    const std::uint32_t count = get32(b, 128);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 132 + i * 12;
        if (std::memcmp(b.data() + entry, sig, 4) == 0) return get32(b, entry + 4);
    }
    return 0;
}

// A registry and an active engine as a fresh process has them.
class Fresh : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        reset_registry_for_tests();
        ASSERT_TRUE(set_active(ColorSettings{}).has_value());
    }
};

TEST(Intents, ParseAndJson) {
    const struct {
        const char* text;
        std::optional<Intent> parsed;
    } cases[] = {
        {"Relative Colorimetric", Intent::RelativeColorimetric},
        {"relative-colorimetric", Intent::RelativeColorimetric},
        {"RELATIVE", Intent::RelativeColorimetric},
        {" Absolute Colorimetric ", Intent::AbsoluteColorimetric},
        {"perceptual", Intent::Perceptual},
        {"saturation", Intent::Saturation},
        {"abs", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_intent(c.text), c.parsed);
    }
    EXPECT_EQ(intent_from_json("relativeColorimetric"), Intent::RelativeColorimetric);
    EXPECT_EQ(intent_from_json("Perceptual"), std::nullopt);
    EXPECT_EQ(intent_from_json("relative"), std::nullopt);
    EXPECT_EQ(intent_json(Intent::AbsoluteColorimetric), "absoluteColorimetric");
}

TEST_F(Fresh, BuiltInProfilesAndAlias) {
    const auto list = profiles();
    ASSERT_EQ(list.size(), 6u);
    const char* names[] = {"sRGB IEC61966-2.1", "Wide Gamut RGB (1998 primaries)", "Display P3", "ProPhoto RGB",
                           "Tarnolite Generic CMYK (SWOP-like)", "Device CMYK (uncalibrated)"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(list[i].name, names[i]);
        EXPECT_EQ(list[i].kind, i < 4 ? ProfileKind::Rgb : ProfileKind::Cmyk);
        EXPECT_TRUE(list[i].builtin);
    }
    EXPECT_EQ(profile("Adobe RGB (1998) compatible")->name, "Wide Gamut RGB (1998 primaries)");
    EXPECT_FALSE(profile("srgb iec61966-2.1").has_value());
    EXPECT_EQ(builtin_rgb_cache("ProPhoto RGB"), builtin_rgb_cache("ProPhoto RGB"));
    EXPECT_EQ(builtin_rgb_cache("Tarnolite Generic CMYK (SWOP-like)"), nullptr);
    auto wide = cmyk_space("Wide Gamut RGB (1998 primaries)");
    ASSERT_FALSE(wide.has_value());
    EXPECT_EQ(wide.error().kind, CmsError::Kind::UnknownProfile);
}

TEST_F(Fresh, RegistersDebianProfilesAndNamesThem) {
    auto srgb = register_icc(fixture("sRGB.icc"), std::string("Test sRGB"));
    ASSERT_TRUE(srgb.has_value()) << srgb.error().message();
    EXPECT_EQ(*srgb, (ProfileInfo{"Test sRGB", ProfileKind::Rgb, false}));
    ASSERT_TRUE(register_icc(fixture("mluc-de-first.icc")).has_value());
    ASSERT_TRUE(register_icc(fixture("sRGB.icc"), std::string("Test sRGB")).has_value());
    const auto list = profiles();
    ASSERT_EQ(list.size(), 8u);
    // The English entry names the profile although the German one comes first.
    EXPECT_EQ(list[6].name, "Test profile English");
    // Registering a name again moves it to the end.
    EXPECT_EQ(list[7].name, "Test sRGB");
    // A registered profile answers exactly the bytes it came from.
    auto bytes = icc_bytes("Test sRGB");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(**bytes, fixture("sRGB.icc"));
    // An RGB profile is no CMYK working space.
    auto space = cmyk_space("Test sRGB");
    ASSERT_FALSE(space.has_value());
    EXPECT_EQ(space.error().message(), "unsupported: Test sRGB is not a CMYK profile");
}

TEST_F(Fresh, RefusedProfiles) {
    std::vector<std::uint8_t> srgb = fixture("sRGB.icc");
    const std::uint32_t desc = tag_offset(srgb, "desc");
    ASSERT_NE(desc, 0u);

    std::vector<std::uint8_t> declared_long = srgb;
    put32(declared_long, 0, static_cast<std::uint32_t>(srgb.size() + 10));
    std::vector<std::uint8_t> huge = srgb;
    put32(huge, 0, 10'485'761);
    std::vector<std::uint8_t> tag_outside = srgb;
    put32(tag_outside, 132 + 4, static_cast<std::uint32_t>(srgb.size() - 4));
    std::vector<std::uint8_t> cut(srgb.begin(), srgb.begin() + 100);
    // A 6 KB profile declaring a 255-point table on three inputs.
    std::vector<std::uint8_t> big_grid = srgb;
    {
        std::vector<std::uint8_t> body(64, 0);
        std::memcpy(body.data(), "mAB ", 4);
        body[8] = 3;
        body[9] = 3;
        put32(body, 24, 32);  // lookup table right after the offsets
        body[32] = body[33] = body[34] = 255;
        body[48] = 2;
        const std::uint32_t at = static_cast<std::uint32_t>(big_grid.size());
        big_grid.insert(big_grid.end(), body.begin(), body.end());
        put32(big_grid, 0, static_cast<std::uint32_t>(big_grid.size()));
        // Point the first tag (the manufacturer text) at it.
        put32(big_grid, 132 + 4, at);
        put32(big_grid, 132 + 8, 64);
    }
    std::vector<std::uint8_t> long_curve = srgb;
    {
        std::vector<std::uint8_t> body(16, 0);
        std::memcpy(body.data(), "curv", 4);
        put32(body, 8, 40'000);
        const std::uint32_t at = static_cast<std::uint32_t>(long_curve.size());
        long_curve.insert(long_curve.end(), body.begin(), body.end());
        put32(long_curve, 0, static_cast<std::uint32_t>(long_curve.size()));
        put32(long_curve, 132 + 4, at);
        put32(long_curve, 132 + 8, 16);
    }

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"empty", {}, "invalid ICC profile: the profile is cut short"},
        {"cut header", cut, "invalid ICC profile: the profile is cut short"},
        {"size past the bytes", declared_long, "invalid ICC profile: the profile is cut short"},
        {"over the size limit", huge, "invalid ICC profile: the profile is larger than 10485760 bytes"},
        {"tag outside", tag_outside, "invalid ICC profile: tag dmnd lies outside the profile"},
        {"huge table", big_grid, "invalid ICC profile: dmnd lookup table is too large"},
        {"long curve", long_curve, "invalid ICC profile: dmnd curve has 40000 entries"},
        {"Lab space", fixture("ITULab.icc"), "unsupported: profile colour space Lab is not RGB, CMYK or Gray"},
        {"grey", fixture("Gray.icc"), "unsupported: grayscale profiles can't be working spaces yet"},
        {"built-in name", fixture("colord-ProPhotoRGB.icc"), "unsupported: ProPhoto RGB clashes with a built-in profile name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = register_icc(c.bytes);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().message(), c.message);
    }
    EXPECT_EQ(profiles().size(), 6u);
    // A description cut inside its own data fails at registration, not later.
    std::vector<std::uint8_t> cut_desc = srgb;
    put32(cut_desc, desc + 8, 0x00FFFFFFu);  // a record count far past the tag
    auto cut_result = register_icc(cut_desc);
    ASSERT_FALSE(cut_result.has_value());
    EXPECT_EQ(cut_result.error().kind, CmsError::Kind::InvalidIcc);
}

TEST_F(Fresh, LoadIccFileReportsUnreadableFiles) {
    auto missing = load_icc_file("data/icc/absent.icc");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().message(), "cannot read profile: data/icc/absent.icc: No such file or directory");
}

TEST_F(Fresh, EngineConversions) {
    const auto cms = active();
    const Lab red = cms->lab(Color(Rgb{1, 0, 0}));
    EXPECT_NEAR(red.l, 54.29f, 0.01f);
    EXPECT_NEAR(red.a, 80.81f, 0.01f);
    EXPECT_NEAR(red.b, 69.89f, 0.01f);
    EXPECT_NEAR(cms->convert(Color(Rgb{1, 0, 0}), Model::Gray, Intent::RelativeColorimetric).if_gray()->k, 0.4910f,
                0.0001f);
    EXPECT_NEAR(lab::delta_e2000({50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}), 2.0425f, 0.00005f);

    const Color odd(Rgb{1.5f, -0.2f, 0.3f});
    EXPECT_EQ(cms->convert(odd, Model::Rgb, Intent::Perceptual), odd);
    EXPECT_EQ(*cms->convert(Color(Gray{0.25f}), Model::Rgb, Intent::RelativeColorimetric).if_rgb(),
              (Rgb{0.75f, 0.75f, 0.75f}));
    EXPECT_EQ(cms->to_cmyk(Color(Gray{0.3f}), Intent::Perceptual), (Cmyk{0, 0, 0, 0.3f}));
    const Rgb white = cms->display_rgb(Color(Cmyk{0, 0, 0, 0}));
    EXPECT_EQ(white, (Rgb{1, 1, 1}));
    const Rgb black = cms->display_rgb(Color(Cmyk{0, 0, 0, 1}));
    EXPECT_GT(black.r, 0.05f);
    EXPECT_GT(cms->gamut_error(Color(Rgb{0, 1, 0})), 5.0f);

    ColorSettings device;
    device.cmyk = DEVICE_CMYK_PROFILE_NAME;
    ASSERT_TRUE(set_active(device).has_value());
    EXPECT_EQ(active()->to_cmyk(Color(Rgb{1, 0, 0}), Intent::RelativeColorimetric), (Cmyk{0, 1, 1, 0}));
    EXPECT_EQ(active()->gamut_error(Color(Rgb{0, 1, 0})), 0.0f);
}

TEST_F(Fresh, ActiveSettings) {
    ColorSettings wide;
    wide.rgb = "Adobe RGB (1998) compatible";
    ASSERT_TRUE(set_active(wide).has_value());
    EXPECT_EQ(active_settings().rgb, "Wide Gamut RGB (1998 primaries)");
    EXPECT_FALSE(RGB_IS_SRGB.load());
    // Wide-gamut green shows outside sRGB: clamped at the sRGB edge.
    const Rgb green = active()->display_rgb(Color(Rgb{0, 1, 0}));
    EXPECT_LT(green.r, 0.01f);
    EXPECT_GT(green.g, 0.99f);

    ColorSettings bad;
    bad.rgb = "Display P3";
    bad.cmyk = "No Such CMYK";
    auto refused = set_active(bad);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message(), "unknown colour profile: No Such CMYK");
    EXPECT_EQ(active_settings().rgb, "Wide Gamut RGB (1998 primaries)");
    bad.rgb = "No Such RGB";
    EXPECT_EQ(Cms::create(bad).error().message(), "unknown colour profile: No Such RGB");

    ASSERT_TRUE(set_active(ColorSettings{}).has_value());
    EXPECT_TRUE(RGB_IS_SRGB.load());
}

TEST(GenericCmykModel, SeparationAndGamutMapping) {
    const auto model = generic::GenericCmyk::shared();
    EXPECT_EQ(model->separate({100, 0, 0}), (Cmyk{0, 0, 0, 0}));
    EXPECT_EQ(model->separate({99.995f, 0.005f, -0.005f}), (Cmyk{0, 0, 0, 0}));
    const Cmyk dark = model->separate({5, 0, 0});
    EXPECT_GT(dark.k, 0.5f);
    EXPECT_LE(dark.c + dark.m + dark.y + dark.k, 3.0f + 1e-5f);
    // A separation prints close to what was asked, inside the gamut.
    const Lab target{60, 20, -10};
    const Lab printed = model->to_lab_rel(model->separate(target));
    EXPECT_LT(lab::delta_e2000(target, printed), 1.0f);

    const Lab paper = model->gamut_map({93, -0.5f, 2.5f}, Intent::AbsoluteColorimetric, true);
    EXPECT_NEAR(paper.l, 100.0f, 0.01f);
    EXPECT_NEAR(paper.a, 0.0f, 0.01f);
    EXPECT_NEAR(paper.b, 0.0f, 0.01f);
    EXPECT_EQ(model->gamut_map({40, 10, 10}, Intent::RelativeColorimetric, false), (Lab{40, 10, 10}));
    const Lab bp = model->gamut_map({0, 0, 0}, Intent::RelativeColorimetric, true);
    const lab::Xyz& p = model->black_point();
    EXPECT_NEAR(bp.l, 116.0f * std::cbrt(p.y) - 16.0f, 0.01f);

    // Perceptual: well inside keeps lightness and hue, chroma times 0.995.
    const Lab grey_blue{70, -3, -3};
    const Lab scaled = model->gamut_map(grey_blue, Intent::Perceptual, false);
    const Lab bpc_only = [&] {
        // The same colour after black-point scaling alone.
        return model->gamut_map(grey_blue, Intent::RelativeColorimetric, true);
    }();
    EXPECT_NEAR(scaled.l, bpc_only.l, 1e-4f);
    EXPECT_NEAR(std::hypot(scaled.a, scaled.b), 0.995f * std::hypot(bpc_only.a, bpc_only.b), 1e-3f);
    // Far outside ends below the boundary at its new lightness.
    const Lab vivid = model->gamut_map({50, 0, -150}, Intent::Perceptual, false);
    const float hue = std::atan2(vivid.b, vivid.a) * 180.0f / 3.14159265f;
    EXPECT_LT(std::hypot(vivid.a, vivid.b), 0.995f * model->max_chroma(vivid.l, hue) + 1e-3f);
    EXPECT_EQ(model->max_chroma(60, -10), model->max_chroma(60, 350));
}

TEST(Luts, CmykLutCornersAndProofLut) {
    CmykLut lut;
    for (std::size_t i = 0; i < CmykLut::ENTRIES; ++i) {
        lut.entries[i] = {static_cast<float>(i), 0.0f, 0.0f, 1.0f};
    }
    EXPECT_EQ(lut.apply({1, 1, 1, 1})[0], static_cast<float>(CmykLut::ENTRIES - 1));
    EXPECT_EQ(lut.apply({0.5f, 0, 0, 0})[0], static_cast<float>(8 * 17 * 17 * 17));
    EXPECT_EQ(lut.apply8(255, 0, 0, 0)[3], 255);

    const auto cms = active();
    ProofSetup mac;
    mac.target = *ProofTarget::parse("macRgb");
    EXPECT_NEAR(cms->proof_srgb({0.5f, 0, 1}, mac).r, 0.5723f, 0.0001f);
    EXPECT_EQ(cms->proof_srgb({0.5f, 0, 1}, mac).g, 0.0f);
    EXPECT_NEAR(cms->proof_srgb({0.5f, 0, 1}, mac).b, 1.0f, 1e-6f);
    ProofSetup srgb;
    srgb.target = *ProofTarget::parse("srgb");
    EXPECT_EQ(cms->proof_srgb({1.2f, -0.1f, 0.5f}, srgb), (Rgb{1, 0, 0.5f}));
    ProofSetup prot;
    prot.target = *ProofTarget::parse("protanopia");
    const Rgb red = cms->proof_srgb({1, 0, 0}, prot);
    EXPECT_NEAR(red.r, 0.4266f, 0.0005f);
    EXPECT_NEAR(red.g, 0.3727f, 0.0005f);
    EXPECT_EQ(red.b, 0.0f);
    const Rgb white = cms->proof_srgb({1, 1, 1}, prot);
    EXPECT_NEAR(white.r, 1.0f, 1e-5f);

    const auto table = cms->proof_lut(prot);
    EXPECT_EQ(table, cms->proof_lut(prot));
    const auto top = table->apply8(255, 255, 255);
    const auto& last = table->entries.back();
    EXPECT_EQ(top[1], static_cast<std::uint8_t>(std::lround(std::clamp(last[1], 0.0f, 1.0f) * 255.0f)));

    EXPECT_EQ(ProofTarget::parse("cmyk:")->kind, ProofTarget::Kind::Cmyk);
    EXPECT_EQ(ProofTarget::parse("cmyk")->kind, ProofTarget::Kind::WorkingCmyk);
    EXPECT_FALSE(ProofTarget::parse("CMYK").has_value());
    EXPECT_FALSE(ProofTarget::parse("Protanopia").has_value());
    EXPECT_EQ(ProofTarget::parse("cmyk:Press")->id(), "cmyk:Press");
}

TEST_F(Fresh, BuiltInProfileBytes) {
    auto first = icc_bytes("sRGB IEC61966-2.1");
    ASSERT_TRUE(first.has_value()) << first.error().message();
    EXPECT_EQ(first->get(), icc_bytes("sRGB IEC61966-2.1")->get());
    auto lower = icc_bytes("srgb iec61966-2.1");
    ASSERT_FALSE(lower.has_value());
    EXPECT_EQ(lower.error().message(), "unknown colour profile: srgb iec61966-2.1");

    const std::uint8_t date[12] = {0x07, 0xEA, 0x00, 0x01, 0x00, 0x01, 0, 0, 0, 0, 0, 0};
    for (const char* name : {"sRGB IEC61966-2.1", "Adobe RGB (1998) compatible", "Display P3", "ProPhoto RGB",
                             "Gray (sRGB tone curve)", "Tarnolite Generic CMYK (SWOP-like)",
                             "Device CMYK (uncalibrated)"}) {
        SCOPED_TRACE(name);
        auto bytes = icc_bytes(name);
        ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
        ASSERT_GE((*bytes)->size(), 128u);
        EXPECT_EQ(std::memcmp((*bytes)->data() + 24, date, 12), 0);
        // What we write, a reader takes back: parse it and name it from its description.
        auto parsed = icc::IccProfile::from_bytes(std::nullopt, **bytes);
        ASSERT_TRUE(parsed.has_value()) << parsed.error().message();
        const std::string expected = std::string(name) == "Adobe RGB (1998) compatible"
                                         ? "Wide Gamut RGB (1998 primaries)" : name;
        EXPECT_EQ((*parsed)->name(), expected);
        EXPECT_TRUE((*parsed)->usable());
    }
}

TEST_F(Fresh, GenericCmykProfileContent) {
    auto bytes = icc_bytes("Tarnolite Generic CMYK (SWOP-like)");
    ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
    const std::vector<std::uint8_t>& b = **bytes;
    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 24), "prtrCMYKLab ");
    EXPECT_EQ(get32(b, 8), 0x04400000u);
    EXPECT_EQ(get32(b, 64), 1u);
    // The header white is this system's D50, written as fixed bytes.
    EXPECT_EQ(get32(b, 68), 0x0000F6C3u);
    EXPECT_EQ(get32(b, 72), 0x00010000u);
    EXPECT_EQ(get32(b, 76), 0x0000D323u);
    const std::uint32_t a2b0 = tag_offset(b, "A2B0");
    ASSERT_NE(a2b0, 0u);
    EXPECT_EQ(a2b0, tag_offset(b, "A2B1"));
    EXPECT_EQ(tag_offset(b, "B2A0"), tag_offset(b, "B2A1"));
    EXPECT_EQ(std::string(b.begin() + a2b0, b.begin() + a2b0 + 4), "mAB ");
    // The table's first entry is bare paper: L 100, a 0, b 0.
    const std::uint32_t clut = a2b0 + get32(b, a2b0 + 24);
    EXPECT_EQ(b[clut], 9);
    EXPECT_EQ(b[clut + 16], 2);
    const std::size_t first = clut + 20;
    EXPECT_EQ((b[first] << 8) | b[first + 1], 65535);
    EXPECT_EQ((b[first + 2] << 8) | b[first + 3], 32896);
    EXPECT_EQ((b[first + 4] << 8) | b[first + 5], 32896);

    // Registered as a working space it separates like the model it was sampled from.
    auto info = register_icc(b, std::string("Sampled Generic"));
    ASSERT_TRUE(info.has_value()) << info.error().message();
    ColorSettings settings;
    settings.cmyk = "Sampled Generic";
    auto engine = Cms::create(settings);
    ASSERT_TRUE(engine.has_value());
    const Rgb grey = engine->cmyk_to_srgb({0.2f, 0.1f, 0.1f, 0.1f}, Colorimetry::Relative);
    const Rgb model = active()->cmyk_to_srgb({0.2f, 0.1f, 0.1f, 0.1f}, Colorimetry::Relative);
    EXPECT_NEAR(grey.r, model.r, 0.03f);
    EXPECT_NEAR(grey.g, model.g, 0.03f);
    EXPECT_NEAR(grey.b, model.b, 0.03f);
}

}  // namespace
}  // namespace tarnolite_color::cms
