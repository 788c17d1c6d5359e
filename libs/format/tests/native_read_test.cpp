// Reading native files: sniffing, unpacking, the tail split, the light
// reader, and every refusal with its words.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "native_fixtures.hpp"
#include "tarnolite/format/base64.hpp"
#include "tarnolite/format/reader.hpp"
#include "tarnolite/format/writer.hpp"

namespace tarnolite_format {
namespace {

using namespace testing;

// A minimal valid document record.
std::string document_json() {
    return *to_json(Document::create(10, 10), false);
}

std::string envelope(std::string_view members) {
    return fmt::format(R"({{"format":"tarnolite","version":4,"document":{}{}}})", document_json(), members);
}

Bytes with_tail(const std::string& json, const Bytes& tail) {
    Bytes out = bytes_of(json);
    out.insert(out.end(), std::begin(BLOB_MARKER), std::end(BLOB_MARKER));
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

TEST(NativeRead, ErrorTexts) {
    const std::pair<FormatError, std::string> rows[] = {
        {FormatError::not_native("trailing characters"), "not a Tarnolite file: trailing characters"},
        {FormatError::newer(5), "file version 5 is newer than this Tarnolite supports (4)"},
        {FormatError::bad_image("img"), "invalid image data for `img`"},
        {FormatError::bad_version(9), "can't save version 9: Tarnolite writes versions 1 to 4"},
        {FormatError::compressed_old(2),
         "version 2 files can't be compressed: only version 3 and later open compressed files"},
        {FormatError::too_large(), "the compressed file unpacks to more than 512 MB"},
        {FormatError::encode("why"), "can't encode the document: why"},
    };
    for (const auto& [error, text] : rows) EXPECT_EQ(error.message(), text);
}

TEST(NativeRead, SniffLooksAtTheStartOnly) {
    const std::string file = envelope("");
    struct Row {
        Bytes bytes;
        bool native;
        const char* what;
    };
    const Row rows[] = {
        {bytes_of(file), true, "plain"},
        {gzip(bytes_of(file)), true, "compressed"},
        {bytes_of(" \n\t" + file), true, "ASCII white space first"},
        {bytes_of("\xC2\xA0\xE3\x80\x80" + file), true, "Unicode white space first"},
        {bytes_of("\xEF\xBB\xBF" + file), false, "byte-order mark"},
        {bytes_of(R"({"format":"galvinthorp"})"), true, "old word"},
        {bytes_of(R"({"title":"tarnolite"})"), false, "unquoted... no: the word is quoted"},
        {bytes_of(R"({"a":"x tarnolite"})"), false, "word inside a longer string"},
        {bytes_of(R"([{"format":"tarnolite"}])"), false, "not an object"},
        {bytes_of(std::string(300, ' ') + file), false, "word past 256 bytes"},
        {Bytes{0x1F}, false, "one gzip byte"},
        {Bytes{}, false, "empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (std::string_view(row.what).starts_with("unquoted")) {
            EXPECT_TRUE(sniff(row.bytes));  // any quoted occurrence counts, not only the format
            continue;
        }
        EXPECT_EQ(sniff(row.bytes), row.native);
    }
    // Damage after the first 256 unpacked bytes does not change the answer,
    // but the full reader refuses the file.
    Bytes damaged = gzip(bytes_of(file + std::string(4000, ' ')));
    damaged[damaged.size() - 6] ^= 0xFF;
    EXPECT_TRUE(sniff(damaged));
    const auto loaded = load_file(damaged);
    ASSERT_FALSE(loaded.has_value());
    EXPECT_TRUE(loaded.error().message().starts_with("not a Tarnolite file: damaged compressed data: "))
        << loaded.error().message();
}

TEST(NativeRead, RefusesBadFilesWithTheirWords) {
    const std::string doc = document_json();
    const std::string good = envelope("");
    Bytes truncated_gzip = gzip(bytes_of(good));
    truncated_gzip.resize(truncated_gzip.size() / 2);
    std::string deep = R"({"format":"tarnolite","version":4,"document":)" + doc + R"(,"x":)" + std::string(200, '[') +
                       std::string(200, ']') + "}";
    struct Row {
        Bytes bytes;
        std::string message;  // a prefix of the message
    };
    const Row rows[] = {
        {bytes_of(good.substr(0, good.size() - 5)), "not a Tarnolite file: EOF while parsing"},
        {truncated_gzip, "not a Tarnolite file: damaged compressed data: unexpected end of file"},
        {Bytes{0x1F, 0x8B, 0x08, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         "not a Tarnolite file: damaged compressed data: "},
        {bytes_of(good + "x"), "not a Tarnolite file: trailing characters at line 1"},
        {bytes_of(good + "\n" + std::string(BLOB_MARKER, sizeof BLOB_MARKER)), "not a Tarnolite file: "},
        {bytes_of(R"({"format":"tarnolite","version":4})"), "not a Tarnolite file: missing field `document`"},
        {bytes_of(R"({"version":4,"document":)" + doc + "}"), "not a Tarnolite file: missing field `format`"},
        {bytes_of(R"({"format":"tarnolite","format":"tarnolite","version":4,"document":)" + doc + "}"),
         "not a Tarnolite file: duplicate field `format`"},
        {bytes_of(R"({"format":"Tarnolite","version":4,"document":)" + doc + "}"),
         "not a Tarnolite file: format is `Tarnolite`"},
        {bytes_of(R"({"format":"otherapp","version":4,"document":)" + doc + "}"),
         "not a Tarnolite file: format is `otherapp`"},
        {bytes_of(R"({"format":7,"version":4,"document":)" + doc + "}"),
         "not a Tarnolite file: invalid type: integer `7`, expected a string"},
        {bytes_of(R"({"format":"tarnolite","version":"4","document":)" + doc + "}"),
         "not a Tarnolite file: invalid type: string \"4\", expected u32"},
        {bytes_of("[1]"), "not a Tarnolite file: invalid type: sequence, expected struct File"},
        {bytes_of(envelope(R"(,"images":[])")), "not a Tarnolite file: invalid type: sequence, expected a map"},
        {bytes_of(envelope(R"(,"images":{"a":5})")), "not a Tarnolite file: invalid type: integer `5`, expected struct Image"},
        {bytes_of(envelope(R"(,"images":{"a":{"data":""}})")), "not a Tarnolite file: missing field `mime`"},
        {bytes_of(deep), "not a Tarnolite file: recursion limit exceeded"},
        {bytes_of(R"({"format":"tarnolite","version":5,"document":)" + doc + "}"),
         "file version 5 is newer than this Tarnolite supports (4)"},
        {bytes_of(envelope(R"(,"images":{"a":{"mime":"image/png","data":"QQ="}})")), "invalid image data for `a`"},
        {with_tail(envelope(R"(,"images":{"a":{"mime":"image/png","blob":[2,3]}})"), Bytes(4)),
         "invalid image data for `a`"},
        {with_tail(envelope(R"(,"images":{"b":{"mime":"image/png","blob":[1,18446744073709551615]}})"), Bytes(4)),
         "invalid image data for `b`"},
        {bytes_of(envelope(R"(,"images":{"a":{"mime":"image/png","blob":[0,1]}})")), "invalid image data for `a`"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(text_of(row.bytes).substr(0, 120));
        const auto loaded = load_file(row.bytes);
        ASSERT_FALSE(loaded.has_value());
        EXPECT_TRUE(loaded.error().message().starts_with(row.message)) << loaded.error().message();
    }
}

TEST(NativeRead, AColourChannelPastSinglePrecisionIsRefusedSoWhatOpensAlsoSaves) {
    // The largest single-precision channel opens and saves again; a larger
    // one is refused in words instead of opening as an unsavable infinity.
    const std::string channel = "3.4028235e38";
    for (const std::string& value : {channel, std::string("1e300")}) {
        SCOPED_TRACE(value);
        std::string json = envelope("");
        const std::size_t at = json.find(R"("r":)");
        ASSERT_NE(at, std::string::npos);
        const std::size_t end = json.find_first_of(",}", at);
        json.replace(at + 4, end - at - 4, value);
        const auto loaded = load_file(bytes_of(json));
        if (value == channel) {
            ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
            const auto saved = to_json(loaded->document, false);
            EXPECT_TRUE(saved.has_value());
        } else {
            ASSERT_FALSE(loaded.has_value());
            EXPECT_NE(loaded.error().message().find("invalid value: floating point `1e+300`, expected an f32"),
                      std::string::npos)
                << loaded.error().message();
        }
    }
}

TEST(NativeRead, StopsUnpackingOneBytePastTheLimit) {
    // A well-compressed stream of zeros: the limit is met exactly, then exceeded.
    const Bytes zeros = gzip(Bytes(1 << 20, 0));
    EXPECT_LT(zeros.size(), 4096u);
    auto exact = unpack(zeros, 1 << 20);
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->body.size(), std::size_t{1} << 20);
    const auto over = unpack(zeros, (1 << 20) - 1);
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error().message(), "the compressed file unpacks to more than 512 MB");

    const Bytes file = gzip(bytes_of(envelope("")));
    const std::uint64_t size = envelope("").size();
    EXPECT_TRUE(load_file(file, size).has_value());
    const auto refused = load_file(file, size - 1);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind(), FormatError::Kind::TooLarge);
    // Bytes after the first member are ignored.
    Bytes trailing = file;
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
    EXPECT_TRUE(load_file(trailing).has_value());
}

TEST(NativeRead, PayloadsComeFromTheTailOrTheBase64) {
    const Bytes tail = {1, 2, 3, 4, 5};
    const std::string json = envelope(R"(,"images":{"both":{"mime":"image/png","data":"QQ==","blob":[1,2]},)"
                                      R"("empty":{"mime":"image/png","blob":[5,0]},"b64":{"mime":"image/gif","data":"Q Q = ="},)"
                                      R"("proxy":{"mime":"image/png","data":"QUI=","proxy":true}},)"
                                      R"("profiles":{"bad":{"mime":"x","data":"@@@@"},"out":{"mime":"x","blob":[4,2]},)"
                                      R"("ok":{"mime":"x","blob":[0,1]}})");
    const auto loaded = load_file(with_tail(json, tail));
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    const auto& images = loaded->document.images;
    EXPECT_EQ(*images.at("both").data, (Bytes{2, 3}));
    EXPECT_TRUE(images.at("empty").data->empty());
    EXPECT_EQ(*images.at("b64").data, (Bytes{0x41}));
    EXPECT_EQ(images.at("b64").mime, "image/gif");
    EXPECT_EQ(images.at("b64").proxy, nullptr);
    EXPECT_EQ(images.at("proxy").proxy, images.at("proxy").data);
    // Unreadable profiles are left out without failing the read.
    EXPECT_EQ(loaded->profiles, (std::map<std::string, Bytes>{{"ok", Bytes{1}}}));

    // [0, 0] without any tail is an empty payload.
    const auto no_tail = load_file(bytes_of(envelope(R"(,"images":{"z":{"mime":"image/png","blob":[0,0]}})")));
    ASSERT_TRUE(no_tail.has_value());
    EXPECT_TRUE(no_tail->document.images.at("z").data->empty());
}

TEST(NativeRead, AcceptsOlderWordsAndVersionsAndTheOldProfileForm) {
    std::string record = document_json();
    record.insert(record.size() - 1, R"(,"unknown":{"colorProfiles":{"rgb":"Old RGB","cmyk":null}})");
    for (const auto& [word, version, legacy] : {std::tuple{"galvinthorp", 0, true}, std::tuple{"ombrelune", 2, true},
                                                std::tuple{"tarnolite", 3, false}}) {
        SCOPED_TRACE(word);
        const std::string json = fmt::format(R"({{"generator":"other","version":{},"document":{},"format":"{}"}})",
                                             version, record, word);
        auto gz = gzip(bytes_of(json));
        const auto info = load_info(gz);
        ASSERT_TRUE(info.has_value()) << info.error().message();
        EXPECT_EQ(info->second.version, static_cast<std::uint32_t>(version));
        EXPECT_EQ(info->second.legacy_word, legacy);
        EXPECT_EQ(info->first.color_profiles.rgb, std::optional<std::string>("Old RGB"));
        EXPECT_FALSE(info->first.color_profiles.cmyk);
        EXPECT_TRUE(info->first.unknown.is_empty_object());
    }
}

TEST(NativeRead, SplitTailNeedsTheMarkerRightAfterTheValue) {
    const Bytes tail = {9, 8, 7};
    const Bytes file = with_tail(R"({"a":"}"})", tail);
    const auto [json, rest] = split_tail(file);
    EXPECT_EQ(text_of(Bytes(json.begin(), json.end())), R"({"a":"}"})");
    EXPECT_EQ(Bytes(rest.begin(), rest.end()), tail);

