#include "tarnolite/pdf/encrypt.hpp"

#include <gtest/gtest.h>

#include "tarnolite/pdf/lab_spot.hpp"

namespace tarnolite_pdf::encrypt {
namespace {

Bytes as_bytes(std::string_view s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

TEST(Lexer, TokensOfEveryKind) {
    const std::string text = "% comment\n 12 -3.5 .5 /Na#6De (a\\(b\\)\\101\\\nc) <48 65 6> [ ] << >> { } foo ) true";
    Lexer lex(as_bytes(text));
    struct Row {
        TokenKind kind;
        std::string text;
    };
    const std::vector<Row> rows = {
        {TokenKind::Integer, "12"},   {TokenKind::Real, "-3.5"},      {TokenKind::Real, ".5"},
        {TokenKind::Name, "Name"},    {TokenKind::String, "a(b)Ac"},  {TokenKind::HexString, "He`"},
        {TokenKind::ArrayOpen, ""},   {TokenKind::ArrayClose, ""},    {TokenKind::DictOpen, ""},
        {TokenKind::DictClose, ""},   {TokenKind::BraceOpen, ""},     {TokenKind::BraceClose, ""},
        {TokenKind::Keyword, "foo"},  {TokenKind::Stray, ""},         {TokenKind::Keyword, "true"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto t = lex.next();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->kind, row.kind);
        if (!row.text.empty()) {
            EXPECT_EQ(t->text, row.text);
        }
    }
    EXPECT_FALSE(lex.next());
}

TEST(Lexer, ObjectsWithReferencesAndSourceRanges) {
    const std::string text = "  << /Type /Catalog /Pages 2 0 R /Kids [1 2 0 R 3] /N null >> trailing";
    Lexer lex(as_bytes(text));
    const auto o = lex.object();
    ASSERT_TRUE(o);
    ASSERT_TRUE(o->dict());
    EXPECT_EQ(text.substr(o->start, o->end - o->start).substr(0, 2), "<<");
    EXPECT_EQ(text.substr(o->end - 2, 2), ">>");
    ASSERT_TRUE(o->get("Pages") && o->get("Pages")->ref());
    EXPECT_EQ(*o->get("Pages")->ref(), (Ref{2, 0}));
    const Array& kids = *o->get("Kids")->array();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(*kids[0].integer(), 1);
    EXPECT_EQ(*kids[1].ref(), (Ref{2, 0}));
    EXPECT_TRUE(o->get("N")->is_null());
    EXPECT_EQ(lex.next()->text, "trailing");
}

TEST(Lexer, MalformedObjects) {
    const std::vector<std::string> texts = {"<< /A 1", "[1 2", "<< 1 2 >>", "]",
                                            std::string(300, '[') + std::string(300, ']')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        Lexer lex(as_bytes(text));
        EXPECT_FALSE(lex.object());
    }
}

TEST(Lexer, HeaderNeedsThreeTokens) {
    Lexer ok(as_bytes(" 12 3 obj << >>"));
    const auto h = ok.header();
    EXPECT_TRUE(h.ok);
    EXPECT_EQ(h.num, 12);
    EXPECT_EQ(h.gen, 3);
    Lexer bad(as_bytes("12 3 endobj"));
    EXPECT_FALSE(bad.header().ok);
    EXPECT_EQ(bad.pos(), 0u);
}

TEST(Integer, DecimalWithOptionalSign) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> rows = {
        {"0", 0},
        {"-5", -5},
        {"+7", 7},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"1.0", std::nullopt},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775809", std::nullopt},
    };
    for (const auto& [text, value] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(integer(text), value);
    }
}

TEST(Rc4, KnownVectorAndSymmetry) {
    const auto out = rc4(as_bytes("Key"), as_bytes("Plaintext"));
    const std::vector<std::uint8_t> expected = {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3};
    EXPECT_EQ(out, expected);
    EXPECT_EQ(rc4(as_bytes("Key"), out), std::vector<std::uint8_t>(as_bytes("Plaintext").begin(), as_bytes("Plaintext").end()));
}

TEST(OwnerKey, RoundsHashTheKeyLengthOnly) {
    // Revision 2 is the plain digest; revision 3 with a 5-byte key hashes 5
    // bytes in every round, so it differs from hashing the whole digest.
    const auto r2 = owner_key("owner", 2, 5);
    const auto r3 = owner_key("owner", 3, 5);
    const auto r3_long = owner_key("owner", 3, 16);
    EXPECT_EQ(r2.size(), 5u);
    EXPECT_EQ(r3.size(), 5u);
    EXPECT_EQ(r3_long.size(), 16u);
    EXPECT_NE(r2, r3);
    EXPECT_FALSE(std::equal(r3.begin(), r3.end(), r3_long.begin()));
}

TEST(LabSpot, FindFromAPosition) {
    const auto b = as_bytes("abcabc");
    EXPECT_EQ(lab_spot::find(b, "bc", 0), 1u);
    EXPECT_EQ(lab_spot::find(b, "bc", 2), 4u);
    EXPECT_EQ(lab_spot::find(b, "bc", 5), std::nullopt);
    EXPECT_EQ(lab_spot::find(b, "a", 7), std::nullopt);
    EXPECT_EQ(lab_spot::find(b, "", 6), 6u);
    EXPECT_EQ(lab_spot::rfind(b, "abc"), 3u);
}

}  // namespace
}  // namespace tarnolite_pdf::encrypt
