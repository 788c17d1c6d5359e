// Exporting a rectangle of a document: its pixel size and placement at the
// export's resolution, the choice of route (CMYK ink samples for CMYK JPEG
// and TIFF, the layered PSD assembly, RGBA and the format's writer for the
// rest) and the backgrounds each route renders on.
//
// The rendering itself is asked of a `RegionRenderer`: the renderer's
// `export_region` hands in one that calls its `render_as` with the region
// export's render options (those of `render_region` with the background, the
// anti-aliasing and quality mode set as asked).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/render/anti_alias.hpp"
#include "tarnolite/render/encode/raster_export.hpp"
#include "tarnolite/render/rendered.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_render::encode {

// One rendering the export needs.
struct RegionRender {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    // Document coordinates (points, y down) to pixels.
    tarnolite_geom::Affine transform;
    // Opaque background; none renders on transparency.
    std::optional<quantize::Rgb8> background;
    AntiAlias anti_alias = AntiAlias::Art;
    // C, M, Y, K ink samples (0 = no ink) in the pixels instead of RGBA.
    bool inks = false;
};

using RegionRenderer = std::function<Rendered(const tarnolite_doc::Document&, const RegionRender&)>;

// The pixel size of a region (left, top, right, bottom in points) at `ppi`:
// each side rounded, at least 1, at most 4294967295.
std::pair<std::uint32_t, std::uint32_t> region_pixels(const tarnolite_geom::Rect& region, double ppi);

// The bytes of one file of the region in `format`, or a message. Format
// limits are checked before anything is rendered.
[[nodiscard]] EncodeResult<Bytes> export_region(const RegionRenderer& render, const tarnolite_doc::Document& document,
                                                const tarnolite_geom::Rect& region, RasterFileFormat format,
                                                const RasterExportOptions& options);

}  // namespace tarnolite_render::encode
