#include <tiffio.h>

#include <gtest/gtest.h>

#include "encode_test_support.hpp"
#include "tarnolite/render/encode/tiff.hpp"
#include "tarnolite/render/rendered.hpp"

namespace tarnolite_render::encode::tiff {
namespace {

using namespace tarnolite_render::encode::testing;

// ---- libtiff reading the file from memory

struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    toff_t at = 0;
};

tsize_t mem_read(thandle_t h, tdata_t buf, tsize_t size) {
    auto* f = static_cast<MemoryFile*>(h);
    const toff_t n = std::min<toff_t>(static_cast<toff_t>(size), f->bytes.size() - std::min<toff_t>(f->at, f->bytes.size()));
    std::memcpy(buf, f->bytes.data() + f->at, n);
    f->at += n;
    return static_cast<tsize_t>(n);
}
tsize_t mem_write(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t mem_seek(thandle_t h, toff_t off, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    if (whence == SEEK_SET) f->at = off;
    if (whence == SEEK_CUR) f->at += off;
    if (whence == SEEK_END) f->at = f->bytes.size() + off;
    return f->at;
}
int mem_close(thandle_t) { return 0; }
toff_t mem_size(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
int mem_map(thandle_t, tdata_t*, toff_t*) { return 0; }
void mem_unmap(thandle_t, tdata_t, toff_t) {}

struct Read {
    std::uint32_t width = 0, height = 0, rows_per_strip = 0;
    std::uint16_t spp = 0, bps = 0, photometric = 0, compression = 0, planar = 0, unit = 0;
    float xres = 0, yres = 0;
    std::vector<std::uint16_t> extra;
    std::optional<std::uint16_t> inkset;
    std::optional<Bytes> icc;
    std::string software;
    tstrip_t strips = 0;
    Bytes samples;
};

Read read_tiff(std::span<const std::uint8_t> file) {
    TIFFSetWarningHandler(nullptr);
    MemoryFile mem{file};
    Read r;
    TIFF* tif = TIFFClientOpen("memory", "rm", &mem, mem_read, mem_write, mem_seek, mem_close, mem_size, mem_map, mem_unmap);
    if (tif == nullptr) {
        ADD_FAILURE() << "libtiff refused the file";
        return r;
    }
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &r.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &r.height);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &r.spp);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &r.bps);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &r.photometric);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &r.compression);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &r.planar);
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &r.rows_per_strip);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &r.xres);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &r.yres);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &r.unit);
    std::uint16_t extra_count = 0;
    std::uint16_t* extra = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra)) r.extra.assign(extra, extra + extra_count);
    std::uint16_t inkset = 0;
    if (TIFFGetField(tif, TIFFTAG_INKSET, &inkset)) r.inkset = inkset;
    std::uint32_t icc_len = 0;
    void* icc = nullptr;
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &icc_len, &icc))
        r.icc = Bytes(static_cast<std::uint8_t*>(icc), static_cast<std::uint8_t*>(icc) + icc_len);
    char* software = nullptr;
    if (TIFFGetField(tif, TIFFTAG_SOFTWARE, &software)) r.software = software;
    r.strips = TIFFNumberOfStrips(tif);
    const tmsize_t strip_size = TIFFStripSize(tif);
    for (tstrip_t s = 0; s < r.strips; ++s) {
        Bytes strip(static_cast<std::size_t>(strip_size));
        const tmsize_t got = TIFFReadEncodedStrip(tif, s, strip.data(), strip_size);
        if (got < 0) {
            ADD_FAILURE() << "strip " << s << " does not decode";
            break;
        }
        r.samples.insert(r.samples.end(), strip.begin(), strip.begin() + got);
    }
    TIFFClose(tif);
    return r;
}

