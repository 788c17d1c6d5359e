#include <gtest/gtest.h>

#include "font_builder.hpp"
#include "tarnolite/text/builtin_fonts.hpp"
#include "tarnolite/text/embed.hpp"
#include "tarnolite/text/font_db.hpp"

using namespace tarnolite_text;
using namespace tarnolite_text::fontdb;
using namespace fonttest;

namespace {

Bytes bytes_of(std::initializer_list<int> v) {
    Bytes out;
    for (int x : v) out.push_back(std::byte(x));
    return out;
}

FontFacePtr builtin(std::size_t i) {
    auto font = builtin_fonts()[i];
    auto faces = enumerate_faces(font.bytes);
    return make_face(FontBytes{font.bytes, nullptr}, 0, faces.at(0).second, std::nullopt);
}

}  // namespace

TEST(Embed, FileWriterOrdersTablesAndSetsChecksums) {
    Bytes head = head_table();
    Bytes a = bytes_of({1, 2, 3, 4, 5});
    Bytes b = bytes_of({9});
    std::vector<embed::Table> tables{{tag("zzzz"), a}, {tag("head"), head}, {tag("aaaa"), b}, {tag("zzzz"), b}};
    auto file = embed::sfnt(0x00010000, tables);
    ASSERT_TRUE(file);
    auto face = sfnt::Face::open(*file, 0);
    ASSERT_TRUE(face);
    ASSERT_EQ(face->records().size(), 3u);
    EXPECT_EQ(face->records()[0].tag, tag("aaaa"));
    EXPECT_EQ(face->records()[1].tag, tag("head"));
    EXPECT_EQ(face->records()[2].tag, tag("zzzz"));
    // The first of two tables with one tag is kept.
    EXPECT_EQ(face->records()[2].length, 5u);
    EXPECT_EQ(face->records()[2].checksum, 0x01020304u + 0x05000000u);
    // The head adjustment makes the whole file's word sum the magic number.
    EXPECT_EQ(embed::checksum(*file), 0xB1B0AFBAu);
    EXPECT_EQ(file->size() % 4, 0u);
    // Header fields for three tables.
    EXPECT_EQ(*sfnt::u16(*file, 6), 32u);
    EXPECT_EQ(*sfnt::u16(*file, 8), 1u);
    EXPECT_EQ(*sfnt::u16(*file, 10), 16u);

    EXPECT_FALSE(embed::sfnt(0x00010000, {}));
    std::vector<embed::Table> short_head{{tag("head"), b}};
    EXPECT_FALSE(embed::sfnt(0x00010000, short_head));
    std::vector<embed::Table> many;
    for (std::uint32_t i = 0; i < 4096; ++i) many.emplace_back(i, b);
    EXPECT_FALSE(embed::sfnt(0x00010000, many));
    many.pop_back();
    EXPECT_TRUE(embed::sfnt(0x00010000, many));
    // sfnt_of takes font versions only.
    std::vector<std::pair<sfnt::Tag, std::span<const std::byte>>> one{{tag("name"), b}};
    EXPECT_TRUE(sfnt_of(tag("OTTO"), one));
    EXPECT_FALSE(sfnt_of(tag("wOFF"), one));
}

TEST(Embed, RunsAndCharacterMaps) {
    std::vector<embed::CharPair> abc{{0x61, 1}, {0x62, 2}, {0x63, 3}};
    EXPECT_EQ(embed::runs(abc), (std::vector<embed::Run>{{0x61, 0x63, 1}}));
    auto cmap = embed::build_cmap(abc);
    // One format 4 subtable with the run and the closing segment.
    EXPECT_EQ(*sfnt::u16(cmap, 2), 1u);
    EXPECT_EQ(*sfnt::u16(cmap, 4), 3u);
    EXPECT_EQ(*sfnt::u16(cmap, 6), 1u);
    EXPECT_EQ(*sfnt::u16(cmap, 12), 4u);
    EXPECT_EQ(*sfnt::u16(cmap, 12 + 6), 4u);  // segCountX2 = 2 segments

    // A character beyond the BMP adds a format 12 subtable after the format 4 one.
    std::vector<embed::CharPair> emoji{{0x41, 1}, {0x1F600, 2}};
    auto both = embed::build_cmap(emoji);
    EXPECT_EQ(*sfnt::u16(both, 2), 2u);
    EXPECT_EQ(*sfnt::u16(both, 4 + 8 + 2), 10u);

    // 8,188 BMP runs still fit a format 4 subtable of 65,528 bytes; 8,189 do not.
    auto spaced = [](std::size_t n) {
        std::vector<embed::CharPair> out;
        for (std::size_t i = 0; i < n; ++i) out.push_back({std::uint32_t(i * 2 + 1), std::uint16_t(1)});
        return out;
    };
    auto fits = embed::build_cmap(spaced(8188));
    EXPECT_EQ(*sfnt::u16(fits, 2), 1u);
    EXPECT_EQ(*sfnt::u16(fits, 12 + 2), 65528u);
    auto over = embed::build_cmap(spaced(8189));
    EXPECT_EQ(*sfnt::u16(over, 2), 1u);
    EXPECT_EQ(*sfnt::u16(over, 6), 10u);
}

