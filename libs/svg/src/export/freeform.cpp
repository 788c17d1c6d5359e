// Freeform gradients have no SVG form: the colour field is sampled into a
// small PNG laid over the painted shape's box and clipped to the shape.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "export/writer.hpp"
#include "tarnolite/color/freeform_field.hpp"
#include "tarnolite/render/encode/png.hpp"
#include "tarnolite/svg/xml_escape.hpp"

namespace tarnolite_svg::exporter {

namespace {

constexpr std::string_view FREEFORM_AS_IMAGE = "freeform gradients are written as images clipped to their shapes";

}  // namespace

void Writer::raster_paint(const tarnolite_color::gradient::GradientPaint& gp, const tarnolite_geom::Rect& bounds,
                          const std::vector<std::string>& paths, tarnolite_geom::path::FillRule rule, const Props& props,
                          std::string_view extra) {
    const double w = std::fabs(bounds.x1 - bounds.x0), h = std::fabs(bounds.y1 - bounds.y0);
    const double l = std::max(w, h);
    if (!(l > 1e-9) || !std::isfinite(l)) return;
    const tarnolite_geom::Point c = bounds.center();
    const double hw = std::max(w, 0.001 * l) / 2.0, hh = std::max(h, 0.001 * l) / 2.0;
    const tarnolite_geom::Rect box{c.x - hw, c.y - hh, c.x + hw, c.y + hh};
    const double bw = box.width(), bh = box.height(), v = std::max(bw, bh);
    double r = std::exp2(std::ceil(std::log2(std::max(v * 2.0 * 0.25, 1.0))));
    r = std::clamp(std::isfinite(r) ? r : 256.0, 8.0, 256.0);
    const auto columns = static_cast<std::uint32_t>(std::clamp(std::ceil(r * bw / v), 2.0, 256.0));
    const auto rows = static_cast<std::uint32_t>(std::clamp(std::ceil(r * bh / v), 2.0, 256.0));

    tarnolite_color::freeform::Freeform ff;
    if (gp.freeform && !gp.freeform->points.empty()) {
        ff = *gp.freeform;
    } else {
        ff = tarnolite_color::freeform::Freeform::auto_seed(box, gp.gradient, [](tarnolite_geom::Point) { return true; });
        ff.mode = gp.freeform ? gp.freeform->mode : tarnolite_color::freeform::FreeformMode::Points;
    }
    const auto field = tarnolite_color::freeform::field_with(ff, v / 2.0, [](const tarnolite_color::Color& color) {
        const auto rgb = color.to_rgb();
        return std::array<float, 3>{rgb.r, rgb.g, rgb.b};
    });
    std::vector<std::uint8_t> pixels(std::size_t{columns} * rows * 4);
    for (std::uint32_t row = 0; row < rows; ++row) {
        for (std::uint32_t col = 0; col < columns; ++col) {
            const tarnolite_geom::Point q{box.x0 + (col + 0.5) * bw / columns, box.y0 + (row + 0.5) * bh / rows};
            const auto s = field.sample(q);
            std::uint8_t* o = pixels.data() + (std::size_t{row} * columns + col) * 4;
            for (int ch = 0; ch < 4; ++ch) {
                const float x = std::clamp(std::isfinite(s[ch]) ? s[ch] : 0.0f, 0.0f, 1.0f);
                o[ch] = static_cast<std::uint8_t>(std::lround(x * 255.0f));
            }
        }
    }
    auto png = tarnolite_render::encode::png::encode(pixels, columns, rows, {});
    if (!png) return;
    warn(FREEFORM_AS_IMAGE);
    tarnolite_doc::ImageBlob blob;
    blob.mime = "image/png";
    blob.data = std::make_shared<const std::vector<std::uint8_t>>(std::move(*png));
    const std::string href = blob_href(blob);

    const std::string clip_id = fresh_id("clip-path");
    def(1, fmt::format("<clipPath id=\"{}\">", clip_id));
    const char* rule_text = rule == tarnolite_geom::path::FillRule::EvenOdd ? " clip-rule=\"evenodd\"" : "";
    for (const auto& d : paths) def(2, fmt::format("<path d=\"{}\"{}/>", d, rule_text));
    def(1, "</clipPath>");
    const std::string a = attrs(props);
    if (!extra.empty()) {
        line(fmt::format("<g{}{}>", a, extra));
        ++depth;
        line(fmt::format("<g clip-path=\"url(#{})\">", clip_id));
    } else {
        line(fmt::format("<g clip-path=\"url(#{})\"{}>", clip_id, a));
    }
    ++depth;
    const std::string transform =
        xf == tarnolite_geom::Affine::identity() ? std::string() : fmt::format(" transform=\"{}\"", matrix(xf));
    line(fmt::format("<image x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"{} preserveAspectRatio=\"none\" xlink:href=\"{}\"/>",
                     num(box.x0), num(box.y0), num(bw), num(bh), transform, xml_escape(href)));
    --depth;
    line("</g>");
    if (!extra.empty()) {
        --depth;
        line("</g>");
    }
}

}  // namespace tarnolite_svg::exporter