TEST(TiffWriter, RoundTripsThroughLibtiff) {
    struct Case {
        std::uint32_t width, height;
        std::uint16_t spp;
        Photometric photometric;
        bool alpha;
        Compression compression;
        bool big;
    };
    const Case cases[] = {
        {1, 1, 3, Photometric::Rgb, false, Compression::None, false},
        {5, 3, 4, Photometric::Rgb, true, Compression::Lzw, true},
        {300, 200, 4, Photometric::Rgb, true, Compression::Lzw, false},  // noise: LZW tables fill and reset
        {300, 200, 3, Photometric::Rgb, false, Compression::PackBits, true},
        {97, 61, 1, Photometric::BlackIsZero, false, Compression::Lzw, true},
        {64, 64, 4, Photometric::Separated, false, Compression::None, true},
        {3000, 7, 1, Photometric::BlackIsZero, false, Compression::PackBits, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " spp " << c.spp << " compression "
                                          << int(c.compression) << " big " << c.big);
        TiffImage image;
        image.width = c.width;
        image.height = c.height;
        image.samples_per_pixel = c.spp;
        image.photometric = c.photometric;
        image.extra_alpha = c.alpha;
        std::mt19937 rng(c.width ^ c.height);
        image.samples.resize(std::size_t{c.width} * c.height * c.spp);
        for (std::size_t i = 0; i < image.samples.size(); ++i)
            image.samples[i] = static_cast<std::uint8_t>(i % 7 == 0 ? rng() : (i / 50) % 256);
        const auto file = write(image, TiffSettings{std::nullopt, 150.0, c.compression, c.big});
        ASSERT_TRUE(file.has_value()) << file.error().message();
        EXPECT_EQ((*file)[0], c.big ? 'M' : 'I');
        const Read r = read_tiff(*file);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.spp, c.spp);
        EXPECT_EQ(r.bps, 8);
        EXPECT_EQ(r.planar, 1);
        EXPECT_EQ(r.compression, c.compression == Compression::None ? 1 : c.compression == Compression::Lzw ? 5 : 32773);
        EXPECT_EQ(r.xres, 150.0f);
        EXPECT_EQ(r.unit, 2);
        EXPECT_EQ(r.software, "Tarnolite");
        EXPECT_EQ(r.extra, c.alpha ? std::vector<std::uint16_t>{2} : std::vector<std::uint16_t>{});
        EXPECT_EQ(r.inkset.has_value(), c.photometric == Photometric::Separated);
        EXPECT_TRUE(r.samples == image.samples);
    }
}

TEST(TiffWriter, OnePixelLayout) {
    TiffImage image{{10, 20, 30}, 1, 1, 3, 8, Photometric::Rgb, false};
    const auto file = write(image, TiffSettings{std::nullopt, 72.0, Compression::None, false});
    ASSERT_TRUE(file.has_value());
    const Bytes& f = *file;
    ASSERT_EQ(f.size(), 218u);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 8), (Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}));
    EXPECT_EQ(le16(f, 8), 14u);
    std::vector<std::uint32_t> tags;
    for (std::size_t i = 0; i < 14; ++i) tags.push_back(le16(f, 10 + 12 * i));
    EXPECT_EQ(tags, (std::vector<std::uint32_t>{256, 257, 258, 259, 262, 273, 277, 278, 279, 282, 283, 284, 296, 305}));
    const auto entry = [&](std::size_t i) { return 10 + 12 * i; };
    EXPECT_EQ(le32(f, entry(2) + 8), 182u);   // BitsPerSample in the value area
    EXPECT_EQ(le32(f, entry(5) + 8), 214u);   // StripOffsets
    EXPECT_EQ(le32(f, entry(8) + 8), 4u);     // StripByteCounts, pad byte included
    EXPECT_EQ(le32(f, entry(9) + 8), 188u);   // XResolution
    EXPECT_EQ(le32(f, entry(10) + 8), 196u);  // YResolution
    EXPECT_EQ(le32(f, entry(13) + 4), 10u);
    EXPECT_EQ(le32(f, entry(13) + 8), 204u);  // Software
    EXPECT_EQ(le32(f, 178), 0u);              // no next directory
    EXPECT_EQ(Bytes(f.begin() + 182, f.begin() + 188), (Bytes{8, 0, 8, 0, 8, 0}));
    EXPECT_EQ(Bytes(f.begin() + 214, f.end()), (Bytes{10, 20, 30, 0}));
}

TEST(TiffWriter, BigEndianSwapsNumbersOnly) {
    TiffImage image{{10, 20, 30}, 1, 1, 3, 8, Photometric::Rgb, false};
    const Bytes f = *write(image, TiffSettings{std::nullopt, 72.0, Compression::None, true});
    ASSERT_EQ(f.size(), 218u);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 10), (Bytes{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 14}));
    EXPECT_EQ(be16(f, 10), 256u);
    EXPECT_EQ(be16(f, 12), 4u);                       // LONG
    EXPECT_EQ(be32(f, 14), 1u);
    EXPECT_EQ(be32(f, 18), 1u);                       // width, left-aligned
    EXPECT_EQ(be32(f, 10 + 12 * 9 + 8), 188u);
    EXPECT_EQ(be32(f, 188), 72u);
    EXPECT_EQ(be32(f, 192), 1u);
    EXPECT_EQ(Bytes(f.begin() + 214, f.end()), (Bytes{10, 20, 30, 0}));
}

