#include "tarnolite/engine/inspect.hpp"

#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

#include <unicode/ustring.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "neighbours.hpp"
#include "tarnolite/doc/char_style.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/json/number.hpp"

namespace tarnolite_engine::inspect {

using json = nlohmann::json;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;

namespace {

json number(double v) {
    if (!std::isfinite(v)) return nullptr;
    return v;
}

// A single-precision value in its own shortest digits, so 0.3f reads 0.3.
json number32(float v) {
    if (!std::isfinite(v)) return nullptr;
    const std::string text = tarnolite_json::f32_text(v);
    double out = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

std::string hex(const std::array<std::uint8_t, 3>& rgb) {
    return fmt::format("#{:02x}{:02x}{:02x}", rgb[0], rgb[1], rgb[2]);
}

std::string_view cap_word(tarnolite_doc::appearance::LineCap v) {
    using tarnolite_doc::appearance::LineCap;
    switch (v) {
        case LineCap::Round: return "round";
        case LineCap::Square: return "square";
        case LineCap::Butt: break;
    }
    return "butt";
}

std::string_view join_word(tarnolite_doc::appearance::LineJoin v) {
    using tarnolite_doc::appearance::LineJoin;
    switch (v) {
        case LineJoin::Round: return "round";
        case LineJoin::Bevel: return "bevel";
        case LineJoin::Miter: break;
    }
    return "miter";
}

std::string_view align_word(tarnolite_doc::appearance::StrokeAlign v) {
    using tarnolite_doc::appearance::StrokeAlign;
    switch (v) {
        case StrokeAlign::Inside: return "inside";
        case StrokeAlign::Outside: return "outside";
        case StrokeAlign::Center: break;
    }
    return "center";
}

std::string_view gradient_mode_word(tarnolite_doc::appearance::StrokeGradientMode v) {
    using tarnolite_doc::appearance::StrokeGradientMode;
    switch (v) {
        case StrokeGradientMode::Along: return "along";
        case StrokeGradientMode::Across: return "across";
        case StrokeGradientMode::Within: break;
    }
    return "within";
}

json arrow_json(const std::optional<tarnolite_doc::appearance::Arrowhead>& head) {
    if (!head) return nullptr;
    return std::string(tarnolite_doc::appearance::arrowhead_name(*head));
}

// Full Unicode lower-casing (root locale), UTF-8 in and out; invalid bytes
// read as U+FFFD.
std::string lower_utf8(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(wide.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), 0xFFFD,
                         nullptr, &status);
    if (U_FAILURE(status)) return std::string(text);
    status = U_ZERO_ERROR;
    const int32_t lowered = u_strToLower(nullptr, 0, wide.data(), length, "", &status);
    std::u16string low(static_cast<std::size_t>(lowered), u'\0');
    status = U_ZERO_ERROR;
    u_strToLower(low.data(), lowered, wide.data(), length, "", &status);
    if (U_FAILURE(status)) return std::string(text);
    status = U_ZERO_ERROR;
    int32_t bytes = 0;
    u_strToUTF8(nullptr, 0, &bytes, low.data(), lowered, &status);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), bytes, nullptr, low.data(), lowered, &status);
    if (U_FAILURE(status)) return std::string(text);
    return out;
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (low(a[i]) != low(b[i])) return false;
    }
    return true;
}

// Paint labels of an appearance's topmost fill and stroke, and the stroke's
// width (0 when it paints nothing).
void appearance_paint(const tarnolite_doc::appearance::Appearance& look, json& out, const char* fill_key,
                      const char* stroke_key, const char* width_key) {
    const auto* fill = look.fill();
    const auto* stroke = look.stroke();
    out[fill_key] = fill ? fill->paint.label() : tarnolite_color::Paint::none().label();
    out[stroke_key] = stroke ? stroke->paint.label() : tarnolite_color::Paint::none().label();
    out[width_key] = number(stroke && !stroke->paint.is_none() ? stroke->width : 0.0);
}

std::string_view fit_word(const tarnolite_doc::text::AreaFit& fit) {
    using tarnolite_doc::text::AreaFit;
    if (std::holds_alternative<AreaFit::AutoHeight>(fit.value)) return "autoHeight";
    if (std::holds_alternative<AreaFit::ShrinkText>(fit.value)) return "shrinkText";
    return "none";
}

void text_summary(const tarnolite_doc::text::TextObject& text, const Node& node, json& out) {
    const tarnolite_doc::text::CharStyle fallback;
    const auto& style = text.runs.empty() ? fallback : text.runs.front().style;
    out["fill"] = style.fill.label();
    out["stroke"] = style.stroke.label();
    out["strokeWidth"] = number(style.stroke.is_none() ? 0.0 : style.stroke_width);
    if (!node.appearance.items.empty()) {
        appearance_paint(node.appearance, out, "objectFill", "objectStroke", "objectStrokeWidth");
    }
    out["text"] = text.plain_text();
    using tarnolite_doc::text::TextKind;
    const bool area = std::holds_alternative<TextKind::Area>(text.kind.value);
    const bool on_path = std::holds_alternative<TextKind::OnPath>(text.kind.value);
    if (!area && !on_path) return;
    // Only area text and text on a path are laid out here.
    const auto layout = neighbours::text_layout_summary(text);
    out["overflow"] = layout.overflow;
    if (area) {
        out["fit"] = std::string(fit_word(text.area.fit));
        out["fitScale"] = number(layout.fit_scale);
    }
}

