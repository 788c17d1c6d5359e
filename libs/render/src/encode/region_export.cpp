#include "tarnolite/render/encode/region_export.hpp"

#include <algorithm>
#include <cmath>

#include "encode/raster_export_internal.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/render/encode/psd_layers.hpp"

namespace tarnolite_render::encode {
namespace {

constexpr quantize::Rgb8 WHITE{255, 255, 255};

std::uint32_t pixel_side(double length) {
    const double v = std::round(length);
    if (!(v >= 1.0)) return 1;
    if (v >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(v);
}

// The PSD of a region, layered or flat.
EncodeResult<Bytes> export_psd(const RegionRenderer& render, const tarnolite_doc::Document& document,
                               const tarnolite_geom::Rect& region, const RasterExportOptions& options,
                               RegionRender job) {
    const psd::PsdOptions& o = options.psd;
    job.background = options.background ? options.background : (o.layers ? std::nullopt : std::optional(WHITE));
    const Rendered merged = render(document, job);
    std::optional<Rendered> inks;
    if (o.color_model == jpeg::ColorModel::Cmyk) {
        RegionRender ink_job = job;
        ink_job.inks = true;
        inks = render(document, ink_job);
        // No ink passes from the renderer: separate the colour rendering.
        if (inks->pixels.size() != std::size_t{job.width} * job.height * 4) {
            inks->pixels = jpeg::separated(merged.pixels);
        }
    }
    const std::vector<std::uint8_t> straight = merged.to_straight();
    bool translucent = false;
    for (std::size_t i = 3; i < straight.size(); i += 4)
        if (straight[i] < 255) {
            translucent = true;
            break;
        }
    psd::File file;
    file.planes = psd::planes(o.color_model, straight,
                              inks ? std::optional<std::span<const std::uint8_t>>(inks->pixels) : std::nullopt, true,
                              translucent);

    if (o.layers) {
        const double scale = options.ppi / 72.0;
        psd::Parts parts(render, document, options.anti_alias, o, region.x0, region.y0, scale, job.width, job.height);
        std::vector<psd::Record> records;
        if (options.background) {
            const quantize::Rgb8 c = *options.background;
            const std::vector<std::uint8_t> pixel{c[0], c[1], c[2], 255};
            std::optional<std::vector<std::uint8_t>> pixel_inks;
            if (o.color_model == jpeg::ColorModel::Cmyk) pixel_inks = jpeg::separated(pixel);
            const auto values_planes = psd::planes(
                o.color_model, pixel,
                pixel_inks ? std::optional<std::span<const std::uint8_t>>(*pixel_inks) : std::nullopt, false, true);
            std::vector<std::uint8_t> values;
            for (const auto& plane : values_planes) values.push_back(plane.empty() ? 0 : plane[0]);
            psd::Record background;
            background.name = "Background";
            background.channels = psd::Record::solid(values, job.width, job.height);
            background.bottom = static_cast<std::int32_t>(job.height);
            background.right = static_cast<std::int32_t>(job.width);
            records.push_back(std::move(background));
        }
        for (const auto& layer : document.layers) parts.add(*layer);
        std::vector<psd::Record> built = parts.take_records();
        records.insert(records.end(), std::make_move_iterator(built.begin()), std::make_move_iterator(built.end()));
        file.records = std::move(records);
    }
    if (translucent && file.records.empty()) file.planes.pop_back();
    file.merged_alpha = translucent && !file.records.empty();
    file.icc_profile = TARNOLITE_TRY(psd::icc(o.embed_icc, o.color_model));
    file.resolution = options.ppi;
    file.width = job.width;
    file.height = job.height;
    file.color_model = o.color_model;
    return file.write();
}

}  // namespace

std::pair<std::uint32_t, std::uint32_t> region_pixels(const tarnolite_geom::Rect& region, double ppi) {
    const double scale = ppi / 72.0;
    return {pixel_side(scale * (region.x1 - region.x0)), pixel_side(scale * (region.y1 - region.y0))};
}

EncodeResult<Bytes> export_region(const RegionRenderer& render, const tarnolite_doc::Document& document,
                                  const tarnolite_geom::Rect& region, RasterFileFormat format,
                                  const RasterExportOptions& options) {
    const double scale = options.ppi / 72.0;
    const auto [width, height] = region_pixels(region, options.ppi);
    if (auto refused = size_refusal(options, format, width, height)) return std::unexpected(std::move(*refused));

    RegionRender job;
    job.width = width;
    job.height = height;
    job.transform = tarnolite_geom::Affine{scale, 0.0, 0.0, scale, -scale * region.x0, -scale * region.y0};
    job.anti_alias = options.anti_alias;

    const bool cmyk_jpeg = format == RasterFileFormat::Jpeg && options.jpeg.color_model == jpeg::ColorModel::Cmyk;
    const bool cmyk_tiff = format == RasterFileFormat::Tiff && options.tiff.color_model == jpeg::ColorModel::Cmyk;
    if (cmyk_jpeg || cmyk_tiff) {
        job.background = options.background ? options.background : (cmyk_jpeg ? std::optional(WHITE) : std::nullopt);
        job.inks = true;
        Rendered samples = render(document, job);
        // Ink coverage comes only from the two ink passes; where the renderer
        // answers none (no ink combiner installed), the colour rendering is
        // separated through the working CMYK space instead of writing a
        // buffer of the wrong size.
        if (samples.pixels.size() != std::size_t{width} * height * 4) {
            job.inks = false;
            samples.pixels = jpeg::separated(render(document, job).pixels);
        }
        if (cmyk_tiff) return tiff::encode_samples(samples.pixels, width, height, options.ppi, options.tiff);
        return jpeg::encode(samples.pixels, width, height, options.quality, options.ppi, options.jpeg);
    }
    if (format == RasterFileFormat::Psd) return export_psd(render, document, region, options, job);

    job.background = format == RasterFileFormat::Jpeg ? options.background.value_or(WHITE) : options.background;
    return options.encode(render(document, job), format);
}

}  // namespace tarnolite_render::encode
