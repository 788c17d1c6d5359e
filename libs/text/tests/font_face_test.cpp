#include <gtest/gtest.h>

#include "font_builder.hpp"
#include "tarnolite/text/builtin_fonts.hpp"
#include "tarnolite/text/font_face.hpp"

using namespace tarnolite_text;
using namespace tarnolite_text::fontdb;
using namespace fonttest;

namespace {

std::shared_ptr<FontFace> face_of(std::map<std::string, Bytes> tables, FaceStyle style = {}) {
    if (!tables.contains("name")) tables["name"] = name_table(names("Test"));
    auto bytes = std::make_shared<const Bytes>(font(std::move(tables)));
    if (style.family.empty()) style = enumerate_faces(*bytes).at(0).second;
    return make_face(FontBytes{*bytes, bytes}, 0, std::move(style), std::nullopt);
}

Bytes hhea_table(std::int16_t asc, std::int16_t desc) {
    Bytes b(36, std::byte{0});
    set16(b, 4, std::uint16_t(asc));
    set16(b, 6, std::uint16_t(desc));
    return b;
}

Bytes post_table(std::int16_t pos, std::int16_t thickness) {
    Bytes b(32, std::byte{0});
    set16(b, 8, std::uint16_t(pos));
    set16(b, 10, std::uint16_t(thickness));
    return b;
}

}  // namespace

TEST(FontFace, MetricsAndTheirFallbacks) {
    Os2 typo;
    typo.fs_selection = 0x80;
    auto a = face_of({{"head", head_table(2048)}, {"hhea", hhea_table(800, -200)}, {"OS/2", os2_table(typo)},
                      {"post", post_table(-100, 50)}});
    EXPECT_EQ(a->units_per_em, 2048);
    EXPECT_EQ(a->ascent, 750);  // typographic metrics asked for
    EXPECT_EQ(a->descent, 250);
    EXPECT_EQ(a->cap_height, 700);
    EXPECT_EQ(a->x_height, 500);
    EXPECT_EQ(a->underline, (Decoration{-100, 50}));
    EXPECT_EQ(a->strikeout, (Decoration{250, 50}));
    EXPECT_TRUE(a->location.empty());
    EXPECT_FALSE(a->shaper_instance);

    // A 77-byte OS/2 counts as absent for weight; version 1 has no heights;
    // a zero underline thickness takes the whole default underline.
    Os2 short_os2;
    short_os2.length = 77;
    short_os2.version = 1;
    short_os2.typo_asc = 0;
    short_os2.typo_desc = 0;
    auto b = face_of({{"head", head_table(0, 1)}, {"hhea", hhea_table(800, -200)}, {"OS/2", os2_table(short_os2)},
                      {"post", post_table(-100, 0)}});
    EXPECT_EQ(b->units_per_em, 1);
    EXPECT_EQ(b->ascent, 800);
    EXPECT_EQ(b->descent, 200);
    EXPECT_EQ(b->weight, 700);  // from macStyle
    EXPECT_EQ(b->cap_height, 0.72 * 800);
    EXPECT_EQ(b->x_height, 0.5 * 800);
    EXPECT_EQ(b->underline, (Decoration{-0.075, 0.05}));
    // With hhea and typographic values all 0, the Windows metrics.
    Os2 win;
    win.typo_asc = 0;
    win.typo_desc = 0;
    auto w = face_of({{"hhea", hhea_table(0, 0)}, {"OS/2", os2_table(win)}});
    EXPECT_EQ(w->ascent, 900);
    EXPECT_EQ(w->descent, 300);

    Os2 oblique;
    oblique.fs_selection = 0x200;
    oblique.weight = 650;
    auto c = face_of({{"OS/2", os2_table(oblique)}});
    EXPECT_TRUE(c->italic);
    EXPECT_EQ(c->weight, 650);
    EXPECT_EQ(c->fs_type(), 0);
}

