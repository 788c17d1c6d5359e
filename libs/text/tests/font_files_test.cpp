#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "font_builder.hpp"
#include "tarnolite/text/font_files.hpp"
#include "tarnolite/text/wanted_fonts.hpp"

using namespace tarnolite_text;
using namespace tarnolite_text::fontdb;
using namespace fonttest;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("tarnolite_fonts_" + std::to_string(::getpid()) + "_" +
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

Bytes family_font(const std::string& family, const std::string& style = "Regular") {
    return font({{"name", name_table(names(family, style))}});
}

// Counts what is asked of it, for the budget.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(const Bytes& b) : m_bytes(b) {}
    bool read_at(std::uint64_t offset, std::span<std::byte> out) override {
        if (offset > m_bytes.size() || m_bytes.size() - offset < out.size()) return false;
        std::copy_n(m_bytes.begin() + std::ptrdiff_t(offset), out.size(), out.begin());
        return true;
    }

private:
    const Bytes& m_bytes;
};

}  // namespace

TEST(FontFiles, FontFileNames) {
    struct Case {
        const char* name;
        bool font;
    } cases[] = {
        {"A.TTF", true},  {"b.Otc", true},    {"c.ttc", true},  {"d.otf", true}, {"d.ttf2", false},
        {"e.woff2", false}, {".ttf", false},  {"noext", false}, {"x.tt", false}, {"x.ttf.bak", false},
        {"dir/.", false}, {"..", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_font_file(c.name), c.font);
    }
}

TEST(FontFiles, PathsOutsideKnownFolders) {
    std::vector<Path> known{"/usr/share/Fonts", "/opt/app/fonts"};
    std::vector<std::string> items{"relative.ttf", "/usr/share/fonts/a.ttf", "/USR/SHARE/FONTS/sub/b.ttf",
                                   "/usr/share/fontsx/c.ttf", "/opt/app/fonts", "/home/u/d.ttf"};
    auto out = fonts_outside(items, known);
    EXPECT_EQ(out, (std::vector<Path>{"/usr/share/fontsx/c.ttf", "/home/u/d.ttf"}));
    std::vector<std::string> many(70'000, "/x/a.ttf");
    EXPECT_EQ(fonts_outside(many, {}).size(), MAX_LISTED_FILES);
}

TEST(FontFiles, ScanListFromTheEnvironmentAndSettings) {
    ::unsetenv("WINDIR");
    ::setenv("LOCALAPPDATA", "/local", 1);
    set_app_font_dir("/app/Fonts");
    set_app_font_dir("/other/Fonts");  // the first folder stays
    set_platform_font_files([] {
        return std::vector<std::string>{"/z/b.ttf", "/app/Fonts/in.ttf", "/z/a.ttf", "/z/a.ttf", "rel.ttf"};
    });
    set_user_font_dirs({"/user/fonts"});
    EXPECT_EQ(system_font_dirs(),
              (std::vector<Path>{"/local/Microsoft/Windows/Fonts", "/app/Fonts", "/z/a.ttf", "/z/b.ttf", "/user/fonts"}));
    ::setenv("WINDIR", "/win", 1);
    EXPECT_EQ(system_font_dirs().front(), Path("/win/Fonts"));
    ::unsetenv("WINDIR");
    ::unsetenv("LOCALAPPDATA");
    set_user_font_dirs({});
}

TEST(FontFiles, FacesOfFontData) {
    Bytes eleven(11, std::byte{0});
    EXPECT_TRUE(enumerate_faces(eleven).empty());
    Bytes claim;
    put32(claim, tag("ttcf"));
    put32(claim, 0x00010000);
    put32(claim, 3);
    put32(claim, 20);
    EXPECT_TRUE(enumerate_faces(claim).empty());
    auto two = collection({family_font("One"), family_font("Two", "Bold")});
    auto faces = enumerate_faces(two);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0], (std::pair<std::uint32_t, FaceStyle>{0, face_styles(*sfnt::Face::open(family_font("One"), 0))[0]}));
    EXPECT_EQ(faces[1].first, 1u);
    EXPECT_EQ(faces[1].second.style, "Bold");
}