void layer_summary(const NodeKind::Layer& layer, json& out) {
    out["color"] = hex(layer.color.rgb());
    out["template"] = layer.template_;
    out["printable"] = layer.printable;
    out["preview"] = layer.preview;
    out["dimImages"] = layer.dim_images ? json(*layer.dim_images) : json(nullptr);
    out["clip"] = layer.clip;
}

// The rotation all selected objects share, else 0.
double selection_rotation(const tarnolite_doc::Document& doc, const std::vector<NodeId>& ids) {
    std::optional<double> first;
    for (NodeId id : ids) {
        const Node* n = doc.node(id);
        if (!n) continue;
        if (!first) {
            first = n->bbox_angle;
            continue;
        }
        double d = std::fmod(n->bbox_angle - *first, 360.0);
        if (d > 180.0) d -= 360.0;
        if (d <= -180.0) d += 360.0;
        if (!(std::fabs(d) <= 1e-6)) return 0.0;
    }
    return first.value_or(0.0);
}

json ids_json(const std::vector<NodeId>& ids) {
    json out = json::array();
    for (NodeId id : ids) out.push_back(id.value);
    return out;
}

json optional_id(const std::optional<NodeId>& id) { return id ? json(id->value) : json(nullptr); }

}  // namespace

json rect_json(const std::optional<tarnolite_geom::Rect>& rect) {
    if (!rect) return nullptr;
    return json{{"height", number(rect->y1 - rect->y0)},
                {"width", number(rect->x1 - rect->x0)},
                {"x", number(rect->x0)},
                {"y", number(rect->y0)}};
}

std::optional<StrokeLayer> node_stroke(const Node& node) {
    if (const auto* text = node.kind.if_text()) {
        return text->first_style().stroke_layer();
    }
    if (const StrokeLayer* top = node.appearance.stroke()) return *top;
    return std::nullopt;
}

json stroke_options(const StrokeLayer& stroke) {
    json out = json::object();
    out["align"] = std::string(align_word(stroke.align));
    out["alignDashes"] = stroke.dash ? stroke.dash->align_corners : false;
    out["arrowAlign"] = stroke.arrow_align == tarnolite_doc::appearance::ArrowAlign::Tip ? "tip" : "extend";
    out["cap"] = std::string(cap_word(stroke.cap));
    if (stroke.dash) {
        json lengths = json::array();
        for (double v : stroke.dash->pattern) lengths.push_back(number(v));
        out["dash"] = std::move(lengths);
        out["dashOffset"] = number(stroke.dash->offset);
    } else {
        out["dash"] = nullptr;
        out["dashOffset"] = 0.0;
    }
    out["endArrow"] = arrow_json(stroke.end_arrow);
    out["gradientMode"] = std::string(gradient_mode_word(stroke.gradient_mode));
    out["join"] = std::string(join_word(stroke.join));
    out["miterLimit"] = number(stroke.miter_limit);
    out["profile"] = std::string(tarnolite_doc::appearance::WidthProfile::id_of(stroke.profile));
    out["startArrow"] = arrow_json(stroke.start_arrow);
    if (stroke.profile) {
        json points = json::array();
        for (const auto& p : stroke.profile->points) {
            points.push_back(json::array({number(p.t), number(p.left), number(p.right)}));
        }
        out["widthPoints"] = std::move(points);
    } else {
        out["widthPoints"] = nullptr;
    }
    return out;
}

json node_summary_opts(const Node& node, const SummaryOptions& options) {
    json out = json::object();
    out["bounds"] = rect_json(node.geometric_bounds());
    out["id"] = node.id.value;
    out["kind"] = node.kind_label();
    out["locked"] = node.locked;
    out["name"] = node.display_name();
    out["visible"] = node.visible;
    if (node.opacity < 1.0f) out["opacity"] = number32(node.opacity);
    if (node.bbox_angle != 0.0) out["rotation"] = number(node.bbox_angle);

    if (const auto* path = node.kind.get_if<NodeKind::Path>()) {
        std::uint64_t anchors = 0;
        bool closed = !path->path.subpaths.empty();
        for (const auto& sub : path->path.subpaths) {
            anchors += sub.anchors.size();
            closed = closed && sub.closed;
        }
        out["anchors"] = anchors;
        out["closed"] = closed;
    }
    if (const auto* layer = node.kind.get_if<NodeKind::Layer>()) layer_summary(*layer, out);

    if (const auto* text = node.kind.if_text()) {
        text_summary(*text, node, out);
    } else if (!node.kind.is_container()) {
        appearance_paint(node.appearance, out, "fill", "stroke", "strokeWidth");
    }
    if (const auto stroke = node_stroke(node)) out["strokeOptions"] = stroke_options(*stroke);

    if (const auto* children = node.kind.children()) {
        const std::size_t count = children->size();
        std::size_t listed = count;
        if (options.child_limit && *options.child_limit < listed) listed = static_cast<std::size_t>(*options.child_limit);
        const bool shown = !(options.depth && *options.depth == 0);
        if (shown) {
            SummaryOptions below = options;
            if (below.depth) *below.depth -= 1;
            json list = json::array();
            // Topmost first: the reverse of stored order.
            for (std::size_t i = 0; i < listed; ++i) list.push_back(node_summary_opts(*(*children)[count - 1 - i], below));
            out["children"] = std::move(list);
        }
        if (!shown || listed < count) out["childCount"] = count;
    }
    return out;
}

