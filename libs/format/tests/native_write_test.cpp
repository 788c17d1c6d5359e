// Writing native files: round trips through every version and layout, the
// blob tail threshold, image selection, default options, and the refusals.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "native_fixtures.hpp"
#include "writer_limits.hpp"
#include "tarnolite/format/base64.hpp"
#include "tarnolite/format/legacy.hpp"
#include "tarnolite/format/reader.hpp"
#include "tarnolite/format/writer.hpp"

namespace tarnolite_format {
namespace {

using namespace testing;

bool has_marker(const Bytes& body) {
    return text_of(body).find(std::string_view(BLOB_MARKER, sizeof BLOB_MARKER)) != std::string::npos;
}

// The plain body of a file (unpacked when compressed).
Bytes body_of(const Bytes& file) {
    auto unpacked = unpack(file);
    EXPECT_TRUE(unpacked.has_value());
    return Bytes(unpacked->body.begin(), unpacked->body.end());
}

// The envelope parsed as JSON.
nlohmann::json envelope_of(const Bytes& file) {
    const Bytes body = body_of(file);
    const auto [json, tail] = split_tail(body);
    return nlohmann::json::parse(json.begin(), json.end());
}

Document rich_document() {
    Document doc = sample({"small", "large"});
    doc.images["small"] = tarnolite_doc::ImageBlob{"image/png", shared(payload(BLOB_THRESHOLD - 1, 1)), nullptr};
    doc.images["large"] = tarnolite_doc::ImageBlob{"image/jpeg", shared(payload(BLOB_THRESHOLD, 2)), nullptr};
    doc.color_profiles.cmyk = "Press CMYK";
    doc.template_ = true;
    return doc;
}

SaveOptions rich_options(std::uint32_t version, bool compress, bool pretty) {
    SaveOptions options;
    options.version = version;
    options.compress = compress;
    options.pretty = pretty;
    options.preview = payload(BLOB_THRESHOLD * 2, 3);
    options.pdf = payload(BLOB_THRESHOLD, 4);
    options.profiles["Press CMYK"] = payload(BLOB_THRESHOLD - 1, 5);
    options.profiles["Wide RGB"] = payload(BLOB_THRESHOLD + 10, 6);
    return options;
}

TEST(NativeWrite, RoundTripsThroughEveryVersionAndLayout) {
    const Document doc = rich_document();
    for (std::uint32_t version = 1; version <= 4; ++version) {
        for (bool compress : {false, true}) {
            if (compress && version < 3) continue;
            for (bool pretty : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "version " << version << " compress " << compress << " pretty "
                                                  << pretty);
                const SaveOptions options = rich_options(version, compress, pretty);
                auto file = save_with(doc, options);
                ASSERT_TRUE(file.has_value()) << file.error().message();
                EXPECT_EQ(compress, file->size() >= 2 && (*file)[0] == 0x1F && (*file)[1] == 0x8B);
                EXPECT_TRUE(sniff(*file));

                auto loaded = load_file(*file);
                ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
                EXPECT_EQ(loaded->version, version);
                EXPECT_EQ(loaded->legacy_word, version < 3);
                EXPECT_TRUE(loaded->document == doc);
                EXPECT_EQ(loaded->document.color_profiles.cmyk, std::optional<std::string>("Press CMYK"));
                EXPECT_EQ(loaded->profiles, options.profiles);
                EXPECT_EQ(preview(*file), options.preview);
                EXPECT_EQ(pdf_content(*file), options.pdf);

                const Bytes body = body_of(*file);
                // Indented only when not compressed; compact text has no white space.
                EXPECT_EQ(pretty && !compress, text_of(body).starts_with("{\n  \"format\": "));
                // Only version 4 has a tail: the 8192-byte image, profile and PDF copy.
                EXPECT_EQ(version == 4, has_marker(body));
                const nlohmann::json env = envelope_of(*file);
                EXPECT_EQ(env["format"], version >= 3 ? "tarnolite" : "ombrelune");
                EXPECT_EQ(env["generator"], "Tarnolite 0.8.0");
                EXPECT_EQ(env["document"]["images"], nlohmann::json::object());
                EXPECT_EQ(env["document"].contains("color_profiles"), version >= 3);
            }
        }
    }
}

TEST(NativeWrite, BlobTailTakesPayloadsFromTheThresholdInOrder) {
    const auto file = save_with(rich_document(), rich_options(4, false, false));
    ASSERT_TRUE(file.has_value());
    const nlohmann::json env = envelope_of(*file);
    // Images in key order ("large" before "small"), then profiles by name, then the PDF copy.
    EXPECT_EQ(env["images"]["large"]["blob"], nlohmann::json::array({0, 8192}));
    EXPECT_FALSE(env["images"]["large"].contains("data"));
    EXPECT_FALSE(env["images"]["small"].contains("blob"));
    EXPECT_EQ(base64_decode(env["images"]["small"]["data"].get<std::string>())->size(), 8191u);
    EXPECT_FALSE(env["profiles"]["Press CMYK"].contains("blob"));
    EXPECT_EQ(env["profiles"]["Wide RGB"]["blob"], nlohmann::json::array({8192, 8202}));
    EXPECT_EQ(env["pdf"]["blob"], nlohmann::json::array({16394, 8192}));
    EXPECT_EQ(env["pdf"]["mime"], "application/pdf");
    EXPECT_EQ(env["profiles"]["Wide RGB"]["mime"], "application/vnd.iccprofile");
    // The preview is always base64, whatever its size.
    EXPECT_FALSE(env["preview"].contains("blob"));
    EXPECT_EQ(env["preview"]["mime"], "image/png");
    // Member order of the envelope.
    const std::string text = text_of(*file);
    const std::vector<std::string> order = {"\"format\"", "\"version\"", "\"generator\"", "\"preview\"",
                                            "\"profiles\"", "\"pdf\"", "\"document\"", "\"images\""};
    std::size_t last = 0;
    for (const auto& key : order) {
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GE(at, last) << key;
        last = at;
    }
}

// Large bodies are compressed slice by slice on several threads: the output
// must still be one member any gzip reader takes, and the same every time.
TEST(NativeWrite, LargeCompressedFilesAreDeterministic) {
    Document doc = sample({"big"});
    Bytes pixels = payload(3 << 20, 9);
    for (std::size_t i = 0; i < pixels.size(); i += 3) pixels[i] = 0;  // something to compress
    doc.images["big"] = tarnolite_doc::ImageBlob{"image/png", shared(pixels), nullptr};
    SaveOptions options;
    options.compress = true;
    const auto first = save_with(doc, options);
    const auto second = save_with(doc, options);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_LT(first->size(), pixels.size());
    const auto loaded = load(*first);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    EXPECT_EQ(*loaded->images.at("big").data, pixels);
}

TEST(NativeWrite, SmallPayloadsOnlyGiveNoTailAndAPlainEnd) {
    Document doc = sample({"a"});
    doc.images["a"] = tarnolite_doc::ImageBlob{"image/png", shared(payload(100, 1)), nullptr};
    SaveOptions options;
    options.pretty = false;
    const auto file = save_with(doc, options);
    ASSERT_TRUE(file.has_value());
    EXPECT_FALSE(has_marker(*file));
    EXPECT_EQ(file->back(), '}');

    const auto bare = save_with(Document::create(10, 10), options);
    ASSERT_TRUE(bare.has_value());
    EXPECT_TRUE(text_of(*bare).ends_with(",\"images\":{}}"));
    EXPECT_TRUE(text_of(*bare).starts_with("{\"format\":\"tarnolite\",\"version\":4,\"generator\":\"Tarnolite 0.8.0\","
                                           "\"document\":{"));
}

TEST(NativeWrite, OnlyReferencedImagesAreWritten) {
    Document doc = sample({"used"});
    doc.images["used"] = tarnolite_doc::ImageBlob{"image/png", shared(payload(10, 1)), nullptr};
    doc.images["orphan"] = tarnolite_doc::ImageBlob{"image/png", shared(payload(10, 2)), nullptr};
    const auto loaded = load(save(doc, false));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(loaded->images.count("used"));
    EXPECT_FALSE(loaded->images.count("orphan"));
}

// What placed documents bring with them when loaded stays out of the file.
TEST(NativeWrite, LeavesOutThePlacedDocumentsResources) {
    Document doc = sample({"placed:pic", "own"});
    doc.images["placed:pic"] = tarnolite_doc::ImageBlob{"image/png", shared(payload(10, 1)), nullptr};
    doc.images["own"] = tarnolite_doc::ImageBlob{"image/png", shared(payload(10, 2)), nullptr};
    const auto art = std::make_shared<const Node>(Node::path(NodeId{500}, tarnolite_geom::shapes::rectangle({0, 0, 1, 1}), {}));
    doc.symbols.push_back(tarnolite_doc::Symbol{"placed:sym", art});
    doc.symbols.push_back(tarnolite_doc::Symbol{"mine", art});
    const auto loaded = load(save(doc, false));
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    EXPECT_FALSE(loaded->images.count("placed:pic"));
    EXPECT_TRUE(loaded->images.count("own"));
    ASSERT_EQ(loaded->symbols.size(), 1u);
    EXPECT_EQ(loaded->symbols[0].name, "mine");
    // The caller's document is untouched.
    EXPECT_EQ(doc.symbols.size(), 2u);
    EXPECT_TRUE(doc.images.count("placed:pic"));
}

TEST(NativeWrite, LinkedOnlyImagesKeepTheirProxyUnlessAskedForThePixels) {
    const Bytes full = payload(50, 1);
    Bytes jpeg_proxy = payload(20, 2);
    jpeg_proxy[0] = 0xFF;
    jpeg_proxy[1] = 0xD8;
    Document doc = sample({}, {"linked", "same"});
    doc.images["linked"] = tarnolite_doc::ImageBlob{"image/tiff", shared(full), shared(jpeg_proxy)};
    const auto proxy_only = shared(payload(30, 3));
    doc.images["same"] = tarnolite_doc::ImageBlob{"image/png", proxy_only, proxy_only};

    struct Row {
        bool include_linked;
        std::string mime;
        Bytes bytes;
        bool proxy;
    };
    for (const Row& row : {Row{false, "image/jpeg", jpeg_proxy, true}, Row{true, "image/tiff", full, false}}) {
        SCOPED_TRACE(row.include_linked);
        SaveOptions options;
        options.include_linked = row.include_linked;
        const auto file = save_with(doc, options);
        ASSERT_TRUE(file.has_value());
        const nlohmann::json env = envelope_of(*file);
        EXPECT_EQ(env["images"]["linked"]["mime"], row.mime);
        EXPECT_EQ(env["images"]["linked"].value("proxy", false), row.proxy);
        // A proxy that is the data itself stays a proxy either way.
        EXPECT_EQ(env["images"]["same"]["proxy"], true);
        const auto loaded = load(*file);
        ASSERT_TRUE(loaded.has_value());
        const tarnolite_doc::ImageBlob& blob = loaded->images.at("linked");
        EXPECT_EQ(*blob.data, row.bytes);
        EXPECT_EQ(blob.proxy == blob.data, row.proxy);
        EXPECT_EQ(row.proxy, blob.proxy != nullptr);
    }
}

TEST(NativeWrite, DefaultOptionsIndentUpTo2000Nodes) {
    for (std::uint64_t paths : {1998u, 1999u}) {
        Document doc = Document::create(100, 100);
        const NodeId layer = doc.layers.front()->id;
        for (std::uint64_t i = 0; i < paths; ++i) {
            (void)doc.insert(layer, i,
                             Node::path(*doc.allocate_id(), tarnolite_geom::shapes::rectangle({0, 0, 1, 1}), {}));
        }
        // The layer counts too: 1999 nodes, then 2000... plus one more.
        const std::uint64_t nodes = paths + 1;
        const SaveOptions options = SaveOptions::for_doc(doc);
        EXPECT_EQ(options.pretty, nodes <= 2000) << nodes;
        EXPECT_EQ(options.version, 4u);
        EXPECT_FALSE(options.compress);
    }
    Document doc = Document::create(100, 100);
    (void)doc.insert(doc.layers.front()->id, 0,
                     Node::path(*doc.allocate_id(), tarnolite_geom::shapes::rectangle({0, 0, 1, 1}), {}));
    Document big = doc;
    const NodeId layer = big.layers.front()->id;
    while (big.node_count() < 2001) {
        (void)big.insert(layer, 0, Node::path(*big.allocate_id(), tarnolite_geom::shapes::rectangle({0, 0, 1, 1}), {}));
    }
    EXPECT_FALSE(SaveOptions::for_doc(big).pretty);
    big.layers.clear();
    EXPECT_TRUE(SaveOptions::for_doc(big).pretty);
}

TEST(NativeWrite, RefusesVersionsAndCompressionItCannotWrite) {
    const Document doc = sample();
    struct Row {
        std::uint32_t version;
        bool compress;
        std::string message;
    };
    const Row rows[] = {
        {0, false, "can't save version 0: Tarnolite writes versions 1 to 4"},
        {5, false, "can't save version 5: Tarnolite writes versions 1 to 4"},
        {2, true, "version 2 files can't be compressed: only version 3 and later open compressed files"},
        {1, true, "version 1 files can't be compressed: only version 3 and later open compressed files"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        SaveOptions options;
        options.version = row.version;
        options.compress = row.compress;
        ASSERT_FALSE(options.check().has_value());
        EXPECT_EQ(options.check().error().message(), row.message);
        const auto file = save_with(doc, options);
        ASSERT_FALSE(file.has_value());
        EXPECT_EQ(file.error().message(), row.message);
    }
}

// What the program saves it opens again: a document the readers would refuse
// is not written at all.
TEST(NativeWrite, RefusesDocumentsThatWouldNotReadBack) {
    Document not_finite = sample();
    not_finite.raster_effects_ppi = std::nan("");

    Document deep = sample();
    Node inner = Node::path(NodeId{900}, tarnolite_geom::shapes::rectangle({0, 0, 1, 1}), {});
    for (std::uint64_t i = 0; i < 140; ++i) {
        Node g;
        g.id = NodeId{1000 + i};
        NodeKind::Group group;
        group.children.push_back(std::make_shared<Node>(std::move(inner)));
        g.kind.value = std::move(group);
        inner = std::move(g);
    }
    (void)deep.insert(deep.layers.front()->id, 0, std::move(inner));

    for (const auto& [doc, words] : {std::pair{&not_finite, "not finite"}, std::pair{&deep, "deeper than the 127 levels"}}) {
        SCOPED_TRACE(words);
        for (std::uint32_t version = 1; version <= 4; ++version) {
            SaveOptions options;
            options.version = version;
            const auto file = save_with(*doc, options);
            ASSERT_FALSE(file.has_value());
            EXPECT_EQ(file.error().kind(), FormatError::Kind::Encode);
            EXPECT_TRUE(file.error().message().starts_with("can't encode the document: ")) << file.error().message();
            EXPECT_NE(file.error().message().find(words), std::string::npos) << file.error().message();
        }
        EXPECT_TRUE(save_file(*doc).empty());
        EXPECT_TRUE(save(*doc, true).empty());
    }
}

TEST(NativeWrite, RefusesTextAndSizesTheReaderWouldRefuse) {
    Document bad_text = sample();
    bad_text.title = "caf\xE9";  // Latin-1, not UTF-8
    const auto refused = save_with(bad_text, SaveOptions{});
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().message().starts_with("can't encode the document: it holds text that is not valid UTF-8"))
        << refused.error().message();
    bad_text.title = "caf\xC3\xA9 \xF0\x9F\x8E\xA8";
    const auto fine = save_with(bad_text, SaveOptions{});
    ASSERT_TRUE(fine.has_value());
    EXPECT_EQ(load(*fine)->title, bad_text.title);

    // A compressed body must unpack within the reader's limit.
    const Document doc = sample();
    SaveOptions compressed;
    compressed.compress = true;
    SaveOptions plain;
    plain.pretty = false;
    const std::size_t body = save_with(doc, plain)->size();
    EXPECT_TRUE(save_with_limits(doc, compressed, WriterLimits{body}).has_value());
    const auto too_big = save_with_limits(doc, compressed, WriterLimits{body - 1});
    ASSERT_FALSE(too_big.has_value());
    EXPECT_EQ(too_big.error().kind(), FormatError::Kind::Encode);
    EXPECT_NE(too_big.error().message().find("save it uncompressed"), std::string::npos);
}

TEST(NativeWrite, Version1WritesSortedMembersAndFullAnchors) {
    Document doc = sample();
    SaveOptions options;
    options.version = 1;
    options.pretty = false;
    const auto file = save_with(doc, options);
    ASSERT_TRUE(file.has_value());
    const std::string text = text_of(*file);
    // Sorted keys: "artboards" comes first in the record.
    EXPECT_NE(text.find("\"document\":{\"artboards\":"), std::string::npos);
    EXPECT_NE(text.find("\"anchors\":[{\"in\":{\"x\":"), std::string::npos);
    EXPECT_TRUE(load(*file).has_value());

    nlohmann::json tree = nlohmann::json::parse(R"({"a":[{"anchors":[{"p":[1,2]},{"p":[3,4],"in":[0,0],"kind":"Smooth","x":1},
        {"p":[1]},5]}],"anchors":{"p":[1,2]}})");
    legacy::anchors_to_v1(tree);
    const nlohmann::json point = {{"x", 1}, {"y", 2}};
    EXPECT_EQ(tree["a"][0]["anchors"][0], (nlohmann::json{{"in", point}, {"kind", "Corner"}, {"out", point}, {"p", point}}));
    EXPECT_EQ(tree["a"][0]["anchors"][1],
              (nlohmann::json{{"in", {{"x", 0}, {"y", 0}}}, {"kind", "Smooth"}, {"out", {{"x", 3}, {"y", 4}}},
                              {"p", {{"x", 3}, {"y", 4}}}}));
    EXPECT_EQ(tree["a"][0]["anchors"][2], nlohmann::json::parse(R"({"p":[1]})"));
    EXPECT_EQ(tree["a"][0]["anchors"][3], 5);
    // `anchors` that is no array is searched like any member.
    EXPECT_EQ(tree["anchors"], nlohmann::json::parse(R"({"p":[1,2]})"));
}

TEST(NativeWrite, ToJsonIsTheRecordAlone) {
    const Document doc = sample();
    const auto compact = to_json(doc, false);
    const auto pretty = to_json(doc, true);
    ASSERT_TRUE(compact && pretty);
    EXPECT_TRUE(compact->starts_with("{\"version\":"));
    EXPECT_TRUE(pretty->starts_with("{\n  \"version\": "));
    EXPECT_EQ(nlohmann::json::parse(*compact), nlohmann::json::parse(*pretty));
}

}  // namespace
}  // namespace tarnolite_format