TEST(FontFiles, NamesReadWithinLimits) {
    TempDir dir;
    // Outline tables decide whether a face counts; oversized name tables do not.
    auto varc = font({{"name", name_table(names("Varc"))}, {"VARC", {}}, {"CFF ", {}}});
    auto no_name = font({{"head", head_table()}});
    Bytes huge_name = name_table(names("Huge"));
    huge_name.resize(MAX_NAME_TABLE + 1);
    auto huge = font({{"name", huge_name}});
    Bytes big_os2 = os2_table({});
    big_os2.resize(MAX_NAME_TABLE + 1);
    auto os2 = font({{"name", name_table(names("BigOs2"))}, {"OS/2", big_os2}});
    EXPECT_EQ(file_face_names_within(dir.write("v.ttf", varc), 256, UINT64_MAX).at(0).family, "Varc");
    EXPECT_TRUE(file_face_names_within(dir.write("n.ttf", no_name), 256, UINT64_MAX).empty());
    EXPECT_TRUE(file_face_names_within(dir.write("h.ttf", huge), 256, UINT64_MAX).empty());
    EXPECT_EQ(file_face_names_within(dir.write("o.ttf", os2), 256, UINT64_MAX).at(0).family, "BigOs2");
    EXPECT_TRUE(file_face_names_within(dir.path / "missing.ttf", 256, UINT64_MAX).empty());

    // A collection of 70 faces is read for its first 64 only, and a budget
    // keeps the faces read before it ran out.
    std::vector<Bytes> fonts;
    for (int i = 0; i < 70; ++i) fonts.push_back(family_font("F" + std::to_string(i)));
    Bytes ttc = collection(fonts);
    MemorySource source(ttc);
    EXPECT_EQ(reader_face_names_within(source, 64, UINT64_MAX).size(), 64u);
    std::uint64_t one_face = 12 + std::uint64_t(*sfnt::u16(fonts[0], 4)) * 16 + name_table(names("F0", "Regular")).size();
    auto cut = reader_face_names_within(source, 64, 12 + 64 * 4 + 3 * one_face + 8);
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut[2].family, "F2");
}

TEST(WantedFonts, ProvidedByNameData) {
    auto source_sans = face_styles(*sfnt::Face::open(
        font({{"name", name_table({{1, "source sans 3"}, {2, "Regular"}, {6, "SourceSans3-Regular"}})}}), 0));
    auto grotesk = face_styles(*sfnt::Face::open(
        font({{"name", name_table({{16, "Example Grotesk"}, {17, "Black"}, {1, "Example Grotesk Black"},
                                   {2, "Regular"}, {6, "ExampleGrotesk-Black"}})}}), 0));
    WantedFonts wanted({
        {"Source Sans 3", "Regular", {}},             // 0: family in another ASCII case
        {"Source Sans 3", "Regular", {}},             // 1: the same font twice
        {"SourceSans3-Regular", "Whatever", {}},      // 2: by PostScript name, any style
        {"Source Sans 3", "Bold", "Source Sans 3"},   // 3: installed in another style: needs its own style name
        {"Example Grotesk Black", "Regular", {}},     // 4: legacy pair
        {"--", "Regular", {}},                        // 5: a punctuation-only family
    });
    EXPECT_EQ(wanted.provided_by_records(source_sans), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(wanted.provided_by_records(grotesk), (std::vector<std::size_t>{4}));
    TempDir dir;
    auto p = dir.write("Font.TTF", font({{"name", name_table({{1, "source sans 3"}, {2, "Regular"}})}}));
    EXPECT_EQ(wanted.provided_by(p), (std::vector<std::size_t>{0, 1}));
    auto q = dir.write("font.woff2", font({{"name", name_table({{1, "source sans 3"}, {2, "Regular"}})}}));
    EXPECT_TRUE(wanted.provided_by(q).empty());
}
