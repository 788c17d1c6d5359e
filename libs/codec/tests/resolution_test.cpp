// Declared resolutions: what each format says, and no read past the end of
// any prefix of a file (a length or offset that runs off the end gives no
// resolution).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnolite/codec/png_chunk.hpp"
#include "tarnolite/codec/resolution.hpp"

namespace tarnolite_codec::ppi {
namespace {

using Data = std::vector<std::uint8_t>;

void be(Data& out, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void le(Data& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void text(Data& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

// A little-endian TIFF structure whose first directory holds the two
// resolutions (rationals) and their unit.
Data tiff_structure(std::uint32_t x, std::uint32_t y, std::uint16_t unit) {
    Data t = {'I', 'I', 42, 0};
    le(t, 8, 4);
    le(t, 3, 2);
    const std::uint32_t rationals = 8 + 2 + 3 * 12 + 4;
    le(t, 282, 2), le(t, 5, 2), le(t, 1, 4), le(t, rationals, 4);
    le(t, 283, 2), le(t, 5, 2), le(t, 1, 4), le(t, rationals + 8, 4);
    le(t, 296, 2), le(t, 3, 2), le(t, 1, 4), le(t, unit, 4);
    le(t, 0, 4);
    le(t, x, 4), le(t, 1, 4), le(t, y, 4), le(t, 1, 4);
    return t;
}

// SOI, a JFIF segment in dots per inch, an Exif segment, then the start of
// a scan.
Data jpeg_file(std::uint16_t jfif_x, std::uint16_t jfif_y) {
    Data j = {0xFF, 0xD8};
    j.insert(j.end(), {0xFF, 0xE0});
    be(j, 16, 2);
    text(j, "JFIF");
    j.insert(j.end(), {0, 1, 2, 1});
    be(j, jfif_x, 2);
    be(j, jfif_y, 2);
    j.insert(j.end(), {0, 0});
    const Data exif = tiff_structure(300, 300, 2);
    j.insert(j.end(), {0xFF, 0xE1});
    be(j, 2 + 6 + exif.size(), 2);
    text(j, "Exif");
    j.insert(j.end(), {0, 0});
    j.insert(j.end(), exif.begin(), exif.end());
    j.insert(j.end(), {0xFF, 0xDA, 0, 2});
    return j;
}

Data png_file(double ppi) {
    Data p = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Data ihdr;
    be(ihdr, 1, 4), be(ihdr, 1, 4);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    png::chunk(p, {'I', 'H', 'D', 'R'}, ihdr);
    const Data phys = png::phys_chunk(ppi, ppi);
    p.insert(p.end(), phys.begin(), phys.end());
    png::chunk(p, {'I', 'D', 'A', 'T'}, Data{1, 2, 3});
    png::chunk(p, {'I', 'E', 'N', 'D'}, {});
    return p;
}

Data webp_file() {
    const Data exif = tiff_structure(150, 150, 2);
    Data w;
    text(w, "RIFF");
    le(w, 4 + 8 + 10 + 8 + exif.size(), 4);
    text(w, "WEBP");
    text(w, "VP8X");
    le(w, 10, 4);
    w.insert(w.end(), 10, 0);
    text(w, "EXIF");
    le(w, exif.size(), 4);
    w.insert(w.end(), exif.begin(), exif.end());
    return w;
}

Data bmp_file() {
    Data b = {'B', 'M'};
    le(b, 58, 4), le(b, 0, 4), le(b, 54, 4);
    le(b, 40, 4), le(b, 1, 4), le(b, 1, 4), le(b, 1, 2), le(b, 24, 2), le(b, 0, 4), le(b, 4, 4);
    le(b, 11811, 4), le(b, 11811, 4), le(b, 0, 4), le(b, 0, 4);
    b.insert(b.end(), {0, 0, 0, 0});
    return b;
}

TEST(Resolution, EachFormatSaysItsOwn) {
    struct Case {
        const char* name;
        Data file;
        std::optional<Resolution> expected;
    };
    const Case cases[] = {
        {"png pHYs, snapped", png_file(72.0), Resolution{72.0, 72.0}},
        {"jpeg JFIF before Exif", jpeg_file(240, 120), Resolution{240.0, 120.0}},
        {"jpeg JFIF out of range: none", jpeg_file(0, 0), std::nullopt},
        {"tiff", tiff_structure(600, 300, 2), Resolution{600.0, 300.0}},
        {"tiff in centimetres", tiff_structure(100, 100, 3), Resolution{254.0, 254.0}},
        {"tiff without a unit", tiff_structure(100, 100, 1), std::nullopt},
        {"webp Exif", webp_file(), Resolution{150.0, 150.0}},
        {"bmp pixels per metre", bmp_file(), Resolution{300.0, 300.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolution(c.file), c.expected);
    }
}

// Every prefix of every file is read without passing its end (the
// sanitizers watch this test): each says nothing or what the whole file says.
TEST(Resolution, NoPrefixIsReadPastItsEnd) {
    const Data files[] = {png_file(300.0), jpeg_file(96, 96), tiff_structure(72, 72, 2), webp_file(), bmp_file()};
    for (const Data& file : files) {
        const auto whole = resolution(file);
        ASSERT_TRUE(whole);
        for (std::size_t n = 0; n < file.size(); ++n) {
            SCOPED_TRACE(n);
            // A copy of exactly n bytes, so that reading past it is caught.
            const Data prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            const auto got = resolution(prefix);
            if (got) {
                EXPECT_EQ(got, whole);
            }
        }
    }
    // A JPEG segment marker with no length after it.
    EXPECT_FALSE(resolution(Data{0xFF, 0xD8, 0xFF, 0xE0}));
    EXPECT_FALSE(resolution(Data{0xFF, 0xD8, 0xFF, 0xE0, 0x00}));
}

TEST(Resolution, WrittenIntoPngBytes) {
    const Data plain = png_file(72.0);
    const Data at_144 = with_png_resolution(plain, 144.0, 144.0);
    EXPECT_EQ(resolution(at_144), (Resolution{144.0, 144.0}));
    EXPECT_EQ(at_144.size(), plain.size()) << "the old pHYs is replaced";
    // Bytes that are not a PNG come back unchanged, prefixes included.
    for (std::size_t n = 0; n < 40; ++n) {
        const Data prefix(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(n));
        const Data out = with_png_resolution(prefix, 300.0, 300.0);
        if (n < 33) {
            EXPECT_EQ(out, prefix) << n;
        }
    }
}

}  // namespace
}  // namespace tarnolite_codec::ppi
