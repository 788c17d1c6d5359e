#include "perf_document.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/geom/shapes.hpp"

namespace tarnolite_render_bench {

using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::appearance::Appearance;
using tarnolite_doc::node::Node;
using tarnolite_geom::Point;
namespace shapes = tarnolite_geom::shapes;

namespace {

struct XorShift {
    std::uint64_t state;
    std::uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    double fraction() { return double(next() % 1000000) / 1000000.0; }
};

}  // namespace

std::expected<tarnolite_doc::Document, std::string> synthetic(std::size_t count) {
    auto doc = tarnolite_doc::Document::new_with_mode(1600, 1200, tarnolite_doc::ColorMode::Rgb);
    const std::optional<tarnolite_doc::node::NodeId> parent = doc.default_layer();
    XorShift rng{42};
    for (std::size_t i = 0; i < count; ++i) {
        const Point centre{rng.fraction() * 1600, rng.fraction() * 1200};
        const double r = rng.fraction() * 22 + 3;
        const float red = float(rng.fraction()), green = float(rng.fraction()), blue = float(rng.fraction());
        const Paint colour = Paint::solid(Color::rgb(red, green, blue));
        const Paint black = Paint::solid(Color::rgb(0.0f, 0.0f, 0.0f));
        tarnolite_geom::path::PathData shape;
        Appearance look;
        float opacity = 1.0f;
        switch (i % 3) {
            case 0:
                shape = shapes::ellipse({centre.x - r, centre.y - r, centre.x + r, centre.y + r});
                look = Appearance::basic(colour, black, 0.5);
                break;
            case 1:
                shape = shapes::rectangle({centre.x, centre.y, centre.x + 2 * r, centre.y + r});
                look = Appearance::basic(colour, Paint::none(), 0.0);
                opacity = 0.8f;
                break;
            default:
                shape = shapes::star(centre, r, r * 0.5, 5, 0.0);
                look = Appearance::basic(Paint::none(), colour, 2.0);
                break;
        }
        auto id = doc.allocate_id();
        if (!id) return std::unexpected(fmt::format("building the synthetic document: {}", id.error().message()));
        Node node = Node::path(*id, std::move(shape), std::move(look));
        node.opacity = opacity;
        const tarnolite_doc::node::ChildList* siblings = doc.children(parent);
        auto inserted = doc.insert(parent, siblings ? siblings->size() : 0, std::move(node));
        if (!inserted)
            return std::unexpected(fmt::format("building the synthetic document: {}", inserted.error().message()));
    }
    return doc;
}

tarnolite_geom::Affine fit_view(const tarnolite_doc::Document& doc, std::uint32_t width, std::uint32_t height) {
    if (doc.artboards.empty()) return {};
    const tarnolite_geom::Rect b = doc.artboards.front().rect;
    const double s = 0.95 * std::min(width / (b.x1 - b.x0), height / (b.y1 - b.y0));
    return {s, 0.0, 0.0, s, width / 2.0 - s * (b.x0 + b.x1) / 2.0, height / 2.0 - s * (b.y0 + b.y1) / 2.0};
}

namespace {

void number(std::string& out, double v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc{} ? end : buf);
}

void point(std::string& out, Point p) {
    number(out, p.x);
    out += ' ';
    number(out, p.y);
}

std::string hex(const Paint& paint) {
    const auto* solid = paint.if_solid();
    if (!solid) return "none";
    const auto rgb = solid->color.to_rgb();
    const auto b = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return fmt::format("#{:02x}{:02x}{:02x}", b(rgb.r), b(rgb.g), b(rgb.b));
}

void path_data(std::string& out, const tarnolite_geom::BezPath& path) {
    for (const auto& el : path) {
        if (const auto* m = std::get_if<tarnolite_geom::MoveTo>(&el)) {
            out += 'M';
            point(out, m->p);
        } else if (const auto* l = std::get_if<tarnolite_geom::LineTo>(&el)) {
            out += 'L';
            point(out, l->p);
        } else if (const auto* q = std::get_if<tarnolite_geom::QuadTo>(&el)) {
            out += 'Q';
            point(out, q->c);
            out += ' ';
            point(out, q->p);
        } else if (const auto* c = std::get_if<tarnolite_geom::CurveTo>(&el)) {
            out += 'C';
            point(out, c->c1);
            out += ' ';
            point(out, c->c2);
            out += ' ';
            point(out, c->p);
        } else {
            out += 'Z';
        }
    }
}

}  // namespace

std::string to_svg(const tarnolite_doc::Document& doc, std::uint32_t width, std::uint32_t height) {
    const tarnolite_geom::Affine v = fit_view(doc, width, height);
    std::string out = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" viewBox=\"0 0 {} {}\">\n"
        "<g transform=\"matrix({} {} {} {} {} {})\">\n",
        width, height, width, height, v.a, v.b, v.c, v.d, v.e, v.f);
    const auto write = [&](const Node& n, const auto& self) -> void {
        if (!n.visible) return;
        if (const auto* children = n.kind.children()) {
            for (const auto& c : *children) self(*c, self);
            return;
        }
        const auto* p = n.kind.get_if<tarnolite_doc::node::NodeKind::Path>();
        if (!p) return;
        out += "<path d=\"";
        path_data(out, p->path.to_bezpath());
        out += '"';
        const auto* fill = n.appearance.fill();
        out += fmt::format(" fill=\"{}\"", fill ? hex(fill->paint) : "none");
        if (const auto* stroke = n.appearance.stroke(); stroke && !stroke->paint.is_none() && stroke->width > 0) {
            constexpr const char* caps[] = {"butt", "round", "square"};
            constexpr const char* joins[] = {"miter", "round", "bevel"};
            out += fmt::format(" stroke=\"{}\" stroke-width=\"{}\" stroke-linecap=\"{}\" stroke-linejoin=\"{}\""
                               " stroke-miterlimit=\"{}\"",
                               hex(stroke->paint), stroke->width, caps[int(stroke->cap)], joins[int(stroke->join)],
                               stroke->miter_limit);
        }
        if (n.opacity < 1.0f) out += fmt::format(" opacity=\"{}\"", n.opacity);
        out += "/>\n";
    };
    for (const auto& layer : doc.layers) write(*layer, write);
    out += "</g>\n</svg>\n";
    return out;
}

}  // namespace tarnolite_render_bench
