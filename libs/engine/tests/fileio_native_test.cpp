// The native encoding: options read from parameters, the compression
// preference, the preview picture, the whole encoding and the profiles
// carried through a file.
#include <gtest/gtest.h>

#include <limits>

#include "engine_support.hpp"
#include "tarnolite/color/cms/profiles.hpp"
#include "tarnolite/engine/cmd/fileio/native.hpp"
#include "tarnolite/engine/prefs.hpp"
#include "tarnolite/format/reader.hpp"

namespace tarnolite_engine::cmd::fileio::native {
namespace {

using namespace tarnolite_engine::testing;
using Bytes = std::vector<std::uint8_t>;

Document small_doc() {
    Document doc = Document::create(100, 50);
    const auto id = doc.allocate_id();
    (void)doc.insert(doc.layers.front()->id, 0, rect(id->value, 0, 0, 10, 10));
    return doc;
}

// A minimal ICC header: declared size, colour space, the 'acsp' signature.
// Real profile bytes: the built-in spaces' own, which registration accepts
// under any other name.
Bytes fake_icc(bool cmyk) {
    return **tarnolite_color::cms::icc_bytes(cmyk ? "Device CMYK (uncalibrated)" : "Display P3");
}

// Width and height from a PNG's header.
std::pair<std::uint32_t, std::uint32_t> png_size(const Bytes& png) {
    const auto be = [&](std::size_t at) {
        return std::uint32_t{png.at(at)} << 24 | std::uint32_t{png.at(at + 1)} << 16 | std::uint32_t{png.at(at + 2)} << 8 |
               png.at(at + 3);
    };
    return {be(16), be(20)};
}

TEST(NativeOptions, DefaultsWhenThereAreNoParameters) {
    const Document doc = small_doc();
    for (const json& params : {json::object(), json(), json(5), json::array({1})}) {
        SCOPED_TRACE(params.dump());
        const auto read = save_options("document.save", "Tarnolite", doc, params);
        ASSERT_TRUE(read.has_value()) << read.error().message();
        EXPECT_EQ(read->options.version, 4u);
        EXPECT_FALSE(read->options.compress);
        EXPECT_TRUE(read->options.pretty);
        EXPECT_FALSE(read->options.include_linked);
        EXPECT_FALSE(read->preview_wanted);
        EXPECT_FALSE(read->pdf_wanted);
        EXPECT_TRUE(read->options.profiles.empty());
    }
    const auto all = save_options("document.save", "Tarnolite", doc,
                                  json{{"version", 3}, {"compress", true}, {"preview", true}, {"includeLinked", true},
                                       {"pdfCompatible", true}, {"embedProfiles", nullptr}});
    ASSERT_TRUE(all.has_value()) << all.error().message();
    EXPECT_EQ(all->options.version, 3u);
    EXPECT_TRUE(all->options.compress && all->options.include_linked && all->preview_wanted && all->pdf_wanted);
    const auto nulls = save_options("document.save", "Tarnolite", doc, json{{"version", nullptr}, {"compress", nullptr}});
    ASSERT_TRUE(nulls.has_value());
    EXPECT_EQ(nulls->options.version, 4u);
    EXPECT_FALSE(nulls->options.compress);
}

TEST(NativeOptions, RefusalsNameTheCommandAndTheReason) {
    const Document doc = small_doc();
    struct Row {
        json params;
        std::string message;  // a prefix
    };
    const Row rows[] = {
        {{{"version", 2}, {"compress", true}},
         "invalid parameters for `file.saveAs`: version 2 files can't be compressed: only version 3 and later open "
         "compressed files"},
        {{{"version", 5}}, "invalid parameters for `file.saveAs`: can't save version 5: Tarnolite writes versions 1 to 4"},
        {{{"version", 0}}, "invalid parameters for `file.saveAs`: can't save version 0: Tarnolite writes versions 1 to 4"},
        {{{"preview", nullptr}}, "invalid parameters for `document.export`: Tarnolite Template options: invalid type: "},
        {{{"version", "4"}}, "invalid parameters for `document.export`: Tarnolite Template options: invalid type: string"},
        {{{"version", -1}}, "invalid parameters for `document.export`: Tarnolite Template options: invalid value: "},
        {{{"version", 1.5}}, "invalid parameters for `document.export`: Tarnolite Template options: invalid type: "},
        {{{"version", 4294967296}}, "invalid parameters for `document.export`: Tarnolite Template options: invalid value: "},
        {{{"compress", "yes"}}, "invalid parameters for `document.export`: Tarnolite Template options: invalid type: "},
        // The first offending key by name.
        {{{"preview", 1}, {"compress", 2}},
         "invalid parameters for `document.export`: Tarnolite Template options: invalid type: integer `2`"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.params.dump());
        const auto read = save_options("file.saveAs", "Tarnolite Template", doc, row.params);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().kind(), EngineError::Kind::InvalidParams);
        EXPECT_TRUE(read.error().message().starts_with(row.message)) << read.error().message();
    }
}

TEST(NativeOptions, IndentationFollowsTheNodeCount) {
    Document doc = Document::create(100, 100);
    const NodeId layer = doc.layers.front()->id;
    while (doc.node_count() < 2000) {
        (void)doc.insert(layer, 0, rect(doc.next_id.value, 0, 0, 1, 1));
        doc.next_id = NodeId{doc.next_id.value + 1};
    }
    EXPECT_TRUE(save_options("document.save", "Tarnolite", doc, json::object())->options.pretty);
    (void)doc.insert(layer, 0, rect(doc.next_id.value, 0, 0, 1, 1));
    EXPECT_FALSE(save_options("document.save", "Tarnolite", doc, json::object())->options.pretty);
}

TEST(NativeOptions, CompressionPreferenceFillsOnlyAGap) {
    Prefs on;
    on.use_compression = true;
    Prefs off;
    struct Row {
        const Prefs* prefs;
        json params;
        json expected;
    };
    const Row rows[] = {
        {&on, json::object(), {{"compress", true}}},
        {&on, json(), {{"compress", true}}},
        {&on, {{"version", 2}}, {{"version", 2}}},
        {&on, {{"version", 3}}, {{"version", 3}, {"compress", true}}},
        {&on, {{"compress", false}}, {{"compress", false}}},
        {&on, {{"compress", nullptr}}, {{"compress", true}}},
        {&off, {{"preview", true}}, {{"preview", true}, {"compress", false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.params.dump());
        EXPECT_EQ(with_compression_pref(*row.prefs, row.params), row.expected);
    }
}

TEST(NativePreview, LongerSideIs256Pixels) {
    for (const auto& [w, h, pw, ph] : {std::tuple{1000.0, 10.0, 256u, 3u}, std::tuple{10.0, 1000.0, 3u, 256u},
                                       std::tuple{100.0, 50.0, 256u, 128u}}) {
        SCOPED_TRACE(w);
        const Document doc = Document::create(w, h);
        const auto png = preview_png(doc);
        ASSERT_TRUE(png.has_value()) << png.error().message();
        ASSERT_TRUE(png->has_value());
        EXPECT_EQ(png_size(**png), (std::pair{pw, ph}));
    }
    Document empty = Document::create(10, 10);
    empty.artboards.clear();
    const auto none = preview_png(empty);
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());
    // Without artboards the drawn art gives the region.
    Document art = small_doc();
    art.artboards.clear();
    const auto drawn = preview_png(art);
    ASSERT_TRUE(drawn.has_value() && drawn->has_value());
    EXPECT_EQ(png_size(**drawn), (std::pair{256u, 256u}));
}

TEST(NativeEncode, WritesTheFileTheParametersAskFor) {
    const Document doc = small_doc();
    const auto bytes = encode("Tarnolite", doc, json{{"version", 3}, {"compress", true}, {"preview", true}});
    ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
    EXPECT_EQ((*bytes)[0], 0x1F);
    const auto info = tarnolite_format::load_info(*bytes);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->second.version, 3u);
    EXPECT_TRUE(info->first == doc);
    const auto png = tarnolite_format::preview(*bytes);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png_size(*png), (std::pair{256u, 128u}));

