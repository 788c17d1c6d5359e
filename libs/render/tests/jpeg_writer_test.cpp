#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>

#include <gtest/gtest.h>

#include "encode/jpeg_internal.hpp"
#include "encode_test_support.hpp"
#include "tarnolite/render/encode/jpeg.hpp"

namespace tarnolite_render::encode::jpeg {
namespace {

using namespace tarnolite_render::encode::testing;

// ---- an independent look at the file: markers and segments

struct Segment {
    std::uint8_t marker = 0;
    Bytes payload;  // without the length field
};

std::vector<Segment> segments(std::span<const std::uint8_t> file) {
    std::vector<Segment> out;
    EXPECT_TRUE(file.size() >= 4 && file[0] == 0xFF && file[1] == 0xD8);
    out.push_back({0xD8, {}});
    std::size_t at = 2;
    while (at + 1 < file.size()) {
        if (file[at] != 0xFF) {
            ADD_FAILURE() << "expected a marker at " << at;
            return out;
        }
        const std::uint8_t marker = file[at + 1];
        if (marker == 0xD9) {
            out.push_back({marker, {}});
            EXPECT_EQ(at + 2, file.size());
            return out;
        }
        const std::size_t length = be16(file, at + 2);
        Segment s{marker, Bytes(file.begin() + at + 4, file.begin() + at + 2 + length)};
        at += 2 + length;
        if (marker == 0xDA) {
            // Skip the entropy-coded data: up to a marker other than a stuffed 0 or a restart.
            while (at + 1 < file.size() &&
                   !(file[at] == 0xFF && file[at + 1] != 0 && !(file[at + 1] >= 0xD0 && file[at + 1] <= 0xD7)))
                ++at;
        }
        out.push_back(std::move(s));
    }
    ADD_FAILURE() << "no end of image";
    return out;
}

const Segment* first(const std::vector<Segment>& list, std::uint8_t marker) {
    for (const Segment& s : list)
        if (s.marker == marker) return &s;
    return nullptr;
}

struct Scan {
    std::vector<int> components;
    int ss, se;
    bool operator==(const Scan&) const = default;
};

std::vector<Scan> scans_of(std::span<const std::uint8_t> file) {
    std::vector<Scan> out;
    for (const Segment& s : segments(file)) {
        if (s.marker != 0xDA) continue;
        Scan scan;
        const int n = s.payload[0];
        for (int i = 0; i < n; ++i) scan.components.push_back(s.payload[1 + 2 * i]);
        scan.ss = s.payload[1 + 2 * n];
        scan.se = s.payload[2 + 2 * n];
        out.push_back(scan);
    }
    return out;
}

// Component id → (sampling byte, quantisation table) from the frame header.
std::vector<std::pair<int, int>> frame_components(std::span<const std::uint8_t> file) {
    const auto list = segments(file);
    for (const Segment& s : list)
        if (s.marker == 0xC0 || s.marker == 0xC1 || s.marker == 0xC2) {
            std::vector<std::pair<int, int>> out;
            for (int i = 0; i < s.payload[5]; ++i) out.push_back({s.payload[7 + 3 * i], s.payload[8 + 3 * i]});
            return out;
        }
    ADD_FAILURE() << "no frame header";
    return {};
}

// ---- libjpeg's decoding of the file

struct DecodeSink {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void decode_error(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<DecodeSink*>(cinfo->err)->jump, 1); }

struct Decoded {
    int components = 0;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    bool saw_adobe = false;
    Bytes samples;
};

bool decode_into(std::span<const std::uint8_t> file, Decoded* out) {
    jpeg_decompress_struct cinfo;
    DecodeSink sink;
    cinfo.err = jpeg_std_error(&sink.pub);
    sink.pub.error_exit = decode_error;
    if (setjmp(sink.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    out->space = cinfo.jpeg_color_space;
    out->saw_adobe = cinfo.saw_Adobe_marker;
    jpeg_start_decompress(&cinfo);
    out->components = cinfo.output_components;
    out->samples.resize(std::size_t{cinfo.output_width} * cinfo.output_height * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->samples.data() + std::size_t{cinfo.output_scanline} * cinfo.output_width * cinfo.output_components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

Decoded decode(std::span<const std::uint8_t> file) {
    Decoded d;
    EXPECT_TRUE(decode_into(file, &d)) << "libjpeg refused the file";
    return d;
}

// Smooth samples of `channels` bytes a pixel.
Bytes smooth(std::uint32_t w, std::uint32_t h, std::size_t channels) {
    Bytes out(std::size_t{w} * h * channels);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            for (std::size_t k = 0; k < channels; ++k)
                out[(std::size_t{y} * w + x) * channels + k] = static_cast<std::uint8_t>(
                    128 + 90 * std::sin(x / 9.0 + double(k)) * std::cos(y / 11.0 - double(k)));
    return out;
}

TEST(JpegWriter, DecodesCloseToTheSamples) {
    struct Case {
        ColorModel model;
        Method method;
        std::uint8_t quality;
        std::uint8_t scans;
        int max_error;
    };
    const Case cases[] = {
        {ColorModel::Rgb, Method::Baseline, 95, 3, 12},    {ColorModel::Rgb, Method::Optimized, 90, 3, 12},
        {ColorModel::Rgb, Method::Progressive, 92, 4, 12}, {ColorModel::Cmyk, Method::Baseline, 95, 3, 12},
        {ColorModel::Cmyk, Method::Progressive, 90, 5, 12}, {ColorModel::Gray, Method::Optimized, 95, 3, 8},
        {ColorModel::Gray, Method::Progressive, 100, 3, 4},
    };
    const std::uint32_t w = 37, h = 29;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "model " << int(ColorModel::Value(c.model)) << " method "
                                          << int(Method::Value(c.method)) << " quality " << int(c.quality));
        const Bytes samples = smooth(w, h, c.model.channels());
        JpegOptions options{false, c.model, c.method, c.scans};
        const auto file = encode(samples, w, h, c.quality, 72.0, options);
        ASSERT_TRUE(file.has_value()) << file.error().message();
        const Decoded d = decode(*file);
        ASSERT_EQ(d.samples.size(), samples.size());
        int worst = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // CMYK files hold 255 − ink; the reader hands the stored values back.
            const int want = c.model == ColorModel::Cmyk ? 255 - samples[i] : samples[i];
            worst = std::max(worst, std::abs(int(d.samples[i]) - want));
        }
        EXPECT_LE(worst, c.max_error);
        EXPECT_EQ(d.saw_adobe, c.model == ColorModel::Cmyk);
    }
}

TEST(JpegWriter, SegmentOrderAndHeaders) {
    const Bytes rgb = smooth(8, 8, 3);
    const auto file = encode(rgb, 8, 8, 90, 300.0, JpegOptions{false});
    const auto list = segments(*file);
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list[1].marker, 0xE0);
    const Bytes jfif{'J', 'F', 'I', 'F', 0, 1, 2, 1, 0x01, 0x2C, 0x01, 0x2C, 0, 0};
    EXPECT_EQ(list[1].payload, jfif);
    EXPECT_EQ(first(list, 0xEE), nullptr);
    EXPECT_EQ(first(list, 0xE2), nullptr);
    EXPECT_EQ(first(list, 0xDD), nullptr);  // no restart interval
    EXPECT_NE(first(list, 0xC0), nullptr);
    EXPECT_EQ(scans_of(*file), (std::vector<Scan>{{{1, 2, 3}, 0, 63}}));

    // Without a resolution: no unit and a 1:1 aspect.
    const auto plain = segments(*encode(rgb, 8, 8, 90, std::nullopt, JpegOptions{false}));
    EXPECT_EQ(plain[1].payload, (Bytes{'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0}));

    // CMYK: JFIF, then the Adobe segment of version 0 with no transform, then
    // the profile; with or without the profile the Adobe segment is there.
    const Bytes cmyk = smooth(8, 8, 4);
    const Bytes profile(100, 7);
    const auto with_profile = encode_with_profile(cmyk, 8, 8, 90, 72.0, JpegOptions{true, ColorModel::Cmyk}, profile);
    const auto cm = segments(*with_profile);
    EXPECT_EQ((std::vector<std::uint8_t>{cm[0].marker, cm[1].marker, cm[2].marker, cm[3].marker}),
              (std::vector<std::uint8_t>{0xD8, 0xE0, 0xEE, 0xE2}));
    EXPECT_EQ(cm[2].payload, (Bytes{'A', 'd', 'o', 'b', 'e', 0, 0, 0, 0, 0, 0, 0}));
    const auto no_profile = segments(*encode(cmyk, 8, 8, 90, 72.0, JpegOptions{false, ColorModel::Cmyk}));
    ASSERT_NE(first(no_profile, 0xEE), nullptr);
    EXPECT_EQ(first(no_profile, 0xE2), nullptr);
}

TEST(JpegWriter, DensityIsRoundedAndClamped) {
    const Bytes rgb = smooth(2, 2, 3);
    const struct {
        double ppi;
        std::uint32_t density;
    } cases[] = {{0.4, 1}, {72.5, 73}, {72.4, 72}, {100000, 65535}, {-5, 1}, {std::nan(""), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ppi);
        const auto list = segments(*encode(rgb, 2, 2, 90, c.ppi, JpegOptions{false}));
        EXPECT_EQ(list[1].payload[7], 1);
        EXPECT_EQ(be16(list[1].payload, 8), c.density);
        EXPECT_EQ(be16(list[1].payload, 10), c.density);
    }
}

TEST(JpegWriter, SubsamplingAndTablesFollowTheQuality) {
    const Bytes rgb = smooth(16, 16, 3);
    EXPECT_EQ(frame_components(*encode(rgb, 16, 16, 89, std::nullopt, JpegOptions{false})),
              (std::vector<std::pair<int, int>>{{0x22, 0}, {0x11, 1}, {0x11, 1}}));
    EXPECT_EQ(frame_components(*encode(rgb, 16, 16, 90, std::nullopt, JpegOptions{false})),
              (std::vector<std::pair<int, int>>{{0x11, 0}, {0x11, 1}, {0x11, 1}}));
    const Bytes cmyk = smooth(16, 16, 4);
    EXPECT_EQ(frame_components(*encode(cmyk, 16, 16, 80, std::nullopt, JpegOptions{false, ColorModel::Cmyk})),
              (std::vector<std::pair<int, int>>{{0x11, 1}, {0x11, 1}, {0x11, 1}, {0x22, 0}}));
    EXPECT_EQ(frame_components(*encode(cmyk, 16, 16, 100, std::nullopt, JpegOptions{false, ColorModel::Cmyk})),
              (std::vector<std::pair<int, int>>{{0x11, 1}, {0x11, 1}, {0x11, 1}, {0x11, 0}}));
    const Bytes gray = smooth(16, 16, 1);
    EXPECT_EQ(frame_components(*encode(gray, 16, 16, 50, std::nullopt, JpegOptions{false, ColorModel::Gray})),
              (std::vector<std::pair<int, int>>{{0x11, 0}}));

    // Quality 50 gives the sample luminance table itself (zigzag order:
    // 16, 11, 12, 14, 12, 10 ...); quality 0 encodes as quality 1.
    const auto list = segments(*encode(gray, 16, 16, 50, std::nullopt, JpegOptions{false, ColorModel::Gray}));
    const Segment* dqt = first(list, 0xDB);
    ASSERT_NE(dqt, nullptr);
    EXPECT_EQ(Bytes(dqt->payload.begin() + 1, dqt->payload.begin() + 7), (Bytes{16, 11, 12, 14, 12, 10}));
    EXPECT_EQ(*encode(gray, 16, 16, 0, std::nullopt, JpegOptions{false, ColorModel::Gray}),
              *encode(gray, 16, 16, 1, std::nullopt, JpegOptions{false, ColorModel::Gray}));
}

TEST(JpegWriter, ScanScripts) {
    const Bytes rgb = smooth(16, 16, 3);
    EXPECT_EQ(scans_of(*encode(rgb, 16, 16, 90, std::nullopt, JpegOptions{false, ColorModel::Rgb, Method::Optimized})),
              (std::vector<Scan>{{{1}, 0, 63}, {{2}, 0, 63}, {{3}, 0, 63}}));
    // The scan count is ignored unless progressive.
    EXPECT_EQ(*encode(rgb, 16, 16, 90, std::nullopt, JpegOptions{false, ColorModel::Rgb, Method::Baseline, 5}),
              *encode(rgb, 16, 16, 90, std::nullopt, JpegOptions{false, ColorModel::Rgb, Method::Baseline, 3}));

    const struct {
        std::uint8_t scans;
        std::vector<std::pair<int, int>> bands;
    } cases[] = {
        {0, {{1, 31}, {32, 63}}},
        {2, {{1, 31}, {32, 63}}},
        {3, {{1, 31}, {32, 63}}},
        {4, {{1, 20}, {21, 41}, {42, 63}}},
        {5, {{1, 15}, {16, 31}, {32, 47}, {48, 63}}},
        {9, {{1, 15}, {16, 31}, {32, 47}, {48, 63}}},
    };
    const Bytes gray = smooth(16, 16, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.scans));
        std::vector<Scan> want{{{1}, 0, 0}, {{2}, 0, 0}, {{3}, 0, 0}};
        for (const auto& [ss, se] : c.bands)
            for (int comp = 1; comp <= 3; ++comp) want.push_back({{comp}, ss, se});
        const auto file = encode(rgb, 16, 16, 90, std::nullopt, JpegOptions{false, ColorModel::Rgb, Method::Progressive, c.scans});
        EXPECT_NE(first(segments(*file), 0xC2), nullptr);
        EXPECT_EQ(scans_of(*file), want);
        EXPECT_EQ(decode(*file).samples.size(), rgb.size());
    }
}

TEST(JpegWriter, ProfilesAreCutIntoNumberedSegments) {
    Bytes profile(70000);
    for (std::size_t i = 0; i < profile.size(); ++i) profile[i] = static_cast<std::uint8_t>(i * 13);
    const Bytes rgb = smooth(4, 4, 3);
    const auto file = encode_with_profile(rgb, 4, 4, 90, std::nullopt, JpegOptions{}, profile);
    ASSERT_TRUE(file.has_value());
    Bytes joined;
    int seen = 0;
    for (const Segment& s : segments(*file)) {
        if (s.marker != 0xE2) continue;
        ++seen;
        ASSERT_EQ(std::string(s.payload.begin(), s.payload.begin() + 12), std::string("ICC_PROFILE\0", 12));
        EXPECT_EQ(s.payload[12], seen);
        EXPECT_EQ(s.payload[13], 2);
        EXPECT_EQ(s.payload.size() - 14, seen == 1 ? 65519u : 70000u - 65519u);
        joined.insert(joined.end(), s.payload.begin() + 14, s.payload.end());
    }
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(joined, profile);
}

TEST(JpegWriter, RefusalsAreWorded) {
    const Bytes rgb = smooth(2, 2, 3);
    struct Case {
        std::uint32_t width, height;
        ColorModel model;
        std::size_t bytes;
        const char* message;
    };
    const Case cases[] = {
        {65536, 1, ColorModel::Rgb, 0,
         "65536 × 1 pixels is too large for JPEG (at most 65535 pixels a side): lower the resolution"},
        {1, 70000, ColorModel::Gray, 70000,
         "1 × 70000 pixels is too large for JPEG (at most 65535 pixels a side): lower the resolution"},
        {2, 2, ColorModel::Cmyk, 12, "JPEG encoding failed: pixel buffer doesn't match the image size"},
        {2, 2, ColorModel::Rgb, 13, "JPEG encoding failed: pixel buffer doesn't match the image size"},
        {0, 5, ColorModel::Rgb, 0, "JPEG encoding failed: Image dimensions must be non zero: 0x5"},
        {3, 0, ColorModel::Gray, 0, "JPEG encoding failed: Image dimensions must be non zero: 3x0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Bytes samples(c.bytes, 128);
        const auto file = encode(samples, c.width, c.height, 90, 72.0, JpegOptions{false, c.model});
        ASSERT_FALSE(file.has_value());
        EXPECT_EQ(file.error().message(), c.message);
    }
    const Bytes huge(16641827, 1);
    EXPECT_EQ(encode_with_profile(rgb, 2, 2, 90, std::nullopt, JpegOptions{}, huge).error().message(),
              "JPEG encoding failed: ICC profile exceeds maximum allowed data length: 16641827");
    const Bytes largest(16641826, 1);
    EXPECT_TRUE(encode_with_profile(rgb, 2, 2, 90, std::nullopt, JpegOptions{}, largest).has_value());
}

TEST(JpegWriter, PreparedSamplesAreCompositedOnWhite) {
    // Premultiplied (0, 0, 0, 128) is straight black at half alpha: 127 on white.
    EXPECT_EQ(screen_pixels(Bytes{0, 0, 0, 128}, false), (Bytes{127, 127, 127}));
    EXPECT_EQ(screen_pixels(Bytes{9, 80, 200, 0, 0, 0, 0, 0}, false), (Bytes{255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(screen_pixels(Bytes{9, 80, 200, 0}, true), Bytes{255});
    EXPECT_EQ(screen_pixels(Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 128, 128, 128, 255}, true),
              (Bytes{127, 220, 76, 128}));
    // White separates to no ink, whatever the working space.
    EXPECT_EQ(separated(Bytes{0, 0, 0, 0, 255, 255, 255, 255}), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(separated(Bytes{0, 0, 0, 255}).size(), 4u);
}

TEST(JpegWriter, ParsersTakeWordsInAnyCase) {
    EXPECT_EQ(ColorModel::from_id("CMYK"), ColorModel::Cmyk);
    EXPECT_EQ(ColorModel::from_id("Grey"), ColorModel::Gray);
    EXPECT_EQ(ColorModel::from_id("GrayScale"), ColorModel::Gray);
    EXPECT_EQ(ColorModel::from_id("greyscale"), std::nullopt);
    EXPECT_EQ(ColorModel::from_id(" rgb"), std::nullopt);
    EXPECT_EQ(ColorModel::from_id(""), std::nullopt);
    EXPECT_EQ(Method::from_id("baseline (standard)"), Method::Baseline);
    EXPECT_EQ(Method::from_id("BASELINE OPTIMIZED"), Method::Optimized);
    EXPECT_EQ(Method::from_id("Progressive"), Method::Progressive);
    EXPECT_EQ(Method::from_id("optimised"), std::nullopt);
    EXPECT_EQ(ColorModel(ColorModel::Rgb).profile(), "sRGB IEC61966-2.1");
    EXPECT_EQ(ColorModel(ColorModel::Gray).profile(), "Gray (sRGB tone curve)");
}

}  // namespace
}  // namespace tarnolite_render::encode::jpeg