TEST(FontFace, SymbolCharacterMaps) {
    // A symbol subtable (3, 0) mapping U+F041 only.
    std::vector<embed::CharPair> pairs{{0xF041, 5}, {0xF141, 6}};
    Bytes cmap = embed::build_cmap(pairs);
    set16(cmap, 6, 0);  // encoding 0: symbol
    auto face = face_of({{"cmap", cmap}});
    EXPECT_EQ(face->glyph_for(U'A'), 5u);
    EXPECT_TRUE(face->covers(U'A'));
    EXPECT_EQ(face->glyph_for(U'\u0141'), 0u);  // no retry at or above U+0100
    EXPECT_EQ(face->glyph_for(0xF041), 5u);
}

TEST(FontFace, IdsAndSharedBytes) {
    auto font = builtin_fonts()[0];
    auto style = enumerate_faces(font.bytes).at(0).second;
    auto a = make_face(FontBytes{font.bytes, nullptr}, 0, style, std::nullopt);
    auto b = make_face(FontBytes{font.bytes, nullptr}, 0, style, std::nullopt);
    EXPECT_EQ(b->id, a->id + 1);
    EXPECT_EQ(a->bytes().data(), b->bytes().data());
    EXPECT_EQ(a->version, "Version 3.052;hotconv 1.1.0;makeotfexe 2.6.0");
    EXPECT_EQ(a->family, "Source Sans 3");
    EXPECT_EQ(a->style, "Regular");
    EXPECT_FALSE(make_face(FontBytes{font.bytes, nullptr}, 1, style, std::nullopt));
    // A face without CJK glyphs: the fixed centre and no margins.
    EXPECT_EQ(a->ideographic_centre(), 0.38);
    EXPECT_EQ(a->icf_margins(), IcfMargins{});
    EXPECT_GT(a->advance(a->glyph_for(U'W')), 0);
    EXPECT_EQ(a->advance(1'000'000), 0.5 * a->units_per_em);
}

TEST(FontFace, VerticalMetrics) {
    // vhea with two long records; vmtx: (1000, 100), (900, 50), then one
    // trailing top side bearing.
    Bytes vhea(36, std::byte{0});
    set16(vhea, 34, 2);
    Bytes vmtx;
    put16(vmtx, 1000);
    put16(vmtx, 100);
    put16(vmtx, 900);
    put16(vmtx, 50);
    put16(vmtx, 30);
    Bytes maxp(6, std::byte{0});
    set16(maxp, 4, 10);
    Os2 o;
    auto face = face_of({{"head", head_table(1000)}, {"vhea", vhea}, {"vmtx", vmtx}, {"maxp", maxp},
                         {"hhea", hhea_table(800, -200)}, {"OS/2", os2_table(o)}});
    // No outlines: the origin is the side bearing plus the ascent.
    EXPECT_EQ(face->vertical_glyph(0), (VerticalGlyph{1000, 900}));
    EXPECT_EQ(face->vertical_glyph(2), (VerticalGlyph{900, 830}));
    EXPECT_EQ(face->vertical_glyph(3), std::nullopt);  // trailing array too short

    Bytes vorg;
    put16(vorg, 1);
    put16(vorg, 0);
    put16(vorg, 880);
    put16(vorg, 1);
    put16(vorg, 1);
    put16(vorg, std::uint16_t(870));
    auto with_vorg = face_of({{"head", head_table(1000)}, {"vhea", vhea}, {"vmtx", vmtx}, {"VORG", vorg}});
    EXPECT_EQ(with_vorg->vertical_glyph(0), (VerticalGlyph{1000, 880}));
    EXPECT_EQ(with_vorg->vertical_glyph(1), (VerticalGlyph{900, 870}));

    // Advances of exactly 0.1 em and 4 em are refused.
    for (std::uint16_t advance : {100, 4000}) {
        Bytes edge;
        put16(edge, advance);
        put16(edge, 0);
        Bytes one(36, std::byte{0});
        set16(one, 34, 1);
        auto f = face_of({{"head", head_table(1000)}, {"vhea", one}, {"vmtx", edge}, {"VORG", vorg}});
        EXPECT_EQ(f->vertical_glyph(0), std::nullopt);
    }
}