FindResult find_nodes(const tarnolite_doc::Document& doc, const FindFilter& filter, std::uint64_t limit) {
    json matches = json::array();
    std::uint64_t total = 0;
    std::vector<NodeId> path;
    auto matches_filter = [&](const Node& n) {
        if (filter.name && lower_utf8(n.display_name()).find(*filter.name) == std::string::npos) return false;
        if (filter.kind && !ascii_equal_ignoring_case(n.kind_label(), *filter.kind)) return false;
        if (filter.text) {
            const auto* text = n.kind.if_text();
            if (!text || lower_utf8(text->plain_text()).find(*filter.text) == std::string::npos) return false;
        }
        return true;
    };
    std::function<void(const Node&)> visit = [&](const Node& n) {
        if (matches_filter(n)) {
            total += 1;
            if (matches.size() < limit) {
                matches.push_back(
                    json{{"id", n.id.value}, {"kind", n.kind_label()}, {"name", n.display_name()}, {"path", ids_json(path)}});
            }
        }
        const auto* children = n.kind.children();
        if (!children) return;
        path.push_back(n.id);
        for (auto it = children->rbegin(); it != children->rend(); ++it) visit(**it);
        path.pop_back();
    };
    for (auto it = doc.layers.rbegin(); it != doc.layers.rend(); ++it) visit(**it);
    return FindResult{std::move(matches), total};
}

json document_opts(const Session& session, const SummaryOptions& options) {
    const DocState* state = session.active_doc();
    if (!state) return nullptr;
    const tarnolite_doc::Document& doc = *state->document;

    json artboards = json::array();
    for (const auto& board : doc.artboards) {
        artboards.push_back(json{{"height", number(board.rect.y1 - board.rect.y0)},
                                 {"name", board.name},
                                 {"width", number(board.rect.x1 - board.rect.x0)},
                                 {"x", number(board.rect.x0)},
                                 {"y", number(board.rect.y0)}});
    }
    json history = json::array();
    for (const auto& step : state->history.undo) history.push_back(step.label);
    json redo = json::array();
    for (auto it = state->history.redo.rbegin(); it != state->history.redo.rend(); ++it) redo.push_back(it->label);
    json layers = json::array();
    std::uint64_t objects = 0;
    for (auto it = doc.layers.rbegin(); it != doc.layers.rend(); ++it) layers.push_back(node_summary_opts(**it, options));
    for (const auto& layer : doc.layers) objects += layer->count();

    const auto item = session.appearance_item();
    json paint{{"appearanceItem", item ? json(*item) : json(nullptr)},
               {"fill", session.paint_defaults.fill.label()},
               {"fillActive", session.paint_memory.fill_active},
               {"stroke", session.paint_defaults.stroke.label()},
               {"strokeWidth", number(session.paint_defaults.stroke_width)}};

    const auto& ids = state->selection.ids;
    json out = json::object();
    out["artboards"] = std::move(artboards);
    out["colorMode"] = std::string(tarnolite_doc::color_mode_name(doc.color_mode));
    out["currentLayer"] = optional_id(state->current_layer_id);
    out["dirty"] = state->modified();
    out["history"] = std::move(history);
    out["isolation"] = optional_id(state->isolated_group);
    out["layerRows"] = ids_json(state->highlighted_rows());
    out["layers"] = std::move(layers);
    out["objects"] = objects;
    out["paint"] = std::move(paint);
    out["pasteRemembersLayers"] = doc.paste_remembers_layers;
    out["path"] = state->file_path ? json(*state->file_path) : json(nullptr);
    out["redo"] = std::move(redo);
    out["revision"] = state->revision;
    out["selection"] = ids_json(ids);
    out["selectionBounds"] = rect_json(doc.bounds_of(ids, tarnolite_doc::BoundsKind::Geometric));
    out["selectionRotation"] = number(selection_rotation(doc, ids));
    out["target"] = optional_id(state->selection.target);
    out["title"] = state->title();
    out["tool"] = std::string(session.tool_id());
    out["units"] = std::string(doc.units.display_name());
    return out;
}

}  // namespace tarnolite_engine::inspect
