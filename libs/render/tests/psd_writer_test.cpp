#include <gtest/gtest.h>

#include "encode_test_support.hpp"
#include "tarnolite/render/encode/psd.hpp"
#include "tarnolite/render/rendered.hpp"

namespace tarnolite_render::encode::psd {
namespace {

using namespace tarnolite_render::encode::testing;

// ---- a small independent PSD reader

Bytes unpack_bits(std::span<const std::uint8_t> code, std::size_t expected) {
    Bytes out;
    std::size_t i = 0;
    while (i < code.size()) {
        const int n = static_cast<std::int8_t>(code[i++]);
        if (n >= 0) {
            out.insert(out.end(), code.begin() + i, code.begin() + i + n + 1);
            i += n + 1;
        } else if (n != -128) {
            out.insert(out.end(), std::size_t(1 - n), code[i++]);
        }
    }
    EXPECT_EQ(out.size(), expected);
    return out;
}

struct Cursor {
    std::span<const std::uint8_t> b;
    std::size_t at = 0;
    std::uint32_t u8() { return b[at++]; }
    std::uint32_t u16() { at += 2; return be16(b, at - 2); }
    std::uint32_t u32() { at += 4; return be32(b, at - 4); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::string text(std::size_t n) { at += n; return std::string(b.begin() + at - n, b.begin() + at); }
    Bytes bytes(std::size_t n) { at += n; return Bytes(b.begin() + at - n, b.begin() + at); }
};

struct ReadLayer {
    std::int32_t top, left, bottom, right;
    std::vector<std::pair<int, Bytes>> channels;  // id and decoded plane
    std::string blend;
    std::uint32_t opacity, flags;
    std::string pascal;
    std::u16string unicode;
    std::optional<std::pair<std::uint32_t, std::string>> section;
};

struct ReadPsd {
    std::uint32_t channels, height, width, depth, mode;
    std::vector<std::pair<std::uint32_t, Bytes>> resources;
    std::uint32_t layer_section_length = 0;
    int layer_count = 0;
    std::vector<ReadLayer> layers;
    std::vector<Bytes> planes;
};

ReadPsd read_psd(std::span<const std::uint8_t> file) {
    Cursor c{file};
    ReadPsd p{};
    EXPECT_EQ(c.text(4), "8BPS");
    EXPECT_EQ(c.u16(), 1u);
    EXPECT_EQ(c.bytes(6), Bytes(6, 0));
    p.channels = c.u16();
    p.height = c.u32();
    p.width = c.u32();
    p.depth = c.u16();
    p.mode = c.u16();
    EXPECT_EQ(c.u32(), 0u);  // colour mode data
    const std::size_t resources_end = c.u32() + c.at;
    while (c.at < resources_end) {
        EXPECT_EQ(c.text(4), "8BIM");
        const std::uint32_t id = c.u16();
        EXPECT_EQ(c.u16(), 0u);
        const std::uint32_t len = c.u32();
        p.resources.push_back({id, c.bytes(len)});
        if (len & 1) {
            EXPECT_EQ(c.u8(), 0u);
        }
    }
    EXPECT_EQ(c.at, resources_end);
    p.layer_section_length = c.u32();
    const std::size_t section_end = c.at + p.layer_section_length;
    if (p.layer_section_length > 0) {
        const std::uint32_t info_length = c.u32();
        const std::size_t info_end = c.at + info_length;
        p.layer_count = static_cast<std::int16_t>(c.u16());
        std::vector<std::vector<std::pair<int, std::uint32_t>>> lengths;
        for (int i = 0; i < std::abs(p.layer_count); ++i) {
            ReadLayer l{};
            l.top = c.i32();
            l.left = c.i32();
            l.bottom = c.i32();
            l.right = c.i32();
            const std::uint32_t n = c.u16();
            std::vector<std::pair<int, std::uint32_t>> chans;
            for (std::uint32_t k = 0; k < n; ++k) {
                const int id = static_cast<std::int16_t>(c.u16());
                chans.push_back({id, c.u32()});
            }
            lengths.push_back(chans);
            EXPECT_EQ(c.text(4), "8BIM");
            l.blend = c.text(4);
            l.opacity = c.u8();
            EXPECT_EQ(c.u8(), 0u);
            l.flags = c.u8();
            EXPECT_EQ(c.u8(), 0u);
            const std::size_t extra_end = c.u32() + c.at;
            const std::size_t extra_start = c.at;
            EXPECT_EQ(c.u32(), 0u);
            EXPECT_EQ(c.u32(), 0u);
            const std::uint32_t name_length = c.u8();
            l.pascal = c.text(name_length);
            while ((c.at - extra_start) % 4 != 0) EXPECT_EQ(c.u8(), 0u);
            while (c.at < extra_end) {
                EXPECT_EQ(c.text(4), "8BIM");
                const std::string key = c.text(4);
                const std::uint32_t len = c.u32();
                EXPECT_EQ(len % 2, 0u);
                Cursor d{std::span<const std::uint8_t>(file).subspan(c.at, len)};
                if (key == "luni") {
                    const std::uint32_t units = d.u32();
                    for (std::uint32_t u = 0; u < units; ++u) l.unicode.push_back(static_cast<char16_t>(d.u16()));
                } else if (key == "lsct") {
                    const std::uint32_t type = d.u32();
                    EXPECT_EQ(d.text(4), "8BIM");
                    l.section = {type, d.text(4)};
                }
                c.at += len;
            }
            EXPECT_EQ(c.at, extra_end);
            p.layers.push_back(l);
        }
        for (std::size_t i = 0; i < p.layers.size(); ++i) {
            ReadLayer& l = p.layers[i];
            const std::size_t rows = static_cast<std::size_t>(l.bottom - l.top);
            const std::size_t cols = static_cast<std::size_t>(l.right - l.left);
            for (const auto& [id, len] : lengths[i]) {
                const std::size_t end = c.at + len;
                const std::uint32_t compression = c.u16();
                Bytes plane;
                if (compression == 1) {
                    std::vector<std::uint32_t> counts;
                    for (std::size_t r = 0; r < rows; ++r) counts.push_back(c.u16());
                    for (std::size_t r = 0; r < rows; ++r) {
                        const Bytes row = unpack_bits(c.bytes(counts[r]), cols);
                        plane.insert(plane.end(), row.begin(), row.end());
                    }
                } else {
                    EXPECT_EQ(compression, 0u);
                    plane = c.bytes(rows * cols);
                }
                EXPECT_EQ(c.at, end);
                l.channels.push_back({id, plane});
            }
        }
        if ((c.at - (info_end - info_length)) & 1) {
            EXPECT_EQ(c.u8(), 0u);
        }
        EXPECT_EQ(c.at, info_end);
        EXPECT_EQ(c.u32(), 0u);  // global layer mask
    }
    EXPECT_EQ(c.at, section_end);
    EXPECT_EQ(c.u16(), 1u);
    std::vector<std::uint32_t> counts;
    for (std::uint32_t i = 0; i < p.channels * p.height; ++i) counts.push_back(c.u16());
    for (std::uint32_t ch = 0; ch < p.channels; ++ch) {
        Bytes plane;
        for (std::uint32_t r = 0; r < p.height; ++r) {
            const Bytes row = unpack_bits(c.bytes(counts[ch * p.height + r]), p.width);
            plane.insert(plane.end(), row.begin(), row.end());
        }
        p.planes.push_back(plane);
    }
    EXPECT_EQ(c.at, file.size());
    return p;
}

TEST(PsdWriter, OneWhitePixelByteForByte) {
    const Rendered white{{255, 255, 255, 255}, 1, 1};
    const auto file = encode(white, 72.0, PsdOptions{false, false, false, false});
    ASSERT_TRUE(file.has_value()) << file.error().message();
    const Bytes expected{
        '8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 3,  // header
        0, 0, 0, 0,                                                                            // colour mode data
        0, 0, 0, 28, '8', 'B', 'I', 'M', 0x03, 0xED, 0, 0, 0, 0, 0, 16,                        // resources
        0, 0x48, 0, 0, 0, 1, 0, 1, 0, 0x48, 0, 0, 0, 1, 0, 1,                                  // 72 ppi
        0, 0, 0, 0,                                                                            // no layers
        0, 1, 0, 2, 0, 2, 0, 2, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF};                           // image data
    EXPECT_EQ(*file, expected);
}

TEST(PsdWriter, FlatExportsByColourModel) {
    Bytes premultiplied = noise_rgba(23, 17, 4, true);
    for (std::size_t i = 0; i < premultiplied.size(); i += 4)
        for (int k = 0; k < 3; ++k)
            premultiplied[i + k] = static_cast<std::uint8_t>(premultiplied[i + k] * premultiplied[i + 3] / 255);
    const Rendered rendered{premultiplied, 23, 17};
    const Bytes straight = rendered.to_straight();
    for (const jpeg::ColorModel model : {jpeg::ColorModel::Rgb, jpeg::ColorModel::Gray, jpeg::ColorModel::Cmyk}) {
        SCOPED_TRACE(int(jpeg::ColorModel::Value(model)));
        const auto file = encode(rendered, 300.0, PsdOptions{false, false, false, false, model});
        ASSERT_TRUE(file.has_value()) << file.error().message();
        const ReadPsd p = read_psd(*file);
        EXPECT_EQ(p.width, 23u);
        EXPECT_EQ(p.height, 17u);
        EXPECT_EQ(p.depth, 8u);
        EXPECT_EQ(p.mode, model == jpeg::ColorModel::Cmyk ? 4u : model == jpeg::ColorModel::Gray ? 1u : 3u);
        EXPECT_EQ(p.channels, model.channels());
        EXPECT_EQ(p.layer_section_length, 0u);
        ASSERT_EQ(p.planes.size(), model.channels());
        if (model == jpeg::ColorModel::Rgb) {
            for (std::size_t i = 0; i < 23 * 17; ++i)
                for (int k = 0; k < 3; ++k) {
                    const unsigned c = straight[i * 4 + k], a = straight[i * 4 + 3];
                    ASSERT_EQ(p.planes[k][i], (c * a + 255 * (255 - a) + 127) / 255) << i;
                }
        }
        if (model == jpeg::ColorModel::Cmyk) {
            const Bytes inks = jpeg::separated(premultiplied);
            for (std::size_t i = 0; i < 23 * 17; ++i)
                for (int k = 0; k < 4; ++k) ASSERT_EQ(p.planes[k][i], 255 - inks[i * 4 + k]) << i;
        }
        EXPECT_EQ(be32(p.resources[0].second, 0), 300u << 16);
    }
    // No ink reads 255 in every channel.
    const ReadPsd paper = read_psd(*encode(Rendered{{0, 0, 0, 0}, 1, 1}, 72.0, PsdOptions{false, false, false, false, jpeg::ColorModel::Cmyk}));
    for (const Bytes& plane : paper.planes) EXPECT_EQ(plane, Bytes{255});
}

TEST(PsdWriter, ResolutionIsFixedPoint) {
    const struct {
        double ppi;
        Bytes fixed;
    } cases[] = {{300, {0x01, 0x2C, 0, 0}}, {30000.5, {0x75, 0x30, 0, 0}}, {std::nan(""), {0, 0x48, 0, 0}},
                 {-1, {0, 0x48, 0, 0}},     {72.5, {0, 0x48, 0x80, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ppi);
        File f{{Bytes{1}}, {}, c.ppi, std::nullopt, 1, 1, false, jpeg::ColorModel::Gray};
        const ReadPsd p = read_psd(*f.write());
        ASSERT_EQ(p.resources.size(), 1u);
        EXPECT_EQ(p.resources[0].first, 1005u);
        EXPECT_EQ(Bytes(p.resources[0].second.begin(), p.resources[0].second.begin() + 4), c.fixed);
        EXPECT_EQ(Bytes(p.resources[0].second.begin() + 8, p.resources[0].second.begin() + 12), c.fixed);
    }
}

TEST(PsdWriter, ProfileOfOddLengthIsPadded) {
    const Bytes profile(37, 5);
    File f{{Bytes{1}}, {}, 72.0, profile, 1, 1, false, jpeg::ColorModel::Gray};
    const Bytes file = *f.write();
    const ReadPsd p = read_psd(file);
    ASSERT_EQ(p.resources.size(), 2u);
    EXPECT_EQ(p.resources[1].first, 1039u);
    EXPECT_EQ(p.resources[1].second, profile);
    EXPECT_EQ(be32(file, 30), 28u + 12u + 37u + 1u);
}

TEST(PsdWriter, LayerRecords) {
    const std::uint32_t w = 6, h = 5;
    // A 3 × 2 layer at (1, 2): its planes R, G, B and the transparency.
    std::vector<Bytes> layer_planes{{1, 2, 3, 4, 5, 6}, {7, 7, 7, 7, 7, 7}, {9, 8, 7, 6, 5, 4}, {255, 128, 0, 0, 0, 255}};
    Record pixels;
    pixels.name = "Caf\xC3\xA9";
    pixels.channels = Record::pixels(layer_planes, 3);
    pixels.top = 2;
    pixels.left = 1;
    pixels.bottom = 4;
    pixels.right = 4;
    pixels.blend_key = blend_key(2);
    pixels.opacity = 128;
    pixels.hidden = true;

    Record open = Record::empty(std::string(300, 'n'), 3);
    open.divider = true;
    open.section_type = 1;
    open.blend_key = PASS_THROUGH;
    Record close = Record::empty("</Layer group>", 3);
    close.divider = true;
    close.section_type = 3;

    const std::uint8_t background[] = {10, 20, 30, 255};
    Record solid;
    solid.name = "Background";
    solid.channels = Record::solid(background, w, h);
    solid.bottom = static_cast<std::int32_t>(h);
    solid.right = static_cast<std::int32_t>(w);

    File f;
    f.planes = {Bytes(w * h, 1), Bytes(w * h, 2), Bytes(w * h, 3), Bytes(w * h, 200)};
    f.records = {solid, close, pixels, open};
    f.width = w;
    f.height = h;
    f.merged_alpha = true;
    const auto file = f.write();
    ASSERT_TRUE(file.has_value()) << file.error().message();
    const ReadPsd p = read_psd(*file);
    EXPECT_EQ(p.layer_count, -4);
    ASSERT_EQ(p.layers.size(), 4u);
    EXPECT_EQ(p.planes.size(), 4u);

    const ReadLayer& bg = p.layers[0];
    EXPECT_EQ(bg.pascal, "Background");
    EXPECT_EQ(bg.flags, 8u);
    ASSERT_EQ(bg.channels.size(), 4u);
    EXPECT_EQ(bg.channels[0], (std::pair<int, Bytes>{-1, Bytes(w * h, 255)}));
    EXPECT_EQ(bg.channels[3], (std::pair<int, Bytes>{2, Bytes(w * h, 30)}));

    const ReadLayer& end = p.layers[1];
    EXPECT_EQ(end.flags, 8u + 16u);
    EXPECT_EQ(end.section, (std::pair<std::uint32_t, std::string>{3, "norm"}));
    EXPECT_EQ(end.top, 0);
    EXPECT_EQ(end.right, 0);
    ASSERT_EQ(end.channels.size(), 4u);
    for (const auto& [id, plane] : end.channels) EXPECT_TRUE(plane.empty());

    const ReadLayer& px = p.layers[2];
    EXPECT_EQ(px.pascal, "Caf_");
    EXPECT_EQ(px.unicode, u"Caf\u00E9");
    EXPECT_EQ(px.blend, "mul ");
    EXPECT_EQ(px.opacity, 128u);
    EXPECT_EQ(px.flags, 8u + 2u);
    EXPECT_EQ((std::vector<std::int32_t>{px.top, px.left, px.bottom, px.right}), (std::vector<std::int32_t>{2, 1, 4, 4}));
    ASSERT_EQ(px.channels.size(), 4u);
    EXPECT_EQ(px.channels[0], (std::pair<int, Bytes>{-1, layer_planes[3]}));
    EXPECT_EQ(px.channels[1], (std::pair<int, Bytes>{0, layer_planes[0]}));
    EXPECT_EQ(px.channels[3], (std::pair<int, Bytes>{2, layer_planes[2]}));

    const ReadLayer& group = p.layers[3];
    EXPECT_EQ(group.pascal, std::string(255, 'n'));
    EXPECT_EQ(group.unicode.size(), 255u);
    EXPECT_EQ(group.section, (std::pair<std::uint32_t, std::string>{1, "pass"}));
    EXPECT_EQ(group.blend, "pass");

    // An empty record's channels hold only the raw compression word.
    EXPECT_EQ(Record::empty("x", 1).channels, (std::vector<Channel>{{-1, {0, 0}}, {0, {0, 0}}}));
}

TEST(PsdWriter, PlanesFlattenAndUnpremultiply) {
    const Bytes rgba{255, 0, 0, 128, 0, 0, 0, 0};
    EXPECT_EQ(planes(jpeg::ColorModel::Rgb, rgba, std::nullopt, true, false),
              (std::vector<Bytes>{{255, 255}, {127, 255}, {127, 255}}));
    EXPECT_EQ(planes(jpeg::ColorModel::Rgb, rgba, std::nullopt, false, true),
              (std::vector<Bytes>{{255, 0}, {0, 0}, {0, 0}, {128, 0}}));
    // Without flattening each ink is divided by the alpha first.
    const Bytes inks{64, 0, 0, 255, 10, 10, 10, 10};
    EXPECT_EQ(planes(jpeg::ColorModel::Cmyk, rgba, inks, false, false),
              (std::vector<Bytes>{{127, 245}, {255, 245}, {255, 245}, {0, 245}}));
    EXPECT_EQ(planes(jpeg::ColorModel::Cmyk, rgba, std::nullopt, true, false), (std::vector<Bytes>(4)));
    EXPECT_EQ(planes(jpeg::ColorModel::Gray, Bytes{255, 0, 0, 255}, std::nullopt, true, true),
              (std::vector<Bytes>{{127}, {255}}));
}

TEST(PsdWriter, RefusalsAreWorded) {
    const std::string buffer = "PSD encoding failed: the pixel buffer doesn't match the image size";
    struct Case {
        File file;
        std::string message;
    };
    const Case cases[] = {
        {File{{}, {}, 72.0, std::nullopt, 30001, 1},
         "30001 × 1 pixels is too large for PSD (at most 30000 pixels a side): lower the resolution"},
        {File{{}, {}, 72.0, std::nullopt, 30000, 30000}, buffer},  // passes the size test
        {File{{}, {}, 72.0, std::nullopt, 1, 1}, buffer},
        {File{{Bytes{1, 2}}, {}, 72.0, std::nullopt, 1, 1}, buffer},
        {File{{Bytes{}}, {}, 72.0, std::nullopt, 0, 3}, buffer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto file = c.file.write();
        ASSERT_FALSE(file.has_value());
        EXPECT_EQ(file.error().message(), c.message);
    }
    EXPECT_EQ(encode(Rendered{{}, 40000, 2}, 72.0, PsdOptions{}).error().message(),
              "40000 × 2 pixels is too large for PSD (at most 30000 pixels a side): lower the resolution");

    File many{{Bytes{1}}, {}, 72.0, std::nullopt, 1, 1, false, jpeg::ColorModel::Gray};
    many.records.assign(32768, Record::empty("", 1));
    EXPECT_EQ(many.write().error().message(), "too many layers for PSD (at most 32767)");
    many.records.pop_back();
    EXPECT_TRUE(many.write().has_value());
    EXPECT_EQ(len32(0x100000000ull).error().message(), "the image is too large for PSD (at most 4 GB): lower the resolution");
    EXPECT_EQ(*len32(0xFFFFFFFFull), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace tarnolite_render::encode::psd
