#include "interp/image.hpp"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <openjpeg.h>
#include <tiffio.h>

#include "filters.hpp"
#include "interp/cache.hpp"
#include "interp/color_space.hpp"

namespace tarnolite_pdf::interp {

namespace {

using Buf = std::vector<std::uint8_t>;

bool size_ok(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) <= MAX_IMAGE_PIXELS;
}

// ---- CCITT through libtiff

struct MemoryFile {
    std::span<const std::uint8_t> data;
    toff_t pos = 0;
};

tsize_t mem_read(thandle_t h, tdata_t buf, tsize_t size) {
    auto* f = static_cast<MemoryFile*>(h);
    if (f->pos >= f->data.size()) return 0;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(size), f->data.size() - f->pos));
    std::memcpy(buf, f->data.data() + f->pos, n);
    f->pos += n;
    return static_cast<tsize_t>(n);
}
tsize_t mem_write(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t mem_seek(thandle_t h, toff_t off, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    toff_t base = 0;
    if (whence == SEEK_CUR) base = f->pos;
    if (whence == SEEK_END) base = f->data.size();
    f->pos = base + off;
    return f->pos;
}
int mem_close(thandle_t) { return 0; }
toff_t mem_size(thandle_t h) { return static_cast<MemoryFile*>(h)->data.size(); }
int mem_map(thandle_t, tdata_t*, toff_t*) { return 0; }
void mem_unmap(thandle_t, tdata_t, toff_t) {}
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

void put16(Buf& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Buf& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// A little-endian TIFF of one strip holding the fax data.
Buf fax_tiff(std::span<const std::uint8_t> data, const CcittParams& p, std::uint32_t rows) {
    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t value;
    };
    const bool g4 = p.k < 0;
    std::vector<Entry> entries = {
        {256, 4, static_cast<std::uint32_t>(p.columns)},  // ImageWidth
        {257, 4, rows},                                    // ImageLength
        {258, 3, 1},                                       // BitsPerSample
        {259, 3, g4 ? 4u : 3u},                            // Compression
        {262, 3, 0},                                       // WhiteIsZero
        {273, 4, 0},                                       // StripOffsets, set below
        {277, 3, 1},                                       // SamplesPerPixel
        {278, 4, rows},                                    // RowsPerStrip
        {279, 4, static_cast<std::uint32_t>(data.size())},  // StripByteCounts
    };
    if (!g4) {
        // T4Options: 2-D coding when K > 0, fill bits before each line's
        // end when the data is byte-aligned.
        entries.push_back({292, 4, (p.k > 0 ? 1u : 0u) | (p.byte_align ? 4u : 0u)});
    }
    const std::uint32_t ifd_size = 2 + static_cast<std::uint32_t>(entries.size()) * 12 + 4;
    const std::uint32_t data_at = 8 + ifd_size;
    for (Entry& e : entries) {
        if (e.tag == 273) e.value = data_at;
    }
    Buf out = {'I', 'I', 42, 0};
    put32(out, 8);
    put16(out, static_cast<std::uint16_t>(entries.size()));
    for (const Entry& e : entries) {
        put16(out, e.tag);
        put16(out, e.type);
        put32(out, 1);
        if (e.type == 3) {
            put16(out, static_cast<std::uint16_t>(e.value));
            put16(out, 0);
        } else {
            put32(out, e.value);
        }
    }
    put32(out, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// ---- samples

// Unpacks `n` components of `bpc` bits for one row into 0..(2^bpc - 1).
void unpack_row(const std::uint8_t* row, int width, int n, int bpc, std::vector<std::uint32_t>& out) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(n);
    out.resize(count);
    if (bpc == 8) {
        for (std::size_t i = 0; i < count; ++i) out[i] = row[i];
        return;
    }
    if (bpc == 16) {
        for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint32_t>(row[2 * i] << 8 | row[2 * i + 1]);
        return;
    }
    const auto bits = static_cast<std::size_t>(bpc);
    const std::uint32_t mask = (1u << bpc) - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t bit = i * bits;
        out[i] = (row[bit / 8] >> (8 - bits - bit % 8)) & mask;
    }
}

// Converts unpacked samples to colour components through the Decode array.
struct Decoder {
    int n = 1;
    int bpc = 8;
    std::vector<float> decode;  // 2n entries
    float max = 255.0f;

    float value(std::uint32_t sample, int c) const {
        const auto cu = static_cast<std::size_t>(c);
        return decode[2 * cu] + static_cast<float>(sample) * (decode[2 * cu + 1] - decode[2 * cu]) / max;
    }
};

std::optional<ColorSpacePtr> space_of(Obj dict, Obj resources, Cache& cache) {
    Obj cs = pdfobj::key2(dict, "ColorSpace", "CS");
    if (cs.isNull()) return std::nullopt;
    if (cs.isName() && pdfobj::name(cs) == "I") cs = Obj::newName("/Indexed");
    if (cs.isArray() && cs.getArrayNItems() > 0 && pdfobj::is_name(cs.getArrayItem(0), "I")) {
        Obj copy = Obj::newArray();
        copy.appendItem(Obj::newName("/Indexed"));
        for (int i = 1; i < cs.getArrayNItems(); ++i) copy.appendItem(cs.getArrayItem(i));
        cs = copy;
    }
    ColorSpacePtr space = parse_color_space(cs, resources, cache);
    if (!space) return ColorSpacePtr{};
    return space;
}

ColorSpacePtr space_for_components(int n) {
    if (n == 1) return ColorSpace::device_gray();
    if (n == 3) return ColorSpace::device_rgb();
    if (n == 4) return ColorSpace::device_cmyk();
    return nullptr;
}

// Samples of `n` components at `bpc` bits into RGB through `space`; the
// colour-key ranges (2n values, in samples) clear alpha where every
// component falls inside.
void samples_to_rgba(const Buf& data, int width, int height, const Decoder& d, const ColorSpace& space,
                     const std::vector<std::int64_t>& color_key, DecodedImage& out) {
    const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(d.n * d.bpc) + 7) / 8;
    const std::size_t w = static_cast<std::size_t>(width);
    out.rgba.assign(w * static_cast<std::size_t>(height) * 4, 255);
    std::vector<std::uint32_t> samples;
    std::vector<float> comps(w * static_cast<std::size_t>(d.n));
    std::vector<std::uint8_t> rgb(w * 3);
    Buf padded;
    for (int y = 0; y < height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * stride;
        const std::uint8_t* row = nullptr;
        if (at + stride <= data.size()) {
            row = data.data() + at;
        } else {
            // Data cut short: the missing samples are zero, as viewers do.
            padded.assign(stride, 0);
            if (at < data.size()) std::memcpy(padded.data(), data.data() + at, data.size() - at);
            row = padded.data();
        }
        unpack_row(row, width, d.n, d.bpc, samples);
        for (std::size_t i = 0; i < samples.size(); ++i) comps[i] = d.value(samples[i], static_cast<int>(i % static_cast<std::size_t>(d.n)));
        space.to_rgb8(comps.data(), w, rgb.data());
        std::uint8_t* dst = out.rgba.data() + static_cast<std::size_t>(y) * w * 4;
        for (std::size_t x = 0; x < w; ++x) {
            dst[4 * x] = rgb[3 * x];
            dst[4 * x + 1] = rgb[3 * x + 1];
            dst[4 * x + 2] = rgb[3 * x + 2];
            if (color_key.size() == static_cast<std::size_t>(2 * d.n)) {
                bool inside = true;
                for (int c = 0; c < d.n && inside; ++c) {
                    const auto s = static_cast<std::int64_t>(samples[x * static_cast<std::size_t>(d.n) + static_cast<std::size_t>(c)]);
                    inside = s >= color_key[static_cast<std::size_t>(2 * c)] && s <= color_key[static_cast<std::size_t>(2 * c + 1)];
                }
                if (inside) {
                    dst[4 * x + 3] = 0;
                    out.has_alpha = true;
                }
            }
        }
    }
}