TEST(Embed, VerdictsFromFsType) {
    struct Case {
        std::uint16_t fs_type;
        Embedding verdict;
    } cases[] = {
        {0x0000, Embedding::Subset},    {0x0002, Embedding::Forbidden}, {0x0006, Embedding::Subset},
        {0x0004, Embedding::Subset},    {0x0008, Embedding::Subset},    {0x0200, Embedding::Forbidden},
        {0x0208, Embedding::Forbidden}, {0x0102, Embedding::Forbidden}, {0x0100, Embedding::WholeOnly},
        {0x0108, Embedding::WholeOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fs_type);
        EXPECT_EQ(embedding_of(c.fs_type), c.verdict);
    }
}

TEST(Embed, SubsetOfHelloReopensWithTheOriginalOutlines) {
    FontFacePtr face = builtin(0);
    std::u32string text = U"Hello";
    auto embedded = face->embed(std::span<const char32_t>(text.data(), text.size()));
    ASSERT_TRUE(embedded);
    EXPECT_TRUE(embedded->subset);
    EXPECT_FALSE(embedded->cff);
    EXPECT_LT(embedded->data.size() * 10, face->bytes().size());
    auto shared = std::make_shared<const std::vector<std::byte>>(embedded->data);
    auto styles = enumerate_faces(*shared);
    ASSERT_FALSE(styles.empty());
    auto small = make_face(FontBytes{*shared, shared}, 0, styles[0].second, std::nullopt);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->family, "Source Sans 3");
    FontDb db(FontPaths{std::vector<Path>{}}, BuiltIns::None);
    for (char32_t c : text) {
        SCOPED_TRACE(std::uint32_t(c));
        std::uint32_t g = small->glyph_for(c);
        ASSERT_NE(g, 0u);
        EXPECT_EQ(*db.outline(*small, g), *db.outline(*face, face->glyph_for(c)));
        EXPECT_EQ(small->advance(g), face->advance(face->glyph_for(c)));
    }
    EXPECT_EQ(small->glyph_for(U'z'), 0u);
    // The OS/2 character range follows the embedded characters.
    auto reopened = sfnt::Face::open(*shared, 0);
    auto os2 = reopened->table(tag("OS/2"));
    EXPECT_EQ(*sfnt::u16(*os2, 64), 0x48u);
    EXPECT_EQ(*sfnt::u16(*os2, 66), 0x6Fu);
}

TEST(Embed, PermissionsDecideBetweenSubsetWholeAndNothing) {
    auto make = [](std::uint16_t fs_type) {
        Os2 o;
        o.fs_type = fs_type;
        std::vector<embed::CharPair> pairs{{0x41, 1}};
        auto bytes = std::make_shared<const Bytes>(
            font({{"name", name_table(names("Perm"))}, {"OS/2", os2_table(o)}, {"head", head_table()},
                  {"cmap", embed::build_cmap(pairs)}}));
        return make_face(FontBytes{*bytes, bytes}, 0, enumerate_faces(*bytes).at(0).second, std::nullopt);
    };
    std::u32string a = U"A";
    EXPECT_FALSE(make(0x0002)->embed(std::span<const char32_t>(a.data(), 1)));
    EXPECT_FALSE(make(0x0200)->embed(std::span<const char32_t>(a.data(), 1)));
    // Whole only: the whole face, the same bytes whatever the characters.
    auto whole = make(0x0100);
    auto w1 = whole->embed(std::span<const char32_t>(a.data(), 1));
    auto w2 = whole->embed({});
    ASSERT_TRUE(w1);
    EXPECT_FALSE(w1->subset);
    EXPECT_EQ(w1->data, w2->data);
    // This tiny font cannot be subset (no outlines to cut): a static face
    // falls back to the whole copy.
    auto any = make(0x0000)->embed(std::span<const char32_t>(a.data(), 1));
    ASSERT_TRUE(any);
}
