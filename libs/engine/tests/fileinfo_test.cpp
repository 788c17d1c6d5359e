// `file.info`: the report, edits as one undo step, the accepted forms of each
// field and the worded refusals, which leave document and history untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cmd/fileinfo/fileinfo.hpp"
#include "engine_support.hpp"
#include "tarnolite/engine/command_override.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::fileinfo {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_doc::metadata::CopyrightStatus;

class FileInfo : public ::testing::Test {
protected:
    FileInfo() {
        Document doc = three_rects();
        doc.title = "Poster";
        doc.metadata.created = 1700000000;
        s.add_document(std::move(doc), std::nullopt);
    }

    json run(const json& params) {
        auto r = s.execute("file.info", params);
        EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
        return r ? *r : json();
    }

    const Document& doc() const { return *s.active_doc()->document; }
    std::size_t steps() const { return s.active_doc()->history.undo.size(); }

    Session s;
};

TEST_F(FileInfo, ReportsWithoutParametersAndRecordsNothing) {
    const auto before = s.active_doc()->document;
    const json expected = json::parse(R"({
        "artboards": 1, "author": "", "authorTitle": "", "colorMode": "rgb", "copyrightNotice": "",
        "copyrightStatus": "unknown", "copyrightUrl": "", "created": "2023-11-14T22:13:20Z", "description": "",
        "keywords": [], "modified": null, "objects": 4, "rating": 0, "title": "Poster", "units": "Points"})");
    for (const json& params : {json(), json(nullptr), json::object()}) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(run(params), expected);
    }
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(s.active_doc()->document, before);
}

TEST_F(FileInfo, ReportsModeUnitsAndClampedTimes) {
    Document doc = Document::new_with_mode(100, 100, tarnolite_doc::ColorMode::Cmyk);
    doc.units = tarnolite_doc::Unit::FeetInches;
    doc.metadata.created = -62167219200LL - 86400 * 400;
    doc.metadata.modified = 253402300799LL + 3600;
    s.add_document(std::move(doc), std::nullopt);
    const json r = run(json());
    EXPECT_EQ(r["colorMode"], "cmyk");
    EXPECT_EQ(r["units"], "Feet & Inches");
    EXPECT_EQ(r["created"], "0000-01-01T00:00:00Z");
    EXPECT_EQ(r["modified"], "9999-12-31T23:59:59Z");
}

TEST_F(FileInfo, EditIsOneUndoStepAndSendingTheReportBackChangesNothing) {
    const auto before = s.active_doc()->document;
    const json r = run(json::parse(R"({
        "title": "  Summer Fair\n", "author": "Ann Lee", "authorTitle": "Designer",
        "description": "Line one\n\tLine two", "keywords": "fair, summer", "rating": 4,
        "copyrightStatus": "copyrighted", "copyrightNotice": "(c) 2026 Ann Lee",
        "copyrightUrl": "https://example.org/terms", "created": "ignored", "objects": 99})"));
    EXPECT_EQ(r["title"], "Summer Fair");
    EXPECT_EQ(r["keywords"], json::parse(R"(["fair", "summer"])"));
    EXPECT_EQ(r["created"], "2023-11-14T22:13:20Z");
    EXPECT_EQ(r["objects"], 4);

    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(s.active_doc()->history.undo.back().label, "File Info");
    EXPECT_EQ(doc().title, "Summer Fair");
    EXPECT_EQ(doc().metadata.author, "Ann Lee");
    EXPECT_EQ(doc().metadata.author_title, "Designer");
    EXPECT_EQ(doc().metadata.description, "Line one\n\tLine two");
    EXPECT_EQ(doc().metadata.rating, 4);
    EXPECT_EQ(doc().metadata.copyright_status, CopyrightStatus::Copyrighted);
    EXPECT_EQ(doc().metadata.copyright_notice, "(c) 2026 Ann Lee");
    EXPECT_EQ(doc().metadata.copyright_url, "https://example.org/terms");
    EXPECT_EQ(doc().metadata.created, 1700000000);
    EXPECT_EQ(doc().layers, before->layers);

    // The whole report, read-only fields included, goes back as parameters.
    EXPECT_EQ(run(r), r);
    EXPECT_EQ(steps(), 1u);

    ASSERT_TRUE(s.active_doc()->undo().has_value());
    EXPECT_EQ(s.active_doc()->document, before);
    EXPECT_EQ(doc(), *before);
}