// ---- DCT

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpeg_fail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void jpeg_quiet(j_common_ptr, int) {}

struct Jpeg {
    int width = 0;
    int height = 0;
    int components = 0;
    bool adobe = false;
    Buf samples;
};

// Written without locals that need unwinding between setjmp and longjmp.
bool jpeg_decode_into(std::span<const std::uint8_t> bytes, Jpeg& out) {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_fail;
    err.mgr.emit_message = jpeg_quiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        // Rows decoded before the damage are kept.
        return out.height > 0 && !out.samples.empty();
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!size_ok(cinfo.image_width, cinfo.image_height) || (cinfo.num_components != 1 && cinfo.num_components != 3 && cinfo.num_components != 4)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (cinfo.num_components == 3) cinfo.out_color_space = JCS_RGB;
    if (cinfo.num_components == 4) cinfo.out_color_space = JCS_CMYK;
    out.adobe = cinfo.saw_Adobe_marker;
    jpeg_start_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.components = cinfo.output_components;
    const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * static_cast<std::size_t>(cinfo.output_components);
    out.samples.assign(stride * cinfo.output_height, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.samples.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
        out.height = static_cast<int>(cinfo.output_scanline);
    }
    out.height = static_cast<int>(cinfo.output_height);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// ---- JPX

struct JpxStream {
    std::span<const std::uint8_t> data;
    std::size_t pos = 0;
};

OPJ_SIZE_T jpx_read(void* buf, OPJ_SIZE_T n, void* user) {
    auto* s = static_cast<JpxStream*>(user);
    if (s->pos >= s->data.size()) return static_cast<OPJ_SIZE_T>(-1);
    const std::size_t k = std::min<std::size_t>(n, s->data.size() - s->pos);
    std::memcpy(buf, s->data.data() + s->pos, k);
    s->pos += k;
    return k;
}
OPJ_OFF_T jpx_skip(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<JpxStream*>(user);
    const auto room = static_cast<OPJ_OFF_T>(s->data.size() - s->pos);
    const OPJ_OFF_T k = std::clamp<OPJ_OFF_T>(n, -static_cast<OPJ_OFF_T>(s->pos), room);
    s->pos = static_cast<std::size_t>(static_cast<OPJ_OFF_T>(s->pos) + k);
    return k;
}
OPJ_BOOL jpx_seek(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<JpxStream*>(user);
    if (n < 0 || static_cast<std::uint64_t>(n) > s->data.size()) return OPJ_FALSE;
    s->pos = static_cast<std::size_t>(n);
    return OPJ_TRUE;
}
void jpx_quiet(const char*, void*) {}

// 8-bit components of a JPX image, pixel-interleaved.
std::optional<Jpeg> jpx_decode(std::span<const std::uint8_t> bytes) {
    const bool jp2 = bytes.size() >= 12 && bytes[4] == 'j' && bytes[5] == 'P';
    opj_codec_t* codec = opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!codec) return std::nullopt;
    opj_set_error_handler(codec, jpx_quiet, nullptr);
    opj_set_warning_handler(codec, jpx_quiet, nullptr);
    opj_set_info_handler(codec, jpx_quiet, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    std::optional<Jpeg> result;
    opj_image_t* image = nullptr;
    JpxStream src{bytes, 0};
    opj_stream_t* stream = opj_stream_create(65536, OPJ_TRUE);
    if (stream && opj_setup_decoder(codec, &params)) {
        opj_stream_set_user_data(stream, &src, nullptr);
        opj_stream_set_user_data_length(stream, bytes.size());
        opj_stream_set_read_function(stream, jpx_read);
        opj_stream_set_skip_function(stream, jpx_skip);
        opj_stream_set_seek_function(stream, jpx_seek);
        // The size comes from the header, before any pixel is decoded.
        if (opj_read_header(stream, codec, &image) && image &&
            size_ok(static_cast<std::int64_t>(image->x1) - image->x0, static_cast<std::int64_t>(image->y1) - image->y0) &&
            image->numcomps >= 1 && image->numcomps <= 4 && opj_decode(codec, stream, image)) {
            const opj_image_comp_t& c0 = image->comps[0];
            bool same = true;
            for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
                same = same && image->comps[c].w == c0.w && image->comps[c].h == c0.h && image->comps[c].data &&
                       image->comps[c].prec >= 1 && image->comps[c].prec <= 16;
            }
            if (same && size_ok(c0.w, c0.h)) {
                Jpeg out;
                out.width = static_cast<int>(c0.w);
                out.height = static_cast<int>(c0.h);
                out.components = static_cast<int>(image->numcomps);
                const std::size_t px = static_cast<std::size_t>(c0.w) * c0.h;
                out.samples.resize(px * image->numcomps);
                for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
                    const opj_image_comp_t& comp = image->comps[c];
                    const int shift = static_cast<int>(comp.prec) - 8;
                    const int offset = comp.sgnd ? 1 << (comp.prec - 1) : 0;
                    for (std::size_t i = 0; i < px; ++i) {
                        int v = comp.data[i] + offset;
                        v = shift > 0 ? v >> shift : v << -shift;
                        out.samples[i * image->numcomps + c] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
                    }
                }
                result = std::move(out);
            }
        }
    }
    if (image) opj_image_destroy(image);
    if (stream) opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    return result;
}