TEST(FontFace, BaselineValues) {
    // An axis: tag list [icfb icft ideo idtp], scripts [latn, kana]; kana's
    // values with the third offset 0.
    auto axis = [](std::vector<std::string> scripts, std::vector<std::int16_t> coords, std::size_t tags) {
        Bytes b;
        put16(b, 4);
        std::size_t tag_list = 4, tag_bytes = 2 + 4 * tags;
        put16(b, std::uint32_t(tag_list + tag_bytes));
        put16(b, std::uint32_t(tags));
        const char* names[] = {"icfb", "icft", "ideo", "idtp"};
        for (std::size_t i = 0; i < tags; ++i) put32(b, tag(names[i]));
        std::size_t list_at = b.size();
        put16(b, std::uint32_t(scripts.size()));
        std::size_t records_end = 2 + 6 * scripts.size();
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            put32(b, tag(scripts[i]));
            put16(b, std::uint32_t(records_end + i * (6 + 4 + 2 * coords.size() + 4 * coords.size())));
        }
        (void)list_at;
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            // BaseScript: values at 6; BaseValues: default index, count, offsets; coords.
            put16(b, 6);
            put16(b, 0);
            put16(b, 0);
            put16(b, 0);
            put16(b, std::uint32_t(coords.size()));
            std::size_t coord_at = 4 + 2 * coords.size();
            for (std::size_t k = 0; k < coords.size(); ++k)
                put16(b, k == 2 ? 0 : std::uint32_t(coord_at + 4 * k));
            for (std::size_t k = 0; k < coords.size(); ++k) {
                put16(b, 1);
                put16(b, std::uint16_t(coords[k] + std::int16_t(i * 1000)));
            }
        }
        return b;
    };
    auto map = base_values(axis({"latn", "kana"}, {-120, 880, -100, 900}, 4));
    ASSERT_TRUE(map);
    EXPECT_EQ(*map, (BaselineMap{{tag("icfb"), 880}, {tag("icft"), 1880}, {tag("idtp"), 1900}}));
    auto two = base_values(axis({"latn"}, {-120, 880}, 3));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->size(), 2u);
    Bytes nothing(4, std::byte{0});
    EXPECT_FALSE(base_values(nothing));
}

TEST(FontFace, NormalisedLocation) {
    Bytes avar;
    put16(avar, 1);
    put16(avar, 0);
    put16(avar, 0);
    put16(avar, 1);
    put16(avar, 4);  // -1 -> -1, 0 -> 0, 0.5 -> 0.25, 1 -> 1
    for (auto [from, to] : {std::pair{-16384, -16384}, {0, 0}, {8192, 4096}, {16384, 16384}}) {
        put16(avar, std::uint16_t(std::int16_t(from)));
        put16(avar, std::uint16_t(std::int16_t(to)));
    }
    auto bytes = font({{"name", name_table(names("V"))}, {"fvar", fvar_table({{"wght", 100, 400, 900}}, {})},
                       {"avar", avar}});
    auto face = sfnt::Face::open(bytes, 0);
    std::vector<Variation> v{{tag("wght"), 650}};
    EXPECT_EQ(normalise_location(*face, v), std::vector<std::int16_t>{4096});
    std::vector<Variation> low{{tag("wght"), 0}, {tag("xxxx"), 3}};
    EXPECT_EQ(normalise_location(*face, low), std::vector<std::int16_t>{-16384});
    std::vector<Variation> at_default{{tag("wght"), 400}};
    EXPECT_TRUE(normalise_location(*face, at_default).empty());
}
