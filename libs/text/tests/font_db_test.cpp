#include <gtest/gtest.h>

#include <fstream>

#include "font_builder.hpp"
#include "tarnolite/text/builtin_fonts.hpp"
#include "tarnolite/text/font_db.hpp"

using namespace tarnolite_text;
using namespace tarnolite_text::fontdb;
using namespace fonttest;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("tarnolite_fontdb_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path write(const std::string& name, const Bytes& bytes) const {
        fs::path p = path / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }
};

Bytes styled(const std::string& family, const std::string& style, std::uint16_t weight = 400, bool italic = false,
             std::vector<NameRec> extra = {}) {
    auto n = names(family, style);
    n.insert(n.end(), extra.begin(), extra.end());
    Os2 o;
    o.weight = weight;
    o.fs_selection = italic ? 1 : 0;
    std::vector<embed::CharPair> pairs{{0x41, 1}, {0x2603, 2}};
    return font({{"name", name_table(n)}, {"OS/2", os2_table(o)}, {"head", head_table()},
                 {"cmap", embed::build_cmap(pairs)}});
}

FontDb empty_db(std::vector<Path> paths = {}) { return FontDb(FontPaths{std::move(paths)}, BuiltIns::None); }

}  // namespace

TEST(FontDb, BuiltInFacesWithAnEmptyCatalogue) {
    FontDb db(FontPaths{std::vector<Path>{}});
    auto faces = db.faces();
    ASSERT_EQ(faces.size(), 9u);
    EXPECT_EQ(faces[0]->family, "Source Sans 3");
    EXPECT_EQ(faces[3]->style, "Italic");
    EXPECT_TRUE(faces[3]->italic);
    EXPECT_EQ(faces[4]->family, "Source Serif 4");
    EXPECT_EQ(faces[8]->family, "JetBrains Mono");
    EXPECT_TRUE(db.is_loaded("source sans 3"));
    EXPECT_FALSE(db.face_by_id(0));
    EXPECT_EQ(db.face_by_id(faces[2]->id), faces[2]);
    EXPECT_EQ(db.generation(), 0u);
    EXPECT_EQ(*db.family_list(), (std::vector<std::string>{"Inter", "JetBrains Mono", "Source Sans 3", "Source Serif 4"}));
    EXPECT_EQ(db.generation(), 1u);  // the first scan, of nothing
    EXPECT_EQ(db.styles("source sans 3"), (std::vector<std::string>{"Regular", "Semibold", "Bold", "Italic"}));
    EXPECT_EQ(db.styles("Inter"), (std::vector<std::string>{"Regular", "Medium", "SemiBold"}));
    EXPECT_TRUE(db.has_family("SOURCE SANS 3"));
    EXPECT_TRUE(db.has_family("SourceSans3"));  // through the family key
    EXPECT_FALSE(db.has_family("Nope Sans"));
    EXPECT_EQ(db.find_family("source-sans-3"), "Source Sans 3");
    EXPECT_EQ(db.find_postscript("SourceSans3-Semibold")->style, "Semibold");
    EXPECT_FALSE(db.find_postscript("--"));

    auto nope = db.resolve("Nope Sans", "Bold");
    ASSERT_TRUE(nope);
    EXPECT_EQ(nope->second, FaceMatch::OtherFamily);
    EXPECT_EQ(nope->first, faces[2]);
    auto black = db.resolve("Source Sans 3", "Black");
    EXPECT_EQ(black->second, FaceMatch::OtherStyle);
    EXPECT_EQ(black->first->style, "Bold");
    EXPECT_EQ(db.resolve("source sans 3", "Semibold")->second, FaceMatch::Exact);
    // An empty style: the face nearest 400 and upright, another style.
    EXPECT_EQ(db.resolve("Source Sans 3", "")->second, FaceMatch::OtherStyle);
    EXPECT_EQ(db.face_version("Source Sans 3", "Bold", "9.999"), faces[2]);
    EXPECT_EQ(db.versions(faces[0]), std::vector<FontFacePtr>{faces[0]});

    FontDb none = empty_db();
    EXPECT_FALSE(none.face("Source Sans 3", "Regular"));
    EXPECT_FALSE(none.resolve("X", "Y"));
    EXPECT_TRUE(none.styles("X").empty());
}