std::optional<Buf> raw_of(const ImageSource& src) {
    Obj stream = src.stream;
    if (stream.isStream()) return filters::raw_bytes(stream);
    return src.inline_data;
}

// The image's data through its data filters, and its codec if one remains.
std::optional<filters::Decoded> data_of(const ImageSource& src) {
    const auto raw = raw_of(src);
    if (!raw) return std::nullopt;
    return filters::decode_bytes(*raw, filters::filters_of(src.dict));
}

// Plain samples out of a codec (CCITT) or as decoded.
std::optional<Buf> samples_of(const filters::Decoded& d, int width, int height) {
    if (!d.codec) return d.bytes;
    if (d.codec->kind != filters::Kind::Ccitt) return std::nullopt;
    CcittParams p;
    Obj parms = d.codec->params;
    p.k = static_cast<int>(pdfobj::integer(pdfobj::key(parms, "K")).value_or(0));
    p.columns = static_cast<int>(pdfobj::integer(pdfobj::key(parms, "Columns")).value_or(1728));
    p.rows = height;
    p.black_is_1 = pdfobj::boolean(pdfobj::key(parms, "BlackIs1")).value_or(false);
    p.byte_align = pdfobj::boolean(pdfobj::key(parms, "EncodedByteAlign")).value_or(false);
    if (p.columns != width) return std::nullopt;
    return ccitt_decode(d.bytes, p);
}

