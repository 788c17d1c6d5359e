#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "cmd/pathops/pathops.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/char_style.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/layout.hpp"
#include "tarnolite/text/text_layout.hpp"

namespace tarnolite_engine::cmd::pathops {

using json = nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::appearance::Appearance;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;

namespace {

void mix(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

// Equal floats hash alike: -0 is +0, and NaN (never equal) may hash anyhow.
std::size_t float_bits(float v) { return std::bit_cast<std::uint32_t>(v + 0.0f); }
std::size_t double_bits(double v) { return std::bit_cast<std::uint64_t>(v + 0.0); }

void mix_paint(std::size_t& seed, const tarnolite_color::Paint& paint) {
    mix(seed, static_cast<std::size_t>(paint.kind()));
    if (const auto* solid = paint.if_solid()) {
        const auto& c = solid->color;
        mix(seed, static_cast<std::size_t>(c.model()));
        auto all = [&](std::initializer_list<float> values) {
            for (float v : values) mix(seed, float_bits(v));
        };
        if (const auto* rgb = c.if_rgb()) all({rgb->r, rgb->g, rgb->b});
        if (const auto* cmyk = c.if_cmyk()) all({cmyk->c, cmyk->m, cmyk->y, cmyk->k});
        if (const auto* gray = c.if_gray()) all({gray->k});
        if (const auto* lab = c.if_lab()) all({lab->l, lab->a, lab->b});
        mix(seed, float_bits(solid->tint));
    }
}

Node plain_node(NodeId id) {
    Node node;
    node.id = id;
    return node;
}

}  // namespace

std::size_t StyleHash::operator()(const Style& style) const {
    std::size_t seed = style.appearance.items.size();
    mix(seed, float_bits(style.opacity));
    mix(seed, style.blend.index());
    for (const auto& item : style.appearance.items) {
        mix(seed, item.index());
        mix_paint(seed, tarnolite_doc::appearance::item_paint(item));
        if (const auto* stroke = std::get_if<tarnolite_doc::appearance::StrokeLayer>(&item)) {
            mix(seed, double_bits(stroke->width));
        }
    }
    return seed;
}

std::uint64_t StyleList::index_of(Style style) {
    const std::size_t hash = StyleHash{}(style);
    const auto [first, last] = m_by_hash.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (m_styles[it->second] == style) return it->second;
    }
    const std::uint64_t index = m_styles.size();
    m_styles.push_back(std::move(style));
    m_by_hash.emplace(hash, index);
    return index;
}

EngineResult<Node> shape_node(Document& doc, PathData path, const Node* like) {
    const NodeId id = TARNOLITE_TRY(doc.allocate_id());
    Node node;
    if (path.subpaths.size() < 2) {
        node = Node::path(id, std::move(path), {});
    } else {
        node = plain_node(id);
        NodeKind::Compound compound;
        compound.children.reserve(path.subpaths.size());
        for (auto& contour : path.subpaths) {
            const NodeId child = TARNOLITE_TRY(doc.allocate_id());
            compound.children.push_back(
                std::make_shared<const Node>(Node::path(child, PathData::single(std::move(contour)), {})));
        }
        node.kind.value = std::move(compound);
    }
    if (like) {
        node.appearance = like->appearance;
        node.opacity = like->opacity;
        node.blend = like->blend;
    }
    return node;
}

EngineResult<Node> shape_node_styled(Document& doc, PathData path, const Style& style) {
    Node node = TARNOLITE_TRY(shape_node(doc, std::move(path), nullptr));
    node.appearance = style.appearance;
    node.opacity = style.opacity;
    node.blend = style.blend;
    return node;
}

EngineResult<Node> styled_copy(Document& doc, const Node& source, Appearance appearance) {
    Node copy = TARNOLITE_TRY(doc.reid(source));
    copy.appearance = std::move(appearance);
    copy.opacity = 1.0f;
    copy.blend = tarnolite_color::blend::BlendMode::Normal;
    copy.name.reset();
    copy.mask = nullptr;
    if (auto* path = copy.kind.get_if<NodeKind::Path>()) path->live = nullptr;
    return copy;
}

EngineResult<Node> with_transparency(Document& doc, Node node, float opacity, tarnolite_color::blend::BlendMode blend) {
    using tarnolite_color::blend::BlendMode;
    // `!(x >= 1)` counts NaN as below 1.
    if (opacity >= 1.0f && blend == BlendMode::Normal) return node;
    if (!(node.opacity >= 1.0f) || node.blend != BlendMode::Normal) {
        Node group = plain_node(TARNOLITE_TRY(doc.allocate_id()));
        NodeKind::Group payload;
        payload.children.push_back(std::make_shared<const Node>(std::move(node)));
        group.kind.value = std::move(payload);
        node = std::move(group);
    }
    node.opacity = opacity;
    node.blend = blend;
    return node;
}

void leaves(const Node& node, std::vector<const Node*>& out) {
    const auto& kind = node.kind;
    if (const auto* layer = kind.get_if<NodeKind::Layer>()) {
        for (const auto& child : layer->children) leaves(*child, out);
    } else if (const auto* group = kind.get_if<NodeKind::Group>()) {
        for (const auto& child : group->children) leaves(*child, out);
    } else if (kind.get_if<NodeKind::Compound>() || kind.if_text()) {
        out.push_back(&node);
    } else if (const auto* path = kind.get_if<NodeKind::Path>()) {
        if (!path->clipping && !path->guide) out.push_back(&node);
    }
}

EngineResult<std::optional<Node>> assemble(Document& doc, const Node& source, std::vector<Node> pieces) {
    if (pieces.empty()) return std::nullopt;
    Node result;
    if (pieces.size() == 1) {
        result = std::move(pieces.front());
    } else {
        NodeKind::Group group;
        group.children.reserve(pieces.size());
        for (Node& piece : pieces) group.children.push_back(std::make_shared<const Node>(std::move(piece)));
        result = plain_node(TARNOLITE_TRY(doc.allocate_id()));
        result.kind.value = std::move(group);
    }
    result = TARNOLITE_TRY(with_transparency(doc, std::move(result), source.opacity, source.blend));
    result.name = source.name;
    result.mask = source.mask;
    result.appearance.effects = source.appearance.effects;
    return std::optional<Node>(std::move(result));
}

namespace {

void append_outline(const Node& node, PathData& out) {
    if (const auto* path = node.kind.get_if<NodeKind::Path>()) {
        out.subpaths.insert(out.subpaths.end(), path->path.subpaths.begin(), path->path.subpaths.end());
    } else if (const auto* compound = node.kind.get_if<NodeKind::Compound>()) {
        for (const auto& child : compound->children) append_outline(*child, out);
    }
}

}  // namespace

std::optional<std::pair<PathData, FillRule>> node_path(const Node& node) {
    if (const auto* path = node.kind.get_if<NodeKind::Path>()) return std::pair{path->path, path->rule};
    if (const auto* compound = node.kind.get_if<NodeKind::Compound>()) {
        PathData out;
        for (const auto& child : compound->children) append_outline(*child, out);
        return std::pair{std::move(out), compound->rule};
    }
    if (const auto* text = node.kind.if_text()) {
        const auto laid = tarnolite_text::layout::layout(tarnolite_text::fontdb::FontDb::global(), *text);
        return std::pair{PathData::from_bezpath(laid.to_bezpath()).transformed(text->xf), FillRule::NonZero};
    }
    return std::nullopt;
}

json ids_json(std::span<const NodeId> ids) {
    json list = json::array();
    for (NodeId id : ids) list.push_back(id.value);
    return json{{"ids", std::move(list)}};
}

std::optional<double> num_param(const json& params, std::string_view key) {
    if (!params.is_object()) return std::nullopt;
    const auto it = params.find(key);
    if (it == params.end()) return std::nullopt;
    double value = 0.0;
    if (it->is_number()) {
        value = it->get<double>();
    } else if (it->is_string()) {
        std::string_view text = it->get_ref<const std::string&>();
        // Leading white space (ASCII and the common Unicode spaces in UTF-8)
        // goes; what follows the number is ignored anyway.
        auto skip = [&] {
            for (;;) {
                if (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
                    text.remove_prefix(1);
                } else if (text.starts_with("\xc2\xa0") || text.starts_with("\xc2\x85")) {
                    text.remove_prefix(2);
                } else if (text.starts_with("\xe2\x80") && text.size() >= 3 &&
                           (static_cast<unsigned char>(text[2]) <= 0x8a || text[2] == '\xa8' || text[2] == '\xa9' ||
                            text[2] == '\xaf')) {
                    text.remove_prefix(3);
                } else if (text.starts_with("\xe3\x80\x80") || text.starts_with("\xe2\x81\x9f") ||
                           text.starts_with("\xe1\x9a\x80")) {
                    text.remove_prefix(3);
                } else {
                    return;
                }
            }
        };
        skip();
        std::size_t n = 0;
        while (n < text.size() && (std::isdigit(static_cast<unsigned char>(text[n])) || text[n] == '+' ||
                                   text[n] == '-' || text[n] == '.' || text[n] == 'e' || text[n] == 'E')) {
            ++n;
        }
        std::string_view run = text.substr(0, n);
        if (run.starts_with('+')) {
            run.remove_prefix(1);
            if (run.starts_with('-') || run.starts_with('+')) return std::nullopt;
        }
        if (run.empty()) return std::nullopt;
        const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), value);
        if (ec != std::errc() || end != run.data() + run.size()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

Style leaf_style(const Node& leaf) {
    Style style;
    if (const auto* text = leaf.kind.if_text()) {
        style.appearance = text->runs.empty() ? tarnolite_doc::text::CharStyle{}.appearance()
                                              : text->runs.front().style.appearance();
    } else {
        style.appearance = leaf.appearance;
    }
    style.opacity = leaf.opacity;
    style.blend = leaf.blend;
    return style;
}

bool finite_path(const PathData& path) {
    for (const auto& contour : path.subpaths) {
        for (const auto& a : contour.anchors) {
            for (const auto p : {a.p, a.in, a.out}) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
            }
        }
    }
    return true;
}

}  // namespace tarnolite_engine::cmd::pathops