TEST(FontDb, ScanWalksFoldersAndCataloguesByName) {
    TempDir dir;
    dir.write("a.TTF", styled("Alpha", "Regular"));
    dir.write("sub/c.otf", styled("Alpha", "Bold", 700));
    dir.write("sub/deeper/d.ttf", styled("alpha", "Italic", 400, true));
    dir.write("skip.ttf.bak", styled("Skipped", "Regular"));
    dir.write(".ttf", styled("Skipped", "Regular"));
    dir.write("x.woff", styled("Skipped", "Regular"));
    auto direct = dir.write("named/direct.bin", styled("Direct", "Regular"));
    fs::create_directory_symlink(dir.path / "sub", dir.path / "loop");
    FontDb db = empty_db({dir.path, direct, dir.path / "missing"});
    EXPECT_EQ(db.load_system_fonts(), 4u);
    auto catalog = db.catalog();
    ASSERT_EQ(catalog.size(), 2u);
    EXPECT_EQ(catalog["alpha"].faces.size(), 3u);
    EXPECT_EQ(catalog["direct"].name, "Direct");
    EXPECT_EQ(db.generation(), 1u);
    EXPECT_EQ(db.load_system_fonts(), 4u);  // scans again
    EXPECT_EQ(db.generation(), 2u);
    db.ensure_catalog();  // no scan
    EXPECT_EQ(db.generation(), 2u);

    EXPECT_FALSE(db.installed_fonts_changed());
    dir.write("sub/new.ttf", styled("Gamma", "Regular"));
    EXPECT_TRUE(db.installed_fonts_changed());

    // Only catalogued: listed, and known, without loading anything.
    EXPECT_TRUE(db.has_family("ALPHA"));
    EXPECT_FALSE(db.is_loaded("Alpha"));
    EXPECT_EQ(db.styles("alpha"), (std::vector<std::string>{"Regular", "Bold", "Italic"}));
    // Asking for a face loads the family's files.
    auto bold = db.resolve("Alpha", "Bold");
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->second, FaceMatch::Exact);
    EXPECT_EQ(bold->first->style, "Bold");
    EXPECT_TRUE(db.is_loaded("Alpha"));
    EXPECT_EQ(db.faces().size(), 3u);
}

TEST(FontDb, MatchingByWeightAndSlope) {
    FontDb db = empty_db();
    auto add = [&](Bytes b) { return db.add_font_from(std::make_shared<const Bytes>(std::move(b)), std::nullopt); };
    EXPECT_EQ(add(styled("W", "Regular", 400)), 1u);
    EXPECT_EQ(add(styled("W", "Black", 900)), 1u);
    EXPECT_EQ(add(styled("I", "Italic", 400, true)), 1u);
    EXPECT_EQ(add(styled("I", "Bold", 700)), 1u);
    EXPECT_EQ(db.find("W", "Bold")->style, "Black");
    EXPECT_EQ(db.find("I", "Bold Italic")->style, "Italic");
    // The same bytes again add nothing and change nothing.
    std::uint64_t g = db.generation();
    EXPECT_EQ(add(styled("W", "Regular", 400)), 0u);
    EXPECT_EQ(db.generation(), g);
    EXPECT_EQ(add(Bytes(40, std::byte{7})), 0u);
    // Another version is another face.
    EXPECT_EQ(add(styled("W", "Regular", 400, false, {{5, "Version 2"}})), 1u);
    auto w = db.find("W", "Regular");
    EXPECT_EQ(db.versions(w).size(), 2u);
    EXPECT_EQ(db.face_version("W", "Regular", "Version 2")->version, "Version 2");
    // Without the default family, the fallback is the first loaded face.
    EXPECT_EQ(db.face("Unknown", "Regular")->family, "W");
}