std::vector<float> decode_array(Obj dict, int n, float fallback_hi, const ColorSpace* space, int bpc) {
    std::vector<float> d;
    if (const auto v = pdfobj::numbers(pdfobj::key2(dict, "Decode", "D")); v && v->size() == static_cast<std::size_t>(2 * n)) {
        for (double x : *v) d.push_back(static_cast<float>(x));
        return d;
    }
    if (space) {
        d = space->default_decode(bpc);
        if (d.size() == static_cast<std::size_t>(2 * n)) return d;
        d.clear();
    }
    for (int i = 0; i < n; ++i) {
        d.push_back(0.0f);
        d.push_back(fallback_hi);
    }
    return d;
}

std::optional<DecodedImage> decode_with(const ImageSource& src, Cache& cache, bool own_mask);

// A mask image's values (0..255, 255 opaque) at the base image's size,
// nearest sample.
std::optional<Buf> mask_values(Obj mask, int width, int height, bool stencil, Cache& cache) {
    ImageSource m;
    m.stream = mask;
    m.dict = mask.getDict();
    m.width = static_cast<int>(pdfobj::integer(pdfobj::key(mask, "Width")).value_or(0));
    m.height = static_cast<int>(pdfobj::integer(pdfobj::key(mask, "Height")).value_or(0));
    Buf values;
    if (stencil) {
        auto cov = decode_stencil(m);
        if (!cov) return std::nullopt;
        values = std::move(*cov);
    } else {
        if (!size_ok(m.width, m.height)) return std::nullopt;
        // A mask's own mask plays no part (and cannot loop).
        auto img = decode_with(m, cache, false);
        if (!img || img->width != m.width || img->height != m.height) return std::nullopt;
        values.resize(static_cast<std::size_t>(img->width) * static_cast<std::size_t>(img->height));
        // A soft mask is grey: its red channel is its value.
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = img->rgba[4 * i];
    }
    Buf out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(static_cast<std::int64_t>(y) * m.height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(static_cast<std::int64_t>(x) * m.width / width);
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                values[static_cast<std::size_t>(sy) * static_cast<std::size_t>(m.width) + static_cast<std::size_t>(sx)];
        }
    }
    return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ccitt_decode(std::span<const std::uint8_t> data, const CcittParams& p) {
    if (p.columns < 1 || p.rows < 1 || !size_ok(p.columns, p.rows)) return std::nullopt;
    const Buf tiff = fax_tiff(data, p, static_cast<std::uint32_t>(p.rows));
    MemoryFile file{tiff, 0};
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, quiet, nullptr);
    TIFF* tif = TIFFClientOpenExt("fax", "rm", &file, mem_read, mem_write, mem_seek, mem_close, mem_size, mem_map,
                                  mem_unmap, opts);
    TIFFOpenOptionsFree(opts);
    if (!tif) return std::nullopt;
    const std::size_t stride = (static_cast<std::size_t>(p.columns) + 7) / 8;
    if (static_cast<std::size_t>(TIFFScanlineSize(tif)) != stride) {
        TIFFClose(tif);
        return std::nullopt;
    }
    // libtiff gives 1 for black; PDF's default is 0 for black.
    Buf out(stride * static_cast<std::size_t>(p.rows), 0);
    int decoded = 0;
    for (int y = 0; y < p.rows; ++y) {
        if (TIFFReadScanline(tif, out.data() + stride * static_cast<std::size_t>(y), static_cast<std::uint32_t>(y), 0) < 0) {
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y)), out.end(), 0);
            break;
        }
        ++decoded;
    }
    TIFFClose(tif);
    if (decoded == 0) return std::nullopt;
    if (!p.black_is_1) {
        for (auto& b : out) b = static_cast<std::uint8_t>(~b);
    }
    // Bits past the last column stay as the row's padding; clear them.
    if (p.columns % 8 != 0) {
        const auto keep = static_cast<std::uint8_t>(0xFF << (8 - p.columns % 8));
        for (int y = 0; y < p.rows; ++y) out[stride * static_cast<std::size_t>(y) + stride - 1] &= keep;
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> decode_stencil(const ImageSource& src) {
    try {
        if (!size_ok(src.width, src.height)) return std::nullopt;
        const auto d = data_of(src);
        if (!d) return std::nullopt;
        const auto samples = samples_of(*d, src.width, src.height);
        if (!samples) return std::nullopt;
        // Decode [0 1] (the default): a 0 sample paints; [1 0] the reverse.
        bool zero_paints = true;
        if (const auto v = pdfobj::numbers(pdfobj::key2(src.dict, "Decode", "D")); v && v->size() == 2) {
            zero_paints = (*v)[0] < (*v)[1];
        }
        const std::size_t stride = (static_cast<std::size_t>(src.width) + 7) / 8;
        Buf out(static_cast<std::size_t>(src.width) * static_cast<std::size_t>(src.height), 0);
        for (int y = 0; y < src.height; ++y) {
            for (int x = 0; x < src.width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) / 8;
                const bool one = at < samples->size() && ((*samples)[at] >> (7 - x % 8)) & 1;
                out[static_cast<std::size_t>(y) * static_cast<std::size_t>(src.width) + static_cast<std::size_t>(x)] =
                    one != zero_paints ? 255 : 0;
            }
        }
        return out;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<DecodedImage> decode_image(const ImageSource& src, Cache& cache) { return decode_with(src, cache, true); }

namespace {

std::optional<DecodedImage> decode_with(const ImageSource& src, Cache& cache, bool own_mask) {
    try {
        if (!size_ok(src.width, src.height)) return std::nullopt;
        if (src.image_mask) {
            auto cov = decode_stencil(src);
            if (!cov) return std::nullopt;
            DecodedImage out{src.width, src.height, {}, true};
            out.rgba.resize(cov->size() * 4, 0);
            for (std::size_t i = 0; i < cov->size(); ++i) out.rgba[4 * i + 3] = (*cov)[i];
            return out;
        }
        const auto d = data_of(src);
        if (!d) return std::nullopt;
        const auto declared = space_of(src.dict, src.resources, cache);
        if (declared && !*declared) return std::nullopt;
        DecodedImage out;
        if (d->codec && (d->codec->kind == filters::Kind::Dct || d->codec->kind == filters::Kind::Jpx)) {
            std::optional<Jpeg> j;
            if (d->codec->kind == filters::Kind::Dct) {
                Jpeg decoded;
                if (jpeg_decode_into(d->bytes, decoded)) j = std::move(decoded);
            } else {
                j = jpx_decode(d->bytes);
            }
            if (!j) return std::nullopt;
            ColorSpacePtr space = declared ? *declared : space_for_components(j->components);
            if (!space || space->n != j->components) space = space_for_components(j->components);
            if (!space) return std::nullopt;
            if (j->adobe && j->components == 4) {
                // Adobe's CMYK JPEGs store the inks inverted.
                for (auto& s : j->samples) s = static_cast<std::uint8_t>(255 - s);
            }
            Decoder dec{j->components, 8, decode_array(src.dict, j->components, 1.0f, space.get(), 8), 255.0f};
            out.width = j->width;
            out.height = j->height;
            samples_to_rgba(j->samples, j->width, j->height, dec, *space, {}, out);
        } else {
            if (!declared) return std::nullopt;
            const ColorSpacePtr& space = *declared;
            const int bpc = static_cast<int>(pdfobj::integer(pdfobj::key2(src.dict, "BitsPerComponent", "BPC")).value_or(8));
            if (bpc != 1 && bpc != 2 && bpc != 4 && bpc != 8 && bpc != 16) return std::nullopt;
            if (space->family == Family::Pattern) return std::nullopt;
            const auto samples = samples_of(*d, src.width, src.height);
            if (!samples) return std::nullopt;
            Decoder dec{space->n, bpc, decode_array(src.dict, space->n, 1.0f, space.get(), bpc),
                        static_cast<float>((1u << bpc) - 1)};
            std::vector<std::int64_t> key;
            Obj mask = pdfobj::key(src.dict, "Mask");
            if (const auto v = pdfobj::numbers(mask)) {
                for (double x : *v) key.push_back(static_cast<std::int64_t>(x));
            }
            out.width = src.width;
            out.height = src.height;
            samples_to_rgba(*samples, src.width, src.height, dec, *space, key, out);
        }
        // The image's own mask, scaled to its size.
        std::optional<Buf> alpha;
        Obj smask = pdfobj::key(src.dict, "SMask");
        Obj mask = pdfobj::key(src.dict, "Mask");
        if (own_mask && smask.isStream()) {
            alpha = mask_values(smask, out.width, out.height, false, cache);
        } else if (own_mask && mask.isStream()) {
            alpha = mask_values(mask, out.width, out.height, true, cache);
        }
        if (alpha) {
            for (std::size_t i = 0; i < alpha->size(); ++i) {
                out.rgba[4 * i + 3] = static_cast<std::uint8_t>(out.rgba[4 * i + 3] * (*alpha)[i] / 255);
                out.has_alpha = out.has_alpha || out.rgba[4 * i + 3] != 255;
            }
        }
        return out;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

}  // namespace tarnolite_pdf::interp
