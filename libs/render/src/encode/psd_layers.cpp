#include "tarnolite/render/encode/psd_layers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "encode/effect_tests.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/geom/projective.hpp"

namespace tarnolite_render::encode::psd {
namespace {

using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;

bool painted_fill_or_stroke(const Node& node) {
    for (const auto& item : node.appearance.items) {
        if (!tarnolite_doc::appearance::item_visible(item)) continue;
        if (const auto* fill = std::get_if<tarnolite_doc::appearance::FillLayer>(&item)) {
            if (!fill->paint.is_none()) return true;
        } else if (const auto* stroke = std::get_if<tarnolite_doc::appearance::StrokeLayer>(&item)) {
            if (!stroke->paint.is_none() && stroke->width > 0.0) return true;
        }
    }
    return false;
}

bool visible_effect_where(const Node& node, bool (*accept)(const tarnolite_doc::appearance::Effect&)) {
    return std::any_of(node.appearance.effects.begin(), node.appearance.effects.end(),
                       [accept](const auto& e) { return e.visible && accept(e); });
}

bool not_pathfinder(const tarnolite_doc::appearance::Effect& e) { return !e.id.starts_with("pathfinder."); }
bool crop_marks(const tarnolite_doc::appearance::Effect& e) { return e.id == "cropMarks"; }

bool crop_marks_anywhere(const Node& node) {
    if (visible_effect_where(node, crop_marks)) return true;
    for (const auto& item : node.appearance.items)
        for (const auto& e : tarnolite_doc::appearance::item_effects(item))
            if (e.visible && crop_marks(e)) return true;
    return false;
}

std::uint8_t opacity_byte(float opacity) {
    const float clamped = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::round(clamped * 255.0f));
}

std::int32_t clamp_i32(std::int64_t v) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool reaches_beyond(const Node& node) {
    const KindTag tag = node.kind.tag();
    switch (tag) {
        case KindTag::Text:
        case KindTag::Image:
        case KindTag::SymbolInstance:
        case KindTag::Blend:
        case KindTag::Envelope:
        case KindTag::Mesh:
        case KindTag::Repeat:
        case KindTag::PlacedDocument:
            if (has_visible_effect(node)) return true;
            break;
        default: break;
    }
    if ((tag == KindTag::Text || tag == KindTag::SymbolInstance) && node.projection().has_value()) return true;
    if ((tag == KindTag::Layer || tag == KindTag::Group) &&
        (painted_fill_or_stroke(node) || visible_effect_where(node, not_pathfinder)))
        return true;
    if (crop_marks_anywhere(node)) return true;
    if (has_adjustment(node) || has_revolve(node)) return true;
    if (const auto* children = node.kind.children())
        for (const auto& child : *children)
            if (reaches_beyond(*child)) return true;
    return false;
}

Parts::Parts(RegionRenderer render, const tarnolite_doc::Document& document, AntiAlias anti_alias, PsdOptions options,
             double origin_x, double origin_y, double scale, std::uint32_t width, std::uint32_t height)
    : m_render(std::move(render)),
      m_document(document),
      m_anti_alias(anti_alias),
      m_options(options),
      m_origin_x(origin_x),
      m_origin_y(origin_y),
      m_scale(scale),
      m_width(width),
      m_height(height) {}

void Parts::add(const Node& node) {
    if (const auto* layer = node.kind.get_if<NodeKind::Layer>(); layer != nullptr && layer->template_) return;
    if (const auto* path = node.kind.get_if<NodeKind::Path>(); path != nullptr && path->guide) return;
    if (!node.visible && !m_options.hidden_layers) return;
    const std::uint8_t opacity = opacity_byte(node.opacity);
    const bool hidden = !node.visible;
    const std::size_t colour_channels = m_options.color_model.channels();

    const auto* layer = node.kind.get_if<NodeKind::Layer>();
    const bool as_group =
        m_options.max_editability && layer != nullptr && !layer->clip && !node.mask.has_value() &&
        node.knockout != tarnolite_doc::node::Knockout::On && !painted_fill_or_stroke(node) &&
        !visible_effect_where(node, not_pathfinder) && !has_adjustment(node) && !has_revolve(node);
    if (as_group) {
        Record end = Record::empty("</Layer group>", colour_channels);
        end.divider = true;
        end.section_type = 3;
        m_records.push_back(std::move(end));
        for (const auto& child : layer->children) add(*child);
        Record open = Record::empty(node.display_name(), colour_channels);
        open.divider = true;
        open.section_type = 1;
        const auto mode = node.blend;
        open.blend_key = mode == tarnolite_color::blend::BlendMode::Normal ? (node.isolate ? blend_key(0) : PASS_THROUGH)
                                                                            : blend_key(mode.index());
        open.opacity = opacity;
        open.hidden = hidden;
        m_records.push_back(std::move(open));
        return;
    }
    Record record = draw(node);
    record.blend_key = blend_key(node.blend.index());
    record.opacity = opacity;
    record.hidden = hidden;
    m_records.push_back(std::move(record));
}

Record Parts::draw(const Node& node) {
    const std::string name = node.display_name();
    const std::size_t colour_channels = m_options.color_model.channels();

    Node copy = node.clone();
    copy.visible = true;
    copy.opacity = 1.0f;
    copy.blend = tarnolite_color::blend::BlendMode::Normal;
    Node layer;
    if (copy.kind.tag() == KindTag::Layer) {
        layer = std::move(copy);
    } else {
        const auto id = m_document.allocate_id();
        layer = Node::layer(id ? *id : node.id, "", tarnolite_doc::node::LayerColor::preset(0));
        layer.kind.get_if<NodeKind::Layer>()->children = {std::make_shared<const Node>(std::move(copy))};
    }
    const bool whole_canvas = reaches_beyond(layer);
    const std::optional<tarnolite_geom::Rect> bounds = whole_canvas ? std::nullopt : drawn_bounds(layer);
    m_document.layers = {std::make_shared<const Node>(std::move(layer))};

    double left = 0.0, top = 0.0, right = m_width, bottom = m_height;
    if (!whole_canvas) {
        if (!bounds) return Record::empty(name, colour_channels);
        left = std::floor((bounds->x0 - m_origin_x) * m_scale) - 1.0;
        top = std::floor((bounds->y0 - m_origin_y) * m_scale) - 1.0;
        right = std::ceil((bounds->x1 - m_origin_x) * m_scale) + 1.0;
        bottom = std::ceil((bounds->y1 - m_origin_y) * m_scale) + 1.0;
    }
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
        return Record::empty(name, colour_channels);
    left = std::clamp(left, 0.0, double(m_width));
    right = std::clamp(right, 0.0, double(m_width));
    top = std::clamp(top, 0.0, double(m_height));
    bottom = std::clamp(bottom, 0.0, double(m_height));
    if (!(right > left) || !(bottom > top)) return Record::empty(name, colour_channels);

    const auto rx = static_cast<std::uint32_t>(left);
    const auto ry = static_cast<std::uint32_t>(top);
    const auto rw = static_cast<std::uint32_t>(right) - rx;
    const auto rh = static_cast<std::uint32_t>(bottom) - ry;
    RegionRender job;
    job.width = rw;
    job.height = rh;
    job.transform = tarnolite_geom::Affine{m_scale, 0.0, 0.0, m_scale, -m_origin_x * m_scale - rx, -m_origin_y * m_scale - ry};
    job.anti_alias = m_anti_alias;
    const Rendered rendered = m_render(m_document, job);
    std::optional<Rendered> inks;
    if (m_options.color_model == jpeg::ColorModel::Cmyk) {
        job.inks = true;
        inks = m_render(m_document, job);
        // No ink passes from the renderer: separate the colour rendering.
        if (inks->pixels.size() != std::size_t{rw} * rh * 4) inks->pixels = jpeg::separated(rendered.pixels);
    }

    const std::vector<std::uint8_t> straight = rendered.to_straight();
    const std::size_t w = rendered.width;
    const std::size_t h = std::min<std::size_t>(rendered.height, w == 0 ? 0 : straight.size() / 4 / w);
    std::size_t first_row = h, last_row = 0, first_col = w, last_col = 0;
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
            if (straight[(y * w + x) * 4 + 3] != 0) {
                first_row = std::min(first_row, y);
                last_row = y;
                first_col = std::min(first_col, x);
                last_col = std::max(last_col, x);
            }
    if (first_row == h) return Record::empty(name, colour_channels);

    const std::size_t cw = last_col - first_col + 1;
    const std::size_t ch = last_row - first_row + 1;
    std::vector<std::uint8_t> cut_rgba(cw * ch * 4);
    std::vector<std::uint8_t> cut_inks;
    for (std::size_t y = 0; y < ch; ++y) {
        const std::size_t from = ((first_row + y) * w + first_col) * 4;
        std::copy_n(straight.begin() + static_cast<std::ptrdiff_t>(from), cw * 4, cut_rgba.begin() + static_cast<std::ptrdiff_t>(y * cw * 4));
    }
    if (inks) {
        cut_inks.assign(cw * ch * 4, 0);
        for (std::size_t y = 0; y < ch; ++y) {
            const std::size_t from = ((first_row + y) * w + first_col) * 4;
            if (from + cw * 4 <= inks->pixels.size())
                std::copy_n(inks->pixels.begin() + static_cast<std::ptrdiff_t>(from), cw * 4,
                            cut_inks.begin() + static_cast<std::ptrdiff_t>(y * cw * 4));
        }
    }
    const auto layer_planes =
        planes(m_options.color_model, cut_rgba,
               inks ? std::optional<std::span<const std::uint8_t>>(cut_inks) : std::nullopt, false, true);

    Record record;
    record.name = name;
    record.channels = Record::pixels(layer_planes, static_cast<std::uint32_t>(cw));
    record.top = clamp_i32(std::int64_t{ry} + static_cast<std::int64_t>(first_row));
    record.left = clamp_i32(std::int64_t{rx} + static_cast<std::int64_t>(first_col));
    record.bottom = clamp_i32(std::int64_t{record.top} + static_cast<std::int64_t>(ch));
    record.right = clamp_i32(std::int64_t{record.left} + static_cast<std::int64_t>(cw));
    return record;
}

}  // namespace tarnolite_render::encode::psd