TEST(FontDb, CanonicalNames) {
    TempDir dir;
    dir.write("g.ttf", font({{"name", name_table({{16, "Example Grotesk"}, {17, "Black"}, {1, "Example Grotesk Black"},
                                                  {2, "Regular"}, {6, "ExampleGrotesk-Black"},
                                                  {16, "\xC3\x89xample", 0x040C}})}}));
    FontDb db = empty_db({dir.path});
    using P = std::pair<std::string, std::string>;
    struct Case {
        const char* family;
        const char* style;
        P out;
    } cases[] = {
        {"Example Grotesk Black", "Regular", {"Example Grotesk", "Black"}},
        {"ExampleGrotesk-Black", "Italic", {"Example Grotesk", "Black"}},
        {"Example Grotesk Black", "Italic", {"Example Grotesk", "Black"}},
        {"example grotesk", "Bold", {"example grotesk", "Bold"}},    // catalogued under that name
        {"\xC3\xA9xample", "Bold", {"Example Grotesk", "Bold"}},     // a translated family, other case
        {"", "", {"", ""}},
        {"Nothing", "x", {"Nothing", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(db.canonical(c.family, c.style), c.out);
    }
    EXPECT_EQ(db.by_postscript_name("examplegrotesk-black"), (P{"Example Grotesk", "Black"}));
}

TEST(FontDb, FamilyListsAreSharedUntilTheFontsChange) {
    TempDir dir;
    dir.write("h.ttf", styled(".Hidden", "Regular"));
    dir.write("s.ttf", styled("Source Sans Pro", "Regular"));
    dir.write("u.ttf", styled("\xC3\x84rger", "Regular"));
    dir.write("l.ttf", styled("inter", "Regular"));
    FontDb db(FontPaths{std::vector<Path>{dir.path}});
    auto list = db.family_list();
    EXPECT_EQ(*list, (std::vector<std::string>{".Hidden", "Inter", "JetBrains Mono", "Source Sans 3", "Source Sans Pro",
                                               "Source Serif 4", "\xC3\x84rger"}));
    EXPECT_EQ(db.family_list(), list);
    auto menu = db.menu_family_list();
    EXPECT_EQ(menu->front(), "Inter");
    EXPECT_EQ(db.menu_family_list(), menu);
    db.add_font_from(std::make_shared<const Bytes>(styled("Zeta", "Regular")), std::nullopt);
    EXPECT_NE(db.family_list(), list);
    EXPECT_EQ(db.family_list()->back(), "\xC3\x84rger");
    EXPECT_NE(db.menu_family_list(), menu);
}

TEST(FontDb, FallbackFaces) {
    FontDb db(FontPaths{std::vector<Path>{}});
    auto faces = db.faces();
    EXPECT_EQ(db.fallback_for(U'A', 0), faces[0]);
    EXPECT_EQ(db.fallback_for(U'A', faces[0]->id), faces[1]);  // Semibold (600) before Bold
    EXPECT_EQ(db.fallback_for(U' ', 0), faces[0]);
    // A control character no loaded face covers gets nothing; one that a
    // face maps is answered like any other.
    for (char32_t c : {U'\u0001', U'\u0085', U'\u009F'}) {
        SCOPED_TRACE(std::uint32_t(c));
        bool covered = std::any_of(faces.begin(), faces.end(), [&](const FontFacePtr& f) { return f->covers(c); });
        EXPECT_EQ(bool(db.fallback_for(c, 0)), covered);
    }
    EXPECT_FALSE(db.fallback_for(0x10FFFD, 0));

    // A catalogued file that covers the character is loaded for it.
    TempDir dir;
    dir.write("snow.ttf", styled("Snow", "Regular"));
    FontDb with(FontPaths{std::vector<Path>{dir.path}});
    auto snow = with.fallback_for(0x2603, 0);
    ASSERT_TRUE(snow);
    EXPECT_EQ(snow->family, "Snow");
    EXPECT_FALSE(with.fallback_for(0x2603, snow->id));
}

TEST(FontDb, OutlinesAreCachedAndClosedWithoutALineBack) {
    FontDb db(FontPaths{std::vector<Path>{}});
    auto face = db.faces()[0];
    std::uint32_t o = face->glyph_for(U'O');
    auto first = db.outline(*face, o);
    EXPECT_EQ(db.outline(*face, o), first);  // the same shared path
    ASSERT_FALSE(first->empty());
    // Each contour: a move, drawing, a close, and no line back to the move's point.
    tarnolite_geom::Point start;
    for (std::size_t i = 0; i < first->size(); ++i) {
        if (auto* m = std::get_if<tarnolite_geom::MoveTo>(&(*first)[i])) start = m->p;
        if (std::holds_alternative<tarnolite_geom::ClosePath>((*first)[i])) {
            ASSERT_GT(i, 0u);
            auto* line = std::get_if<tarnolite_geom::LineTo>(&(*first)[i - 1]);
            EXPECT_FALSE(line && line->p == start);
        }
    }
    // The outline is y down: the top of the O lies above the baseline at negative y.
    auto box = tarnolite_geom::bounding_box(*first);
    EXPECT_LT(box.y0, -600);
    EXPECT_TRUE(db.outline(*face, face->glyph_for(U' '))->empty());
    EXPECT_TRUE(db.outline(*face, 1'000'000)->empty());

    // At the limit the cache is emptied whole; paths handed out stay usable.
    for (std::uint32_t g = 0; db.outline_cache_size() < OUTLINE_CACHE_LIMIT; ++g) db.outline(*face, 2'000'000 + g);
    db.outline(*face, 5'000'000);
    EXPECT_EQ(db.outline_cache_size(), 1u);
    EXPECT_FALSE(first->empty());
    EXPECT_NE(db.outline(*face, o), first);
}
