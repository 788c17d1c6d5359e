#include "tarnolite/pdf/pages.hpp"

#include <gtest/gtest.h>

#include "encrypted_files.hpp"
#include "pdf_builder.hpp"
#include "pdf_file.hpp"
#include "tarnolite/pdf/editing.hpp"

namespace tarnolite_pdf {
namespace {

using test::bytes;
using test::one_page;
using test::pdf;
using test::stream;

std::string message_of(const PdfResult<PdfFilePtr>& r) { return r ? std::string("opened") : r.error().message(); }

TEST(PagesOpen, PostScriptIsRefusedFromFourBytes) {
    EXPECT_EQ(message_of(pages::open(bytes("%!PS-Adobe-3.0"), std::nullopt)), PdfError::postscript().message());
    const std::string eps = std::string("\xC5\xD0\xD3\xC6", 4) + "rest";
    EXPECT_EQ(message_of(pages::open(bytes(eps), std::nullopt)), PdfError::postscript().message());
    const auto short_one = pages::open(bytes("%!P"), std::nullopt);
    ASSERT_FALSE(short_one);
    EXPECT_EQ(short_one.error().kind(), PdfError::Kind::Unreadable);
    EXPECT_TRUE(short_one.error().message().starts_with("cannot read PDF: "));
}

TEST(PagesOpen, PasswordsOfEveryRevision) {
    const std::string plain = one_page("0 0 10 10 re f");
    struct Row {
        int revision;
        std::optional<std::string> password;
        std::string expect;
    };
    const std::vector<Row> rows = {
        {2, std::nullopt, PdfError::needs_password().message()},
        {2, "", PdfError::needs_password().message()},
        {2, "user", "opened"},
        {2, "owner", "opened"},
        {2, "nope", PdfError::wrong_password().message()},
        {3, "owner", "opened"},
        {4, "user", "opened"},
        {4, "owner", "opened"},
        {4, "nope", PdfError::wrong_password().message()},
        {5, "user", "opened"},
        {6, "owner", "opened"},
        {6, "nope", PdfError::wrong_password().message()},
        {6, std::nullopt, PdfError::needs_password().message()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(fmt::format("R{} {}", row.revision, row.password.value_or("(none)")));
        const std::string file = test::encrypted(plain, row.revision, "user", "owner");
        const auto opened = pages::open(bytes(file), row.password);
        EXPECT_EQ(message_of(opened), row.expect);
        if (opened) {
            EXPECT_EQ(pages::page_count(**opened), 1u);
        }
    }
}

TEST(PagesOpen, OwnerPasswordOfA40BitRevision3File) {
    const std::string file = test::r3_40bit("0 0 10 10 re f", "us", "boss");
    const auto b = bytes(file);
    // The user password comes back from the owner entry; the parser agrees
    // by opening the file with either password.
    EXPECT_EQ(pages::user_from_owner(b, "boss"), "us");
    EXPECT_NE(pages::user_from_owner(b, "other"), "us");
    for (const char* password : {"us", "boss"}) {
        SCOPED_TRACE(password);
        const auto opened = pages::open(b, std::string(password));
        ASSERT_TRUE(opened) << opened.error().message();
        EXPECT_EQ(pages::page_count(**opened), 1u);
    }
    EXPECT_EQ(message_of(pages::open(b, std::string("bad"))), PdfError::wrong_password().message());
}

TEST(PagesInfo, SizesBoxesAndRotation) {
    struct Row {
        std::string entries;
        std::pair<double, double> size;
        int rotation;
        pages::Box art;
        pages::Box media;
    };
    const std::vector<Row> rows = {
        {"/MediaBox [0 0 612 792]", {612, 792}, 0, {0, 0, 612, 792}, {0, 0, 612, 792}},
        {"/MediaBox [0 0 612 792] /CropBox [0 0 0 0]", {595.2756f, 841.8898f}, 0, {0, 0, 0, 0}, {0, 0, 612, 792}},
        {"/MediaBox [0 0 612 792] /Rotate 270", {792, 612}, 270, {0, 0, 612, 792}, {0, 0, 612, 792}},
        {"/MediaBox [0 0 612 792] /Rotate -90", {792, 612}, 270, {0, 0, 612, 792}, {0, 0, 612, 792}},
        {"/MediaBox [612 792 0 0] /ArtBox [10 10 50 60]", {612, 792}, 0, {10, 10, 50, 60}, {0, 0, 612, 792}},
        {"/MediaBox [0 0 100 100] /ArtBox [50 50 150 150]", {100, 100}, 0, {50, 50, 100, 100}, {0, 0, 100, 100}},
        {"/MediaBox [0 0 100 0.5]", {100, 1}, 0, {0, 0, 100, 0.5}, {0, 0, 100, 0.5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entries);
        const auto info = pages::info(bytes(one_page("", "", row.entries)), std::nullopt);
        ASSERT_TRUE(info);
        ASSERT_EQ(info->pages.size(), 1u);
        const pages::PageInfo& p = info->pages[0];
        EXPECT_EQ(p.size, row.size);
        EXPECT_EQ(p.rotation, row.rotation);
        ASSERT_EQ(p.boxes.size(), 5u);
        EXPECT_EQ(p.boxes[0].first, CropTo::Art);
        EXPECT_EQ(p.boxes[0].second, row.art);
        EXPECT_EQ(p.boxes[4].first, CropTo::Media);
        EXPECT_EQ(p.boxes[4].second, row.media);
    }
}

TEST(IllustratorData, PiecesJoinedUntilTheFirstMissing) {
    const std::string one = "first;", two = "second;", three = "third";
    auto file = [&](bool with_second) {
        std::vector<std::string> objects = {
            "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /PieceInfo << /Illustrator << /Private 4 0 R >> >> >>",
            with_second ? "<< /AIPrivateData1 5 0 R /AIPrivateData2 6 0 R /AIPrivateData3 7 0 R >>"
                        : "<< /AIPrivateData1 5 0 R /AIPrivateData3 7 0 R >>",
            stream("", one), stream("", two), stream("", three)};
        return pdf(objects);
    };
    EXPECT_EQ(pages::illustrator_data(bytes(file(true)), std::nullopt), bytes(one + two + three));
    EXPECT_EQ(pages::illustrator_data(bytes(file(false)), std::nullopt), bytes(one));
    EXPECT_EQ(pages::illustrator_data(bytes(one_page("")), std::nullopt), std::nullopt);
}

TEST(EditingData, PageHashOfKnownPages) {
    const std::string empty = pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
    const auto none = pages::open(bytes(empty), std::nullopt);
    ASSERT_TRUE(none);
    EXPECT_EQ(editing::page_hash(**none), "cbf29ce484222325");
    const std::string page = pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"});
    const auto one = pages::open(bytes(page), std::nullopt);
    ASSERT_TRUE(one);
    EXPECT_EQ(editing::page_hash(**one), "e3448e6e29210cc0");
}

TEST(EditingData, FoundByFileNameAndCheckedByHash) {
    auto file = [](const std::string& desc, const std::string& name) {
        return pdf({"<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Kids [6 0 R] >> >> >>",
                    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                    "<< /Type /Filespec /F (" + name + ") /Desc (" + desc + ") /EF << /F 5 0 R >> >>",
                    stream("/Type /EmbeddedFile", "{\"native\": true}"), "<< /Names [(x) 4 0 R] >>"});
    };
    const auto intact = editing::editing_with(bytes(file("Tarnolite editing data; page hash e3448e6e29210cc0  ",
                                                         "tarnolite-editing.tarnolite")),
                                              std::nullopt);
    ASSERT_TRUE(intact);
    EXPECT_TRUE(intact->intact);
    EXPECT_EQ(intact->data, bytes("{\"native\": true}"));
    const auto changed = editing::editing_with(bytes(file("page hash 0000000000000000", "tarnolite-editing.tarnolite")),
                                               std::nullopt);
    ASSERT_TRUE(changed);
    EXPECT_FALSE(changed->intact);
    const auto no_hash = editing::editing_with(bytes(file("", "tarnolite-editing.tarnolite")), std::nullopt);
    ASSERT_TRUE(no_hash);
    EXPECT_TRUE(no_hash->intact);
    EXPECT_FALSE(editing::editing_with(bytes(file("", "other.tarnolite")), std::nullopt));
}

}  // namespace
}  // namespace tarnolite_pdf
