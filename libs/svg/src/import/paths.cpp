// Paths (a path node, or a compound path of one member per subpath, with
// their fill and stroke items) and images (an entry of the document's image
// store and an image node, or the mapped content of an SVG image).
#include <cmath>

#include <fmt/format.h>

#include "import/importer.hpp"
#include "resolve/resolver.hpp"
#include "tarnolite/doc/image_blob.hpp"

namespace tarnolite_svg::import {

namespace {

using tarnolite_doc::appearance::AppearanceItem;
using tarnolite_doc::appearance::Dash;
using tarnolite_doc::appearance::FillLayer;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::Affine;
using tarnolite_geom::path::FillRule;

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const std::uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    return h;
}

std::uint32_t rounded_side(double v) {
    const double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    if (!(r >= 1.0)) return 1;
    if (r >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(r);
}

std::string_view mime_of(tree::RasterKind k) {
    switch (k) {
        case tree::RasterKind::Jpeg: return "image/jpeg";
        case tree::RasterKind::Png: return "image/png";
        case tree::RasterKind::Gif: return "image/gif";
        case tree::RasterKind::Webp: return "image/webp";
    }
    return "image/png";
}

tarnolite_doc::appearance::LineCap cap(tree::LineCap c) {
    switch (c) {
        case tree::LineCap::Butt: return tarnolite_doc::appearance::LineCap::Butt;
        case tree::LineCap::Round: return tarnolite_doc::appearance::LineCap::Round;
        case tree::LineCap::Square: return tarnolite_doc::appearance::LineCap::Square;
    }
    return tarnolite_doc::appearance::LineCap::Butt;
}

tarnolite_doc::appearance::LineJoin join(tree::LineJoin j) {
    switch (j) {
        case tree::LineJoin::Miter:
        case tree::LineJoin::MiterClip: return tarnolite_doc::appearance::LineJoin::Miter;
        case tree::LineJoin::Round: return tarnolite_doc::appearance::LineJoin::Round;
        case tree::LineJoin::Bevel: return tarnolite_doc::appearance::LineJoin::Bevel;
    }
    return tarnolite_doc::appearance::LineJoin::Miter;
}

}  // namespace

std::optional<Node> Importer::path(const tree::Path& p, const Affine& m) {
    if (!p.visible || !p.data) return std::nullopt;
    const tarnolite_geom::BezPath outline = bezpath(*p.data, m);
    tarnolite_geom::path::PathData data = tarnolite_geom::path::PathData::from_bezpath(outline);
    bool any = false;
    for (const auto& sp : data.subpaths) any = any || !sp.anchors.empty();
    if (!any) return std::nullopt;
    const std::optional<tarnolite_geom::Rect> bounds = data.bounds();

    std::optional<AppearanceItem> fill_item;
    FillRule rule = FillRule::NonZero;
    if (p.fill) {
        FillLayer f;
        f.paint = paint(p.fill->paint, m, bounds);
        f.opacity = p.fill->opacity;
        fill_item = f;
        rule = p.fill->rule == tree::FillRule::EvenOdd ? FillRule::EvenOdd : FillRule::NonZero;
    }
    std::optional<AppearanceItem> stroke_item;
    if (p.stroke) {
        const tree::Stroke& s = *p.stroke;
        const double k = non_scaling.contains(p.id) ? scale : std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        std::optional<tarnolite_geom::Rect> box;
        if (bounds) {
            const double grow = std::max(static_cast<double>(s.miter_limit), 1.0) * static_cast<double>(s.width) * k;
            box = bounds->inflate(grow, grow);
        }
        StrokeLayer layer;
        layer.paint = paint(s.paint, m, box);
        layer.width = static_cast<double>(s.width) * k;
        layer.cap = cap(s.cap);
        layer.join = join(s.join);
        layer.miter_limit = s.miter_limit;
        layer.opacity = s.opacity;
        if (s.dash_array) {
            Dash dash;
            for (const float d : *s.dash_array) dash.pattern.push_back(static_cast<double>(d) * k);
            dash.offset = static_cast<double>(s.dash_offset) * k;
            dash.align_corners = false;
            layer.dash = std::move(dash);
        }
        stroke_item = std::move(layer);
    }
    tarnolite_doc::appearance::Appearance appearance;
    const bool stroke_first = p.paint_order == tree::PaintOrder::StrokeAndFill;
    if (stroke_first && stroke_item) appearance.items.push_back(*stroke_item);
    if (fill_item) appearance.items.push_back(*fill_item);
    if (!stroke_first && stroke_item) appearance.items.push_back(*stroke_item);

    if (data.subpaths.size() == 1) {
        NodeKind::Path kp;
        kp.path = std::move(data);
        kp.rule = rule;
        NodeKind kind;
        kind.value = std::move(kp);
        Node n = named(p.id, std::move(kind));
        n.appearance = std::move(appearance);
        return n;
    }
    NodeKind::Compound compound;
    compound.rule = rule;
    for (auto& sp : data.subpaths) {
        Node member;
        member.id = next_id();
        NodeKind::Path kp;
        kp.path.subpaths.push_back(std::move(sp));
        kp.rule = rule;
        member.kind.value = std::move(kp);
        member.appearance = appearance;
        compound.children.push_back(std::make_shared<const Node>(std::move(member)));
    }
    NodeKind kind;
    kind.value = std::move(compound);
    Node n = named(p.id, std::move(kind));
    n.appearance = std::move(appearance);
    return n;
}

std::optional<Node> Importer::image(const tree::Image& im, const Affine& m) {
    if (!im.visible) return std::nullopt;
    if (const auto* nested = std::get_if<std::shared_ptr<const tree::ResolvedTree>>(&im.data)) {
        // Ids inside an SVG image are not the outer document's.
        auto saved_links = std::exchange(links, {});
        auto saved_names = std::exchange(names, {});
        auto saved_hidden = std::exchange(hidden, {});
        auto saved_uses = std::exchange(uses, {});
        auto saved_non_scaling = std::exchange(non_scaling, {});
        auto saved_data = std::exchange(user_data, {});
        std::optional<Node> result = group_node((*nested)->root, m);
        links = std::move(saved_links);
        names = std::move(saved_names);
        hidden = std::move(saved_hidden);
        uses = std::move(saved_uses);
        non_scaling = std::move(saved_non_scaling);
        user_data = std::move(saved_data);
        return result;
    }
    const auto& raster = std::get<tree::RasterData>(im.data);
    if (!raster.bytes) return std::nullopt;
    std::uint32_t pw, ph;
    if (auto size = resolve::raster_size(*raster.bytes)) {
        pw = size->first;
        ph = size->second;
    } else {
        pw = rounded_side(im.width);
        ph = rounded_side(im.height);
    }
    const std::string key = fmt::format("img-{:016x}", fnv1a(*raster.bytes));
    std::optional<tarnolite_doc::links::LinkInfo> link;
    bool placeholder = false;
    bool linked = false;
    if (auto it = files.linked.find(raster.bytes.get()); it != files.linked.end()) {
        link = it->second.link;
        placeholder = it->second.placeholder;
        linked = true;
    }
    if (!std::as_const(doc).images.contains(key)) {
        tarnolite_doc::ImageBlob blob;
        blob.mime = std::string(mime_of(raster.kind));
        blob.data = raster.bytes;
        if (placeholder) {
            blob.proxy = raster.bytes;
        } else if (linked) {
            blob = with_proxy(std::move(blob));
        }
        doc.images.insert_or_assign(key, std::move(blob));
    }
    tarnolite_doc::node::ImageObject obj;
    obj.key = key;
    obj.width = pw;
    obj.height = ph;
    obj.xf = m * Affine::scale_non_uniform(static_cast<double>(im.width) / pw, static_cast<double>(im.height) / ph);
    obj.link = std::move(link);
    NodeKind kind;
    kind.value = tarnolite_doc::Boxed<tarnolite_doc::node::ImageObject>(std::move(obj));
    return named(im.id, std::move(kind));
}

}  // namespace tarnolite_svg::import
