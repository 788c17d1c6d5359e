// The renderer's side of the raster export: each rendering the region export
// asks for goes through `render_as` with the region's default options, the
// export's background and anti-aliasing, and the quality mode on.
#include "tarnolite/render/encode/raster_export.hpp"
#include "tarnolite/render/encode/region_export.hpp"
#include "tarnolite/render/renderer.hpp"

namespace tarnolite_render {

encode::EncodeResult<encode::Bytes> Renderer::export_region(const tarnolite_doc::Document& doc,
                                                            const tarnolite_geom::Rect& region,
                                                            encode::RasterFileFormat format,
                                                            const encode::RasterExportOptions& options) {
    const encode::RegionRenderer render = [this](const tarnolite_doc::Document& d, const encode::RegionRender& job) {
        RenderOptions o;
        if (job.background) o.background = std::array<std::uint8_t, 4>{(*job.background)[0], (*job.background)[1],
                                                                         (*job.background)[2], 255};
        o.anti_alias = job.anti_alias;
        o.high_quality = true;
        return render_as(d, job.width, job.height, job.transform, o, job.inks);
    };
    return encode::export_region(render, doc, region, format, options);
}

}  // namespace tarnolite_render
