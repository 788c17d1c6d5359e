#include "tarnolite/render/encode/jpeg.hpp"

// libjpeg's header needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <unordered_map>

#include <fmt/format.h>

#include "encode/color_services.hpp"
#include "encode/ids.hpp"
#include "encode/jpeg_internal.hpp"
#include "encode/pixel_prep.hpp"

namespace tarnolite_render::encode::jpeg {
namespace {

constexpr std::size_t ICC_CHUNK = 65519;
constexpr std::size_t ICC_MAX_SEGMENTS = 254;
constexpr int ICC_MARKER = JPEG_APP0 + 2;
constexpr int ADOBE_MARKER = JPEG_APP0 + 14;

struct ErrorSink {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void on_error(j_common_ptr cinfo) {
    auto* sink = reinterpret_cast<ErrorSink*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, sink->message);
    std::longjmp(sink->jump, 1);
}

void on_message(j_common_ptr) {}

// Collects the compressed bytes in a std::vector through a fixed buffer.
struct VectorDestination {
    jpeg_destination_mgr pub;
    Bytes* out;
    bool out_of_memory;
    std::array<JOCTET, 65536> buffer;
};

void dest_init(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer.data();
    dest->pub.free_in_buffer = dest->buffer.size();
}

bool flush(VectorDestination* dest, std::size_t count) {
    try {
        dest->out->insert(dest->out->end(), dest->buffer.data(), dest->buffer.data() + count);
        return true;
    } catch (...) {
        return false;
    }
}

boolean dest_empty(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    if (!flush(dest, dest->buffer.size())) {
        cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
        (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
    }
    dest->pub.next_output_byte = dest->buffer.data();
    dest->pub.free_in_buffer = dest->buffer.size();
    return TRUE;
}

void dest_term(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    if (!flush(dest, dest->buffer.size() - dest->pub.free_in_buffer)) {
        cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
        (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
    }
}

// Everything the libjpeg run needs, prepared before it starts: only plain
// data crosses the setjmp, since errors unwind with longjmp.
struct Job {
    const std::uint8_t* samples = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ColorModel model = ColorModel::Rgb;
    int quality = 90;
    bool has_density = false;
    unsigned density = 72;
    Method method = Method::Baseline;
    int scans = 3;
    const std::uint8_t* icc = nullptr;
    std::size_t icc_length = 0;
    // One row of inverted inks for CMYK.
    std::uint8_t* row = nullptr;
    // Room for the scan script: at most 4 components × 5 scans.
    jpeg_scan_info* script = nullptr;
};

int build_script(const Job& job, int components, jpeg_scan_info* script) {
    int n = 0;
    const auto add = [&](int component, int ss, int se) {
        jpeg_scan_info& s = script[n++];
        s.comps_in_scan = 1;
        s.component_index[0] = component;
        s.Ss = ss;
        s.Se = se;
        s.Ah = 0;
        s.Al = 0;
    };
    if (job.method == Method::Optimized) {
        for (int c = 0; c < components; ++c) add(c, 0, 63);
        return n;
    }
    // Spectral selection only: each component's DC, then the AC bands.
    const int scans = job.scans;
    const int bands = scans - 1;
    const int width = 64 / bands;
    for (int c = 0; c < components; ++c) add(c, 0, 0);
    for (int band = 0; band < bands; ++band) {
        const int first = std::max(1, band * width);
        const int last = band + 1 == bands ? 63 : (band + 1) * width - 1;
        for (int c = 0; c < components; ++c) add(c, first, last);
    }
    return n;
}

bool run(const Job& job, Bytes* out, char* error) {
    jpeg_compress_struct cinfo;
    ErrorSink sink;
    VectorDestination dest;
    cinfo.err = jpeg_std_error(&sink.pub);
    sink.pub.error_exit = on_error;
    sink.pub.output_message = on_message;
    if (setjmp(sink.jump)) {
        std::memcpy(error, sink.message, JMSG_LENGTH_MAX);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    dest.pub.init_destination = dest_init;
    dest.pub.empty_output_buffer = dest_empty;
    dest.pub.term_destination = dest_term;
    dest.out = out;
    dest.out_of_memory = false;
    cinfo.dest = &dest.pub;

    cinfo.image_width = job.width;
    cinfo.image_height = job.height;
    const int components = static_cast<int>(job.model.channels());
    cinfo.input_components = components;
    cinfo.in_color_space = job.model == ColorModel::Cmyk ? JCS_CMYK
                           : job.model == ColorModel::Gray ? JCS_GRAYSCALE
                                                           : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job.quality, TRUE);

    // Every file opens with a JFIF 1.02 header, CMYK ones too; the Adobe
    // segment of CMYK files is written below with version 0.
    cinfo.write_JFIF_header = TRUE;
    cinfo.write_Adobe_marker = FALSE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 2;
    if (job.has_density) {
        cinfo.density_unit = 1;
        cinfo.X_density = static_cast<UINT16>(job.density);
        cinfo.Y_density = static_cast<UINT16>(job.density);
    } else {
        cinfo.density_unit = 0;
        cinfo.X_density = 1;
        cinfo.Y_density = 1;
    }

    const bool subsample = job.quality < 90;
    for (int c = 0; c < components; ++c) {
        jpeg_component_info& comp = cinfo.comp_info[c];
        comp.h_samp_factor = 1;
        comp.v_samp_factor = 1;
    }
    if (job.model == ColorModel::Rgb && subsample) {
        cinfo.comp_info[0].h_samp_factor = 2;
        cinfo.comp_info[0].v_samp_factor = 2;
    }
    if (job.model == ColorModel::Cmyk) {
        for (int c = 0; c < 4; ++c) {
            const int table = c == 3 ? 0 : 1;
            cinfo.comp_info[c].quant_tbl_no = table;
            cinfo.comp_info[c].dc_tbl_no = table;
            cinfo.comp_info[c].ac_tbl_no = table;
        }
        if (subsample) {
            cinfo.comp_info[3].h_samp_factor = 2;
            cinfo.comp_info[3].v_samp_factor = 2;
        }
    }

    if (job.method != Method::Baseline) {
        cinfo.optimize_coding = TRUE;
        cinfo.num_scans = build_script(job, components, job.script);
        cinfo.scan_info = job.script;
    }

    jpeg_start_compress(&cinfo, TRUE);
    if (job.model == ColorModel::Cmyk) {
        static const JOCTET adobe[12] = {'A', 'd', 'o', 'b', 'e', 0, 0, 0, 0, 0, 0, 0};
        jpeg_write_marker(&cinfo, ADOBE_MARKER, adobe, sizeof adobe);
    }
    if (job.icc_length > 0) {
        const std::size_t segments = (job.icc_length + ICC_CHUNK - 1) / ICC_CHUNK;
        for (std::size_t i = 0; i < segments; ++i) {
            const std::size_t length = std::min(ICC_CHUNK, job.icc_length - i * ICC_CHUNK);
            jpeg_write_m_header(&cinfo, ICC_MARKER, static_cast<unsigned>(14 + length));
            for (const char c : std::string_view("ICC_PROFILE", 12)) jpeg_write_m_byte(&cinfo, c);
            jpeg_write_m_byte(&cinfo, static_cast<int>(i + 1));
            jpeg_write_m_byte(&cinfo, static_cast<int>(segments));
            const std::uint8_t* p = job.icc + i * ICC_CHUNK;
            for (std::size_t k = 0; k < length; ++k) jpeg_write_m_byte(&cinfo, p[k]);
        }
    }

    const std::size_t stride = std::size_t{job.width} * static_cast<std::size_t>(components);
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* src = job.samples + std::size_t{cinfo.next_scanline} * stride;
        JSAMPROW row = const_cast<JSAMPROW>(src);
        if (job.model == ColorModel::Cmyk) {
            // Adobe CMYK files store 255 − ink.
            for (std::size_t i = 0; i < stride; ++i) job.row[i] = static_cast<std::uint8_t>(255 - src[i]);
            row = job.row;
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

std::optional<ColorModel> ColorModel::from_id(std::string_view text) {
    if (id_equals(text, "rgb")) return ColorModel::Rgb;
    if (id_equals(text, "cmyk")) return ColorModel::Cmyk;
    if (id_equals(text, "gray") || id_equals(text, "grey") || id_equals(text, "grayscale")) return ColorModel::Gray;
    return std::nullopt;
}

std::string ColorModel::profile() const {
    switch (m_value) {
        case Value::Rgb: return tarnolite_color::cms::SRGB_PROFILE_NAME;
        case Value::Cmyk: return tarnolite_color::cms::active()->settings().cmyk;
        case Value::Gray: break;
    }
    return "Gray (sRGB tone curve)";
}

std::optional<Method> Method::from_id(std::string_view text) {
    if (id_equals(text, "baseline") || id_equals(text, "Baseline (Standard)")) return Method::Baseline;
    if (id_equals(text, "optimized") || id_equals(text, "Baseline Optimized")) return Method::Optimized;
    if (id_equals(text, "progressive")) return Method::Progressive;
    return std::nullopt;
}

std::vector<std::uint8_t> screen_pixels(std::span<const std::uint8_t> premultiplied, bool gray) {
    const std::vector<std::uint8_t> straight = straight_copy(premultiplied);
    const std::size_t n = straight.size() / 4;
    std::vector<std::uint8_t> out(n * (gray ? 1 : 3));
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = straight.data() + i * 4;
        const std::uint8_t r = on_white_truncated(p[0], p[3]);
        const std::uint8_t g = on_white_truncated(p[1], p[3]);
        const std::uint8_t b = on_white_truncated(p[2], p[3]);
        if (gray) {
            out[i] = luminance_gray(r, g, b);
        } else {
            out[i * 3] = r;
            out[i * 3 + 1] = g;
            out[i * 3 + 2] = b;
        }
    }
    return out;
}

std::vector<std::uint8_t> separated(std::span<const std::uint8_t> premultiplied) {
    const std::shared_ptr<const tarnolite_color::cms::Cms> cms = tarnolite_color::cms::active();
    const std::vector<std::uint8_t> rgb = screen_pixels(premultiplied, false);
    const std::size_t n = rgb.size() / 3;
    std::vector<std::uint8_t> out(n * 4);
    std::unordered_map<std::uint32_t, std::array<std::uint8_t, 4>> memo;
    const auto to_byte = [](float x) -> std::uint8_t {
        if (x > 1.0f) return 255;
        return static_cast<std::uint8_t>(std::clamp(std::round(std::max(x, 0.0f) * 255.0f), 0.0f, 255.0f));
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = rgb.data() + i * 3;
        const std::uint32_t key = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        auto [it, fresh] = memo.try_emplace(key);
        if (fresh) {
            const std::array<float, 4> v = srgb_to_working_cmyk(*cms, p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
            it->second = {to_byte(v[0]), to_byte(v[1]), to_byte(v[2]), to_byte(v[3])};
        }
        std::copy(it->second.begin(), it->second.end(), out.begin() + static_cast<std::ptrdiff_t>(i * 4));
    }
    return out;
}

EncodeResult<Bytes> encode_with_profile(std::span<const std::uint8_t> samples, std::uint32_t width,
                                        std::uint32_t height, std::uint8_t quality, std::optional<double> ppi,
                                        const JpegOptions& options, std::span<const std::uint8_t> profile) {
    if (width == 0 || height == 0)
        return encode_failure(fmt::format("JPEG encoding failed: Image dimensions must be non zero: {}x{}", width, height));
    const std::size_t segments = (profile.size() + ICC_CHUNK - 1) / ICC_CHUNK;
    if (segments > ICC_MAX_SEGMENTS)
        return encode_failure(
            fmt::format("JPEG encoding failed: ICC profile exceeds maximum allowed data length: {}", profile.size()));

    Job job;
    job.samples = samples.data();
    job.width = width;
    job.height = height;
    job.model = options.color_model;
    job.quality = std::clamp<int>(quality, 1, 100);
    if (ppi) {
        job.has_density = true;
        const double d = std::round(*ppi);
        job.density = !(d >= 1.0) ? 1u : d >= 65535.0 ? 65535u : static_cast<unsigned>(d);
    }
    job.method = options.method;
    job.scans = std::clamp<int>(options.scans, 3, 5);
    job.icc = profile.data();
    job.icc_length = profile.size();
    std::vector<std::uint8_t> row(options.color_model == ColorModel::Cmyk ? std::size_t{width} * 4 : 0);
    job.row = row.data();
    std::array<jpeg_scan_info, 4 * 5> script{};
    job.script = script.data();

    Bytes out;
    std::array<char, JMSG_LENGTH_MAX> error{};
    if (!run(job, &out, error.data())) return encode_failure(fmt::format("JPEG encoding failed: {}", error.data()));
    return out;
}

EncodeResult<Bytes> encode(std::span<const std::uint8_t> samples, std::uint32_t width, std::uint32_t height,
                           std::uint8_t quality, std::optional<double> ppi, const JpegOptions& options) {
    if (width > 65535 || height > 65535)
        return encode_failure(fmt::format(
            "{} × {} pixels is too large for JPEG (at most 65535 pixels a side): lower the resolution", width, height));
    if (samples.size() != std::size_t{width} * height * options.color_model.channels())
        return encode_failure("JPEG encoding failed: pixel buffer doesn't match the image size");
    std::optional<Bytes> profile;
    if (options.embed_icc) {
        auto found = icc_profile_bytes(options.color_model.profile());
        if (!found) return encode_failure("JPEG colour profile: " + found.error());
        profile = std::move(*found);
    }
    return encode_with_profile(samples, width, height, quality, ppi, options,
                               profile ? std::span<const std::uint8_t>(*profile) : std::span<const std::uint8_t>());
}

}  // namespace tarnolite_render::encode::jpeg