    const auto refused = encode("Tarnolite", doc, json{{"version", 1}, {"compress", true}});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().command_id(), "document.export");

    // A document the readers would refuse is not encoded.
    Document broken = small_doc();
    broken.raster_effects_ppi = std::numeric_limits<double>::infinity();
    const auto unreadable = encode("Tarnolite", broken, json::object());
    ASSERT_FALSE(unreadable.has_value());
    EXPECT_NE(unreadable.error().message().find("can't encode the document: "), std::string::npos)
        << unreadable.error().message();
}

TEST(NativeProfiles, CarriedThroughAFile) {
    // Built-in spaces are never embedded.
    Document doc = small_doc();
    doc.color_profiles.rgb = "sRGB IEC61966-2.1";
    doc.color_profiles.cmyk = "Tarnolite Generic CMYK (SWOP-like)";
    EXPECT_TRUE(embedded_profiles(doc).empty());

    // A file's profiles are registered once, the first eight by name.
    ProfileMap carried;
    for (int i = 0; i < 10; ++i) carried["Native Test RGB " + std::to_string(i)] = fake_icc(false);
    carried["Native Test Bad"] = Bytes(10, 1);
    carried["sRGB IEC61966-2.1"] = Bytes(3, 0);
    const std::vector<std::string> warnings = install_profiles(carried);
    // In name order: "Native Test Bad" comes first and is refused.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "the colour profile \u201CNative Test Bad\u201D the file carries can't be used: invalid ICC profile: "
              "the profile is cut short");
    EXPECT_TRUE(tarnolite_color::cms::profile("Native Test RGB 6").has_value());
    EXPECT_FALSE(tarnolite_color::cms::profile("Native Test RGB 7").has_value());
    EXPECT_TRUE(install_profiles(carried).size() == 1);  // known ones are skipped, no new warnings

    doc.color_profiles.rgb = "Native Test RGB 0";
    const ProfileMap embedded = embedded_profiles(doc);
    ASSERT_EQ(embedded.size(), 1u);
    EXPECT_EQ(embedded.at("Native Test RGB 0"), fake_icc(false));
    const auto with = save_options("document.save", "Tarnolite", doc, json::object());
    EXPECT_EQ(with->options.profiles, embedded);
    const auto without = save_options("document.save", "Tarnolite", doc, json{{"embedProfiles", false}});
    EXPECT_TRUE(without->options.profiles.empty());

    const auto bytes = encode("Tarnolite", doc, json::object());
    ASSERT_TRUE(bytes.has_value());
    const auto loaded = tarnolite_format::load_file(*bytes);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->profiles, embedded);
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fileio::native