TEST_F(FileInfo, AcceptedValues) {
    const std::string long_keyword(MAX_KEYWORD, 'k');
    json thousand = json::array();
    for (int i = 0; i < 1000; ++i) thousand.push_back("k" + std::to_string(i));
    thousand.push_back("K999");  // a repeat is dropped, not counted
    const std::string url = "https://example.org/" + std::string(MAX_URL - 20, 'u');
    // Characters, not bytes: two-byte letters up to the limit.
    std::string wide;
    for (std::size_t i = 0; i < MAX_TEXT; ++i) wide += "\xC3\xA9";

    struct Case {
        json params;
        std::string key;
        json expected;
    };
    const std::vector<Case> cases = {
        {{{"author", "Ann"}}, "author", "Ann"},
        {{{"author", nullptr}}, "author", ""},
        {{{"authorTitle", "\xC2\xA0" "Chief\xE3\x80\x80"}}, "authorTitle", "Chief"},
        {{{"description", "a\n\tb\r\nc"}}, "description", "a\n\tb\r\nc"},
        {{{"description", wide}}, "description", wide},
        {{{"copyrightNotice", " \n"}}, "copyrightNotice", ""},
        {{{"keywords", " Red, blue ;red;  ; Green "}}, "keywords", {"Red", "blue", "Green"}},
        {{{"keywords", {"a", " ", "A"}}}, "keywords", {"a"}},
        {{{"keywords", {"\xC3\x84rger", "\xC3\xA4rger"}}}, "keywords", {"\xC3\x84rger"}},
        {{{"keywords", long_keyword}}, "keywords", {long_keyword}},
        {{{"keywords", thousand}}, "keywords", json(std::vector<json>(thousand.begin(), thousand.end() - 1))},
        {{{"keywords", nullptr}}, "keywords", json::array()},
        {{{"rating", 5}}, "rating", 5},
        {{{"rating", 0}}, "rating", 0},
        {{{"copyrightStatus", "PublicDOMAIN"}}, "copyrightStatus", "publicDomain"},
        {{{"copyrightStatus", "Public Domain"}}, "copyrightStatus", "publicDomain"},
        {{{"copyrightUrl", url}}, "copyrightUrl", url},
        {{{"copyrightUrl", ""}}, "copyrightUrl", ""},
        {{{"title", "\tNew\n"}}, "title", "New"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump().substr(0, 120));
        // A value to change away from, so every row records a change.
        ASSERT_TRUE(s.execute("file.info", json{{"author", "x"}, {"authorTitle", "x"}, {"copyrightNotice", "x"},
                                                {"copyrightStatus", "copyrighted"}, {"copyrightUrl", "x"},
                                                {"description", "x"}, {"keywords", "x"}, {"rating", 1}})
                        .has_value());
        EXPECT_EQ(run(c.params)[c.key], c.expected);
    }
}

