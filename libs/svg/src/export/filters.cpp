// Shadows, glows, feathering and blurs as SVG filters: one filter per effect
// and one group applying it around the art. Other pixel effects have no SVG
// form and are left out; SVG Tiny 1.2 has no filters at all.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "export/writer.hpp"
#include "tarnolite/effects/raster.hpp"
#include "tarnolite/svg/numbers.hpp"

namespace tarnolite_svg::exporter {

using namespace tarnolite_effects::raster;

namespace {

constexpr std::string_view TINY_NO_FILTERS =
    "SVG Tiny 1.2 has no filters: shadows, glows, blurs and feathers are left out";
constexpr std::string_view NO_PIXEL_EFFECTS =
    "SVG has no pixel effects such as Radial Blur, Smart Blur or Unsharp Mask: they are left out";

std::string deviation(double blur) { return fmt_num(std::max(0.0, blur / 2.0), 3); }

std::string flood(const tarnolite_color::Color& color, double opacity) {
    return fmt::format("<feFlood flood-color=\"{}\" flood-opacity=\"{}\"/>", color_hex(color), fmt_num(opacity, 3));
}

constexpr std::string_view MERGE_UNDER =
    "<feMerge><feMergeNode in=\"paint\"/><feMergeNode in=\"SourceGraphic\"/></feMerge>";

}  // namespace

std::uint32_t Writer::open_filters(const tarnolite_doc::node::Node& node,
                                   const std::vector<tarnolite_doc::appearance::Effect>& effects) {
    const auto list = raster_effects(effects);
    if (list.empty()) return 0;
    if (opt.profile == Profile::Tiny12) {
        warn(TINY_NO_FILTERS);
        return 0;
    }
    std::string region;
    if (const auto b = node.visual_bounds()) {
        double m = 2.0;
        for (const auto& fx : list) {
            if (const auto* d = std::get_if<DropShadow>(&fx)) m += 1.5 * d->blur + std::max(std::fabs(d->dx), std::fabs(d->dy));
            if (const auto* g = std::get_if<OuterGlow>(&fx)) m += 1.5 * g->blur;
            if (const auto* g = std::get_if<GaussianBlur>(&fx)) m += 1.5 * g->radius;
        }
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const auto p : {tarnolite_geom::Point{b->x0, b->y0}, tarnolite_geom::Point{b->x1, b->y0},
                             tarnolite_geom::Point{b->x1, b->y1}, tarnolite_geom::Point{b->x0, b->y1}}) {
            const auto q = xf * p;
            x0 = std::min(x0, q.x);
            y0 = std::min(y0, q.y);
            x1 = std::max(x1, q.x);
            y1 = std::max(y1, q.y);
        }
        const double x = x0 - m, y = y0 - m;
        region = fmt::format(" filterUnits=\"userSpaceOnUse\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"", num(x),
                             num(y), num(x1 + m - x), num(y1 + m - y));
    }
    std::uint32_t opened = 0;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const auto& fx = *it;
        if (std::holds_alternative<Pixel>(fx)) {
            warn(NO_PIXEL_EFFECTS);
            continue;
        }
        tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Normal;
        std::string primitives;
        if (const auto* d = std::get_if<DropShadow>(&fx)) {
            blend = d->blend;
            primitives = fmt::format(
                "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"{}\"/><feOffset dx=\"{}\" dy=\"{}\" "
                "result=\"shadow\"/>{}<feComposite in2=\"shadow\" operator=\"in\" result=\"paint\"/>{}",
                deviation(d->blur), num(d->dx), num(d->dy), flood(d->color, d->opacity), MERGE_UNDER);
        } else if (const auto* g = std::get_if<OuterGlow>(&fx)) {
            blend = g->blend;
            primitives = fmt::format(
                "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"{}\" result=\"glow\"/>{}<feComposite in2=\"glow\" "
                "operator=\"in\" result=\"paint\"/>{}",
                deviation(g->blur), flood(g->color, g->opacity), MERGE_UNDER);
        } else if (const auto* i = std::get_if<InnerGlow>(&fx)) {
            blend = i->blend;
            const std::string source =
                i->centre ? fmt::format("<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"{}\" result=\"glow\"/>",
                                        deviation(i->blur))
                          : fmt::format("<feComponentTransfer in=\"SourceAlpha\"><feFuncA type=\"table\" "
                                        "tableValues=\"1 0\"/></feComponentTransfer><feGaussianBlur stdDeviation=\"{}\" "
                                        "result=\"glow\"/>",
                                        deviation(i->blur));
            primitives = fmt::format(
                "{}{}<feComposite in2=\"glow\" operator=\"in\"/><feComposite in2=\"SourceAlpha\" operator=\"in\" "
                "result=\"paint\"/><feMerge><feMergeNode in=\"SourceGraphic\"/><feMergeNode in=\"paint\"/></feMerge>",
                source, flood(i->color, i->opacity));
        } else if (const auto* f = std::get_if<Feather>(&fx)) {
            primitives = fmt::format(
                "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"{}\" result=\"soft\"/><feComposite "
                "in=\"SourceGraphic\" in2=\"soft\" operator=\"in\" result=\"f\"/><feComposite in=\"f\" "
                "in2=\"SourceAlpha\" operator=\"in\"/>",
                deviation(f->radius));
        } else if (const auto* g = std::get_if<GaussianBlur>(&fx)) {
            primitives = fmt::format("<feGaussianBlur in=\"SourceGraphic\" stdDeviation=\"{}\"/>", deviation(g->radius));
        }
        const std::string id = fresh_id("filter");
        const auto name = blend_name(blend);
        const std::string blend_text = name.empty() ? std::string() : fmt::format(" data-qz-blend=\"{}\"", name);
        def(1, fmt::format("<filter id=\"{}\"{}{} color-interpolation-filters=\"sRGB\">{}</filter>", id, region,
                           blend_text, primitives));
        line(fmt::format("<g filter=\"url(#{})\">", id));
        ++depth;
        ++opened;
    }
    return opened;
}

}  // namespace tarnolite_svg::exporter