    for (const std::string& text : {std::string("  "), std::string("{\"a\":"), std::string("12x")}) {
        const Bytes plain = with_tail(text, tail);
        EXPECT_EQ(split_tail(plain).first.size(), plain.size()) << text;
        EXPECT_TRUE(split_tail(plain).second.empty());
    }
    // A number followed by the marker ends at the marker's line feed.
    EXPECT_EQ(split_tail(with_tail("12", tail)).second.size(), 3u);
}

TEST(NativeRead, LightReaderFindsPreviewAndPdfOrNothing) {
    const Bytes png = payload(20, 1);
    const Bytes pdf = payload(30, 2);
    const std::string json = envelope(fmt::format(R"(,"preview":{{"mime":"image/png","data":"{}"}},)"
                                                  R"("pdf":{{"mime":"application/pdf","blob":[0,30]}})",
                                                  base64_encode(png)));
    const Bytes file = gzip(with_tail(json, pdf));
    EXPECT_EQ(preview(file), png);
    EXPECT_EQ(pdf_content(file), pdf);
    const auto found = head(file);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->second, pdf);

    const Bytes plain = bytes_of(envelope(R"(,"preview":null)"));
    EXPECT_FALSE(preview(plain));
    EXPECT_FALSE(pdf_content(plain));
    EXPECT_FALSE(preview(bytes_of("not json")));
    EXPECT_FALSE(preview(bytes_of(json + " x")));
    // A record whose tail range is out of bounds gives nothing.
    EXPECT_FALSE(pdf_content(with_tail(json, Bytes(10))));
    // The format and the version are not looked at.
    EXPECT_EQ(preview(bytes_of(fmt::format(R"({{"preview":{{"mime":"x","data":"{}"}},"version":99}})",
                                           base64_encode(png)))),
              png);
}

}  // namespace
}  // namespace tarnolite_format