TEST_F(FileInfo, RefusalsNameTheFirstBadKeyAndChangeNothing) {
    const std::string long_keyword(MAX_KEYWORD + 1, 'k');
    json too_many = json::array();
    for (std::size_t i = 0; i <= MAX_KEYWORDS; ++i) too_many.push_back("k" + std::to_string(i));
    const std::string long_url = "https://example.org/" + std::string(MAX_URL - 19, 'u');
    const std::string long_text(MAX_TEXT + 1, 'x');

    struct Case {
        json params;
        std::string message;
    };
    const std::vector<Case> cases = {
        {json::array(), "params must be an object"},
        {"title", "params must be an object"},
        {{{"title", "   "}}, "title can't be empty"},
        {{{"title", nullptr}}, "title can't be empty"},
        {{{"title", "a\nb"}}, "title has control characters or line breaks"},
        {{{"title", 3}}, "title must be text"},
        {{{"author", "a\x7f"}}, "author has control characters or line breaks"},
        {{{"authorTitle", "a\xC2\x85z"}}, "authorTitle has control characters or line breaks"},
        {{{"author", false}}, "author must be text"},
        {{{"description", "ring\x07"}}, "description has control characters"},
        {{{"copyrightNotice", json::object()}}, "copyrightNotice must be text"},
        {{{"description", long_text}}, "description is too long (at most 65536 characters)"},
        {{{"copyrightUrl", "https://example.org/a b"}},
         "copyrightUrl must be a URL (no spaces, at most 2048 characters)"},
        {{{"copyrightUrl", "https://example.org/a\xE2\x80\x83z"}},
         "copyrightUrl must be a URL (no spaces, at most 2048 characters)"},
        {{{"copyrightUrl", long_url}}, "copyrightUrl must be a URL (no spaces, at most 2048 characters)"},
        {{{"copyrightUrl", "a\tb"}}, "copyrightUrl has control characters or line breaks"},
        {{{"rating", 6}}, "rating must be a whole number from 0 to 5"},
        {{{"rating", 2.5}}, "rating must be a whole number from 0 to 5"},
        {{{"rating", 3.0}}, "rating must be a whole number from 0 to 5"},
        {{{"rating", -1}}, "rating must be a whole number from 0 to 5"},
        {{{"rating", "3"}}, "rating must be a whole number from 0 to 5"},
        {{{"rating", nullptr}}, "rating must be a whole number from 0 to 5"},
        {{{"copyrightStatus", "public-domain"}}, "copyrightStatus must be unknown, copyrighted or publicDomain"},
        {{{"copyrightStatus", "public  domain"}}, "copyrightStatus must be unknown, copyrighted or publicDomain"},
        {{{"copyrightStatus", nullptr}}, "copyrightStatus must be unknown, copyrighted or publicDomain"},
        {{{"keywords", 7}}, "keywords must be a list of words or a comma-separated string"},
        {{{"keywords", {"a", 7}}}, "keywords must be text"},
        {{{"keywords", {"a\nb"}}}, "keywords has control characters or line breaks"},
        {{{"keywords", "a, b\tc"}}, "keywords must be at most 256 characters, without control characters"},
        {{{"keywords", long_keyword}}, "keywords must be at most 256 characters, without control characters"},
        {{{"keywords", too_many}}, "at most 1000 keywords"},
        {{{"colour", "red"}}, "unknown File Info field `colour`"},
        // Keys are checked in byte order: `author` before `b`, `b` before `title`.
        {{{"author", 1}, {"b", 0}}, "author must be text"},
        {{{"author", "Ann"}, {"b", 0}, {"title", ""}}, "unknown File Info field `b`"},
        {{{"rating", 9}, {"keywords", 1}}, "keywords must be a list of words or a comma-separated string"},
    };
    const auto before = s.active_doc()->document;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump().substr(0, 120));
        auto r = s.execute("file.info", c.params);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error(), EngineError::invalid_params("file.info", c.message));
        EXPECT_EQ(s.active_doc()->document, before);
        EXPECT_EQ(steps(), 0u);
    }
}

TEST_F(FileInfo, TextRuleCountsCharactersAfterTrimming) {
    const std::string padded = "  " + std::string(MAX_TEXT, 'x') + "  ";
    EXPECT_EQ(text("description", padded, Lines::Multi), std::string(MAX_TEXT, 'x'));
    EXPECT_EQ(text("title", nullptr, Lines::Single), "");
    EXPECT_EQ(text("author", "a\tb", Lines::Multi), "a\tb");
}

TEST(FileInfoWithoutDocument, IsUnavailable) {
    Session s;
    auto r = s.execute("file.info", json());
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), EngineError::unavailable("file.info", "no document open"));
    auto direct = tarnolite_engine::cmd::testing::run_unchecked(s, "file.info", json());
    ASSERT_FALSE(direct.has_value());
    EXPECT_EQ(direct.error(), EngineError::no_document());
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fileinfo