TEST(TiffWriter, StripsHoldAboutEightKibibytes) {
    const struct {
        std::uint32_t width;
        std::uint32_t rows_per_strip;
    } cases[] = {{8192, 1}, {8193, 1}, {4096, 2}, {1000, 8}, {100, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        TiffImage image;
        image.width = c.width;
        image.height = 20;
        image.samples_per_pixel = 1;
        image.photometric = Photometric::BlackIsZero;
        image.samples.assign(std::size_t{c.width} * 20, 9);
        const Read r = read_tiff(*write(image, TiffSettings{std::nullopt, 72.0, Compression::None, false}));
        EXPECT_EQ(r.rows_per_strip, c.rows_per_strip);
        EXPECT_EQ(r.samples, image.samples);
    }
}

TEST(TiffWriter, ResolutionRationals) {
    const struct {
        double ppi;
        std::uint32_t num, den;
    } cases[] = {{72, 72, 1}, {72.5, 7250, 100}, {0.001, 1, 100}, {-5, 72, 1}, {std::nan(""), 72, 1},
                 {INFINITY, 72, 1}, {300, 300, 1}, {5e9, 0xFFFFFFFFu, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ppi);
        TiffImage image{{1}, 1, 1, 1, 8, Photometric::BlackIsZero, false};
        const Bytes f = *write(image, TiffSettings{std::nullopt, c.ppi, Compression::None, false});
        // Entries: 256 257 258 259 262 273 277 278 279 282 ...; one sample, so
        // BitsPerSample is inline and XResolution is the first long value.
        const std::uint32_t at = le32(f, 10 + 12 * 9 + 8);
        EXPECT_EQ(le32(f, at), c.num);
        EXPECT_EQ(le32(f, at + 4), c.den);
    }
}

TEST(TiffWriter, OneBitImagesAndPackBits) {
    // The EPS preview's case: 1-bit WhiteIsZero rows padded to whole bytes.
    TiffImage image{{0b1010'0000, 0b1111'1111, 0b0100'0000, 0x00, 0x00, 0x80}, 11, 3, 1, 1, Photometric::WhiteIsZero, false};
    const Read r = read_tiff(*write(image, TiffSettings{std::nullopt, 72.0, Compression::PackBits, false}));
    EXPECT_EQ(r.bps, 1);
    EXPECT_EQ(r.photometric, 0);
    EXPECT_EQ(r.samples, image.samples);
}

TEST(TiffWriter, PackBitsCodes) {
    const auto code = [](const Bytes& row) {
        Bytes out;
        packbits(row, out);
        return out;
    };
    EXPECT_EQ(code({0, 0, 0, 1, 2, 2}), (Bytes{0xFE, 0, 2, 1, 2, 2}));
    EXPECT_EQ(code(Bytes(128, 7)), (Bytes{0x81, 7}));
    EXPECT_EQ(code(Bytes(129, 7)), (Bytes{0x81, 7, 0, 7}));
    EXPECT_EQ(code({}), Bytes{});
    EXPECT_EQ(code({5, 5}), (Bytes{1, 5, 5}));
    Bytes distinct(200);
    for (std::size_t i = 0; i < distinct.size(); ++i) distinct[i] = static_cast<std::uint8_t>(i);
    const Bytes coded = code(distinct);
    ASSERT_EQ(coded.size(), 202u);
    EXPECT_EQ(coded[0], 0x7F);
    EXPECT_EQ(coded[129], 0x47);
    EXPECT_EQ(std::count(coded.begin(), coded.end(), 0x80), std::count(distinct.begin(), distinct.end(), 0x80));
}

TEST(TiffWriter, ExportsByColourModel) {
    // One half-transparent pixel keeps the alpha channel; opaque images drop it.
    Bytes px = noise_rgba(6, 4, 3, false);
    TiffOptions options{false, ByteOrder::Little, false, jpeg::ColorModel::Rgb};
    Read r = read_tiff(*encode_samples(px, 6, 4, 72.0, options));
    EXPECT_EQ(r.spp, 3);
    EXPECT_TRUE(r.extra.empty());
    px[11] = 128;
    r = read_tiff(*encode_samples(px, 6, 4, 72.0, options));
    EXPECT_EQ(r.spp, 4);
    EXPECT_EQ(r.extra, std::vector<std::uint16_t>{2});
    EXPECT_EQ(r.samples, px);

    // Grey composites on white with rounding: black at alpha 128 reads
    // (0·128 + 255·127 + 127) / 255 = 127 before the grey rule keeps it.
    options.color_model = jpeg::ColorModel::Gray;
    r = read_tiff(*encode_samples(Bytes{0, 0, 0, 128, 255, 0, 0, 255, 9, 9, 9, 0}, 3, 1, 72.0, options));
    EXPECT_EQ(r.photometric, 1);
    EXPECT_EQ(r.samples, (Bytes{127, 127, 255}));

    options.color_model = jpeg::ColorModel::Cmyk;
    options.lzw = true;
    const Bytes inks{0, 0, 0, 0, 10, 20, 30, 40};
    r = read_tiff(*encode_samples(inks, 2, 1, 72.0, options));
    EXPECT_EQ(r.photometric, 5);
    EXPECT_EQ(r.inkset, std::optional<std::uint16_t>(1));
    EXPECT_EQ(r.samples, inks);

    // The pixmap entry: premultiplied in, straight out.
    const Rendered rendered{{64, 32, 0, 128}, 1, 1};
    options.color_model = jpeg::ColorModel::Rgb;
    EXPECT_EQ(read_tiff(*encode(rendered, 72.0, options)).samples, (Bytes{128, 64, 0, 128}));
    options.color_model = jpeg::ColorModel::Cmyk;
    const Rendered white{{255, 255, 255, 255}, 1, 1};
    EXPECT_EQ(read_tiff(*encode(white, 72.0, options)).samples, (Bytes{0, 0, 0, 0}));
}

TEST(TiffWriter, EmbedsTheProfileAsItsOwnTag) {
    Bytes profile(301);
    for (std::size_t i = 0; i < profile.size(); ++i) profile[i] = static_cast<std::uint8_t>(i);
    TiffImage image{{1, 2, 3, 4}, 1, 1, 4, 8, Photometric::Separated, false};
    for (const bool big : {false, true}) {
        const Read r = read_tiff(*write(image, TiffSettings{profile, 72.0, Compression::Lzw, big}));
        ASSERT_TRUE(r.icc.has_value());
        EXPECT_EQ(*r.icc, profile);
        EXPECT_EQ(r.samples, image.samples);
    }
}

TEST(TiffWriter, RefusalsAreWorded) {
    const std::string buffer = "TIFF encoding failed: the pixel buffer doesn't match the image size";
    const struct {
        TiffImage image;
    } cases[] = {
        {TiffImage{{}, 0, 1, 3, 8, Photometric::Rgb, false}},
        {TiffImage{{}, 1, 0, 3, 8, Photometric::Rgb, false}},
        {TiffImage{{1, 2}, 1, 1, 3, 8, Photometric::Rgb, false}},
        {TiffImage{{1, 2, 3, 4}, 1, 1, 3, 8, Photometric::Rgb, false}},
        {TiffImage{{1}, 1, 1, 1, 4, Photometric::BlackIsZero, false}},
        {TiffImage{{1}, 1, 1, 0, 8, Photometric::BlackIsZero, false}},
    };
    for (const auto& c : cases) {
        const auto file = write(c.image, TiffSettings{});
        ASSERT_FALSE(file.has_value());
        EXPECT_EQ(file.error().message(), buffer);
    }
    EXPECT_EQ(encode_samples(Bytes(7, 0), 1, 2, 72.0, TiffOptions{}).error().message(), buffer);
    EXPECT_EQ(encode_samples(Bytes{}, 0, 0, 72.0, TiffOptions{}).error().message(), buffer);
}

TEST(TiffWriter, ByteOrderWords) {
    for (const char* word : {"LITTLE", "Intel", "ii", "PC", "ibm", "little-ENDIAN (ii)"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(ByteOrder::from_id(word), ByteOrder::Little);
    }
    for (const char* word : {"big", "Motorola", "MM", "mac", "BIG-ENDIAN (MM)"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(ByteOrder::from_id(word), ByteOrder::Big);
    }
    for (const char* word : {"", "little ", "le", "big-endian"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(ByteOrder::from_id(word), std::nullopt);
    }
}

}  // namespace
}  // namespace tarnolite_render::encode::tiff
