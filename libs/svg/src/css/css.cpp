#include "tarnolite/svg/css.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/live_shape.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/effects/raster.hpp"
#include "tarnolite/svg/numbers.hpp"
#include "tarnolite/text/font_names.hpp"
#include "export/writer.hpp"
#include "text_util.hpp"

namespace tarnolite_svg::css {

namespace {

using tarnolite_doc::appearance::FillLayer;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::LiveShape;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;

unsigned channel(float v) {
    double x = std::isnan(v) ? 0.0 : std::clamp(static_cast<double>(v), 0.0, 1.0);
    return static_cast<unsigned>(std::clamp(std::round(x * 255.0), 0.0, 255.0));
}

}  // namespace

std::string color_css(const tarnolite_color::Color& color, float alpha) {
    const auto rgb = color.to_rgb();
    const unsigned r = channel(rgb.r), g = channel(rgb.g), b = channel(rgb.b);
    if (alpha >= 1.0f) return fmt::format("#{:02x}{:02x}{:02x}", r, g, b);
    const double a = std::isnan(alpha) ? 0.0 : std::max(0.0, static_cast<double>(alpha));
    return fmt::format("rgba({}, {}, {}, {})", r, g, b, fmt_num(a, 3));
}

PropertyList transparency(const Node& node) {
    PropertyList out;
    if (!node.visible) out.emplace_back("display", "none");
    if (node.opacity < 1.0f) out.emplace_back("opacity", fmt_num(node.opacity, 3));
    if (const auto name = exporter::blend_name(node.blend); !name.empty()) out.emplace_back("mix-blend-mode", std::string(name));
    if (node.isolate) out.emplace_back("isolation", "isolate");
    return out;
}

std::pair<int, bool> font_descriptor(std::string_view style_name) {
    const double w = std::round(static_cast<double>(tarnolite_text::fontdb::style_weight(style_name)));
    const int weight = static_cast<int>(std::clamp(std::isnan(w) ? 400.0 : w, 1.0, 1000.0));
    const std::string lower = util::ascii_lower(style_name);
    return {weight, lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos};
}

PropertyList font_props(const tarnolite_doc::text::CharStyle& style, LengthText len, const void* context) {
    PropertyList out;
    bool quote = false;
    for (std::size_t at = 0; at < style.font_family.size();) {
        const auto d = util::decode_at(style.font_family, at);
        quote = quote || d.cp == ',' || util::is_white_space(d.cp);
        at += d.len;
    }
    out.emplace_back("font-family", quote ? fmt::format("'{}'", style.font_family) : style.font_family);
    out.emplace_back("font-size", len(style.size * style.v_scale / 100.0, context));
    const auto [weight, italic] = font_descriptor(style.font_style);
    if (weight != 400) out.emplace_back("font-weight", weight == 700 ? std::string("bold") : std::to_string(weight));
    if (italic) out.emplace_back("font-style", "italic");
    return out;
}

PropertyList type_props(const tarnolite_doc::text::CharStyle& style, LengthText len, const void* context) {
    PropertyList out;
    const double spacing = style.tracking + style.kerning.value_or(0.0);
    if (spacing != 0.0) out.emplace_back("letter-spacing", len(spacing / 1000.0 * style.size, context));
    if (style.kerning) out.emplace_back("font-kerning", "none");
    if (!style.features.empty()) {
        std::string list;
        for (const auto& f : style.features) {
            if (!list.empty()) list += ", ";
            if (!f.empty() && f.front() == '-') {
                list += fmt::format("\"{}\" 0", std::string_view(f).substr(1));
            } else {
                list += fmt::format("\"{}\" 1", f);
            }
        }
        out.emplace_back("font-feature-settings", std::move(list));
    }
    if (style.underline && style.strikethrough) {
        out.emplace_back("text-decoration", "underline line-through");
    } else if (style.underline) {
        out.emplace_back("text-decoration", "underline");
    } else if (style.strikethrough) {
        out.emplace_back("text-decoration", "line-through");
    }
    return out;
}

std::string declarations(const PropertyList& props) {
    std::string out;
    for (const auto& [name, value] : props) {
        if (!out.empty()) out.push_back(';');
        out += name;
        out.push_back(':');
        out += value;
    }
    return out;
}

std::string CssRule::text() const {
    std::string out = selector + " {\n";
    for (const auto& [name, value] : declarations) out += fmt::format("  {}: {};\n", name, value);
    out += "}";
    return out;
}

std::string CssSheet::text() const {
    std::string out;
    for (const auto& r : rules) {
        if (!out.empty()) out += "\n\n";
        out += r.text();
    }
    return out;
}

// ---- options

namespace {

constexpr std::array<std::string_view, 5> UNIT_NAMES{"px", "pt", "mm", "cm", "in"};

using tarnolite_json::enum_field;
using tarnolite_json::field;

constexpr tarnolite_json::FieldDef CSS_FIELDS[] = {
    enum_field<&CssOptions::units, UNIT_NAMES>("units").optional(),
    field<&CssOptions::position>("position").optional(),
    field<&CssOptions::dimensions>("dimensions").optional(),
    field<&CssOptions::unnamed>("unnamed").optional(),
    field<&CssOptions::rasterize>("rasterize").optional(),
};
constexpr tarnolite_json::RecordFields CSS_OPTIONS{"CssOptions", CSS_FIELDS, tarnolite_json::Forms::ObjectOnly};

}  // namespace

std::expected<CssOptions, std::string> CssOptions::from_json(const nlohmann::json& value) {
    auto read = tarnolite_json::read_record<CssOptions>(tarnolite_json::ValueRef(value), CSS_OPTIONS);
    if (!read) return std::unexpected(fmt::format("CSS options: {}", read.error().message()));
    return std::move(*read);
}

// ---- rules

namespace {

constexpr std::string_view NOT_A_BOX = "a shape other than a rectangle or an ellipse";
constexpr std::string_view AS_BOX = "art CSS can't describe exactly is written as its box (rasterize writes it as a picture)";

double unit_scale(CssUnits u) {
    switch (u) {
        case CssUnits::Px:
        case CssUnits::Pt: return 1.0;
        case CssUnits::Mm: return 25.4 / 72.0;
        case CssUnits::Cm: return 2.54 / 72.0;
        case CssUnits::In: return 1.0 / 72.0;
    }
    return 1.0;
}

// A pen draws the stroke as it stands: no arrowheads, width profile, brush,
// dashes fitted to corners, zero-length dashes with round or square caps,
// or gradient along or across it.
bool plain_stroke(const StrokeLayer& s) {
    using tarnolite_doc::appearance::LineCap;
    using tarnolite_doc::appearance::StrokeGradientMode;
    if (s.start_arrow || s.end_arrow || s.profile || s.brush) return false;
    if (s.dash) {
        if (s.dash->align_corners) return false;
        if (s.cap != LineCap::Butt) {
            for (std::size_t i = 0; i < s.dash->pattern.size(); i += 2) {
                if (s.dash->pattern[i] == 0.0) return false;
            }
        }
    }
    if (s.paint.if_gradient() && s.gradient_mode != StrokeGradientMode::Within) {
        const auto kind = s.paint.if_gradient()->gradient.kind;
        if (kind != tarnolite_color::gradient::GradientKind::Freeform) return false;
    }
    return true;
}

class Rules {
public:
    Rules(const tarnolite_doc::Document& doc, const CssOptions& options) : m_doc(doc), m_opt(options) {}

    CssSheet sheet;

    static std::string len_of(double points, const void* context) {
        return static_cast<const Rules*>(context)->len(points);
    }

    std::string len(double points) const {
        const std::string n = fmt_num(points * unit_scale(m_opt.units), 3);
        if (n == "0") return n;
        return n + std::string(UNIT_NAMES[static_cast<std::size_t>(m_opt.units)]);
    }

    void warn(std::string_view s) {
        if (std::find(sheet.warnings.begin(), sheet.warnings.end(), s) == sheet.warnings.end()) {
            sheet.warnings.emplace_back(s);
        }
    }

    void object(const Node& n) {
        if (!n.visible) return;
        bool styled = n.name.has_value() || !transparency(n).empty();
        for (const auto& e : n.appearance.effects) styled = styled || e.visible;
        if (const auto* layer = n.kind.get_if<NodeKind::Layer>()) {
            if (layer->template_) return;
            if (layer->clip) {
                rule(n);
                return;
            }
            for (const auto& c : layer->children) {
                if (c) object(*c);
            }
            return;
        }
        if (const auto* group = n.kind.get_if<NodeKind::Group>(); group && !styled) {
            if (group->clip || n.mask) {
                rule(n);
                return;
            }
            for (const auto& c : group->children) {
                if (c) object(*c);
            }
            return;
        }
        if (const auto* path = n.kind.get_if<NodeKind::Path>(); path && path->guide) return;
        rule(n);
    }

private:
    const tarnolite_doc::Document& m_doc;
    const CssOptions& m_opt;
    std::unordered_set<tarnolite_doc::node::NodeId> m_seen;
    std::unordered_set<std::string> m_classes;

    void reason(std::optional<std::string>& r, std::string_view why) {
        if (!r) r = std::string(why);
    }

    std::optional<std::string> gradient(const tarnolite_color::gradient::GradientPaint& gp, const Rect& box,
                                        float opacity) {
        using tarnolite_color::gradient::GradientKind;
        const GradientKind kind = gp.gradient.kind;
        if (kind == GradientKind::Freeform) return std::nullopt;
        tarnolite_color::gradient::GradientGeom g;
        if (gp.geom) {
            g = *gp.geom;
        } else {
            const double t = gp.angle * std::numbers::pi / 180.0;
            const double cx = (box.x0 + box.x1) / 2.0, cy = (box.y0 + box.y1) / 2.0;
            const double w = box.x1 - box.x0, h = box.y1 - box.y0;
            if (kind == GradientKind::Radial) {
                const double q = (std::isnan(h) ? w : std::max(w, h)) / 2.0;
                g.start = {cx, cy};
                g.end = {cx + q * std::cos(t), cy - q * std::sin(t)};
            } else {
                const double q = (w * std::fabs(std::cos(t)) + h * std::fabs(std::sin(t))) / 2.0;
                g.start = {cx - q * std::cos(t), cy + q * std::sin(t)};
                g.end = {cx + q * std::cos(t), cy - q * std::sin(t)};
            }
        }
        // Every stop, and the mix point of each midpoint other than one half.
        struct Stop {
            double offset;
            tarnolite_color::Color color;
            float opacity;
        };
        std::vector<Stop> stops;
        const auto& list = gp.gradient.stops;
        for (std::size_t i = 0; i < list.size(); ++i) {
            stops.push_back({list[i].offset, list[i].color, list[i].opacity});
            if (i + 1 < list.size() && std::fabs(list[i].midpoint - 0.5f) > 0.001f) {
                const double at = list[i].offset + (static_cast<double>(list[i + 1].offset) - list[i].offset) * list[i].midpoint;
                const auto s = gp.gradient.sample(static_cast<float>(at));
                stops.push_back({at, s.color, s.opacity});
            }
        }
        auto stop_text = [&](const std::function<double(double)>& place) {
            std::string out;
            for (const auto& s : stops) {
                if (!out.empty()) out += ", ";
                out += fmt::format("{} {}%", color_css(s.color, s.opacity * opacity), fmt_num(place(s.offset) * 100.0, 2));
            }
            return out;
        };
        if (kind == GradientKind::Linear) {
            const double dx = g.end.x - g.start.x, dy = g.end.y - g.start.y;
            const double m = std::hypot(dx, dy);
            double angle = 90.0;
            double ux = 1.0, uy = 0.0;
            if (m > 1e-9) {
                angle = std::fmod(std::atan2(dx, -dy) * 180.0 / std::numbers::pi, 360.0);
                if (angle < 0.0) angle += 360.0;
                ux = dx / m;
                uy = dy / m;
            }
            const double w = box.x1 - box.x0, h = box.y1 - box.y0;
            const double l = std::fabs(h * uy) + std::fabs(w * ux);
            const Point c = box.center();
            const double s0 = (g.start.x - c.x) * ux + (g.start.y - c.y) * uy;
            return fmt::format("linear-gradient({}deg, {})", fmt_num(angle, 2), stop_text([&](double t) {
                                   return l > 1e-9 ? (t * m + s0) / l + 0.5 : t;
                               }));
        }
        const double r = std::hypot(g.end.x - g.start.x, g.end.y - g.start.y);
        if (g.focal) warn("radial gradients start at their centre (an off-centre focal point is left out)");
        const std::string shape = std::fabs(g.aspect - 1.0) < 1e-9 ? fmt::format("circle {}", len(r))
                                                                   : fmt::format("ellipse {} {}", len(r), len(g.aspect * r));
        return fmt::format("radial-gradient({} at {} {}, {})", shape, len(g.start.x - box.x0), len(g.start.y - box.y0),
                           stop_text([](double t) { return t; }));
    }

    // The corners of a plain or live rectangle path, or the reason why the
    // path is no box.
    void shape_of(const NodeKind::Path& p, PropertyList& main, std::optional<std::string>& why,
                  std::optional<std::string>& radius) {
        if (p.live) {
            LiveShape folded = *p.live;
            folded.fold_scale();
            if (const auto* r = std::get_if<LiveShape::Rectangle>(&folded.value)) {
                bool bad = std::fabs(r->xf.b) >= 1e-9 || std::fabs(r->xf.c) >= 1e-9;
                for (std::size_t i = 0; i < 4; ++i) {
                    bad = bad || (r->radii[i] > 0.0 && r->kinds[i] != tarnolite_geom::shapes::CornerKind::Round);
                }
                if (bad) {
                    reason(why, NOT_A_BOX);
                    return;
                }
                const double cap = std::min(std::fabs(r->w), std::fabs(r->h)) / 2.0;
                std::array<double, 4> radii{};
                bool any = false;
                for (std::size_t i = 0; i < 4; ++i) {
                    radii[i] = std::clamp(r->radii[i], 0.0, cap);
                    any = any || radii[i] > 0.0;
                }
                if (!any) return;
                bool same = true;
                for (std::size_t i = 1; i < 4; ++i) same = same && std::fabs(radii[i] - radii[0]) <= 1e-9;
                radius = same ? len(radii[0])
                              : fmt::format("{} {} {} {}", len(radii[0]), len(radii[1]), len(radii[2]), len(radii[3]));
                return;
            }
            if (const auto* e = std::get_if<LiveShape::Ellipse>(&folded.value)) {
                const double open = std::fabs(e->pie[1] - e->pie[0]);
                const bool full = open <= 1e-6 || std::fabs(open - 360.0) <= 1e-6;
                if (std::fabs(e->xf.b) >= 1e-9 || std::fabs(e->xf.c) >= 1e-9 || !full) {
                    reason(why, NOT_A_BOX);
                } else {
                    radius = "50%";
                }
                return;
            }
            reason(why, NOT_A_BOX);
            return;
        }
        (void)main;
        const auto& sps = p.path.subpaths;
        const auto b = p.path.bounds();
        bool box = sps.size() == 1 && sps[0].closed && sps[0].anchors.size() == 4 && b.has_value();
        if (box) {
            for (const auto& a : sps[0].anchors) {
                const auto near = [](Point q, Point r) { return std::hypot(q.x - r.x, q.y - r.y) <= 1e-9; };
                box = box && near(a.in, a.p) && near(a.out, a.p);
                const bool on_x = std::fabs(a.p.x - b->x0) <= 1e-6 || std::fabs(a.p.x - b->x1) <= 1e-6;
                const bool on_y = std::fabs(a.p.y - b->y0) <= 1e-6 || std::fabs(a.p.y - b->y1) <= 1e-6;
                box = box && on_x && on_y;
            }
        }
        if (!box) reason(why, NOT_A_BOX);
    }

    void paints(const Node& n, const Rect& box, PropertyList& main, std::optional<std::string>& why,
                const std::optional<std::string>& radius) {
        const FillLayer* fill = nullptr;
        const StrokeLayer* stroke = nullptr;
        std::size_t fills = 0, strokes = 0;
        for (const auto& item : n.appearance.items) {
            bool counted = false;
            if (const auto* f = std::get_if<FillLayer>(&item)) {
                if (f->visible && !f->paint.is_none()) {
                    ++fills;
                    fill = f;
                    counted = true;
                }
            } else {
                const auto& s = std::get<StrokeLayer>(item);
                if (s.visible && !s.paint.is_none() && s.width > 0.0) {
                    ++strokes;
                    stroke = &s;
                    counted = true;
                }
            }
            if (!counted) continue;
            const auto& effects = tarnolite_doc::appearance::item_effects(item);
            bool effect = false;
            for (const auto& e : effects) effect = effect || e.visible;
            const auto blend = std::visit([](const auto& l) { return l.blend; }, item);
            if (effect || blend != tarnolite_color::blend::BlendMode::Normal) {
                reason(why, "blend modes or effects on a fill or stroke");
            }
        }
        if (fills > 1 || strokes > 1) reason(why, "several fills or strokes");
        if (fill) {
            if (const auto* s = fill->paint.if_solid()) {
                main.emplace_back("background-color", color_css(s->color, fill->opacity));
            } else if (const auto* g = fill->paint.if_gradient()) {
                if (auto text = gradient(*g, box, fill->opacity)) {
                    main.emplace_back("background-image", std::move(*text));
                } else {
                    reason(why, "a freeform gradient");
                }
            } else if (fill->paint.if_pattern()) {
                reason(why, "a pattern");
            }
        }
        if (stroke) {
            StrokeLayer centred = *stroke;
            centred.align = tarnolite_doc::appearance::StrokeAlign::Center;
            if (!plain_stroke(centred)) reason(why, "arrowheads, width profiles, brushes or dashes fitted to corners");
            std::string style = "solid";
            if (stroke->dash && !stroke->dash->pattern.empty()) {
                bool ok = true, positive = false;
                for (const double v : stroke->dash->pattern) {
                    ok = ok && std::isfinite(v) && v >= 0.0;
                    positive = positive || v > 0.0;
                }
                if (ok && positive) {
                    style = stroke->cap == tarnolite_doc::appearance::LineCap::Round && stroke->dash->pattern[0] == 0.0
                                ? "dotted"
                                : "dashed";
                }
            }
            const std::string width = len(stroke->width);
            if (const auto* s = stroke->paint.if_solid()) {
                main.emplace_back("border", fmt::format("{} {} {}", width, style, color_css(s->color, stroke->opacity)));
            } else if (const auto* g = stroke->paint.if_gradient()) {
                if (auto text = gradient(*g, box.inflate(stroke->width / 2, stroke->width / 2), stroke->opacity)) {
                    main.emplace_back("border", fmt::format("{} {}", width, style));
                    main.emplace_back("border-image", fmt::format("{} 1", *text));
                } else {
                    reason(why, "a freeform gradient");
                }
            } else if (stroke->paint.if_pattern()) {
                reason(why, "a pattern");
            }
        }
        if (radius) main.emplace_back("border-radius", *radius);
    }

    void type_art(const Node& n, const tarnolite_doc::text::TextObject& text, PropertyList& main,
                  std::optional<std::string>& why) {
        if (std::holds_alternative<tarnolite_doc::text::TextKind::OnPath>(text.kind.value)) {
            reason(why, "type on a path");
        } else {
            for (const auto& item : n.appearance.items) {
                if (tarnolite_doc::appearance::item_visible(item) && !tarnolite_doc::appearance::item_paint(item).is_none()) {
                    reason(why, "fills or strokes on the type object");
                    break;
                }
            }
        }
        const tarnolite_doc::text::CharStyle style = text.runs.empty() ? tarnolite_doc::text::CharStyle{} : text.runs.front().style;
        for (const auto& run : text.runs) {
            if (!(run.style == style)) {
                warn("type with several character styles is written in its first one");
                break;
            }
        }
        for (auto& p : font_props(style, &Rules::len_of, this)) main.push_back(std::move(p));
        if (style.fill.is_none()) {
            main.emplace_back("color", "transparent");
        } else if (const auto* s = style.fill.if_solid()) {
            main.emplace_back("color", s->color.to_hex());
        } else {
            reason(why, "type painted with a gradient or a pattern");
        }
        if (!style.stroke.is_none() && style.stroke_width > 0.0) {
            if (const auto* s = style.stroke.if_solid()) {
                main.emplace_back("-webkit-text-stroke", fmt::format("{} {}", len(style.stroke_width), s->color.to_hex()));
            } else {
                reason(why, "type painted with a gradient or a pattern");
            }
        }
        for (auto& p : type_props(style, &Rules::len_of, this)) main.push_back(std::move(p));
        if (style.leading) main.emplace_back("line-height", len(*style.leading));
        if (text.paragraph_count() > 1) {
            const auto paras = text.paragraph_styles();
            for (std::size_t i = 1; i < paras.size(); ++i) {
                if (paras[i].justify != text.para.justify) {
                    reason(why, "paragraphs aligned differently");
                    break;
                }
            }
        }
        using tarnolite_doc::text::Justify;
        switch (text.para.justify) {
            case Justify::Auto:
            case Justify::Left: break;
            case Justify::Center: main.emplace_back("text-align", "center"); break;
            case Justify::Right: main.emplace_back("text-align", "right"); break;
            default: main.emplace_back("text-align", "justify"); break;
        }
        if (style.all_caps) main.emplace_back("text-transform", "uppercase");
    }

    void shadows(const Node& n, bool type, PropertyList& main, std::optional<std::string>& why) {
        using namespace tarnolite_effects::raster;
        std::vector<std::string> list;
        std::optional<std::string> filter;
        for (const auto& fx : raster_effects(n.appearance.effects)) {
            if (const auto* d = std::get_if<DropShadow>(&fx)) {
                list.push_back(fmt::format("{} {} {} {}", len(d->dx), len(d->dy), len(d->blur),
                                           color_css(d->color, static_cast<float>(d->opacity))));
            } else if (const auto* g = std::get_if<OuterGlow>(&fx)) {
                list.push_back(fmt::format("0 0 {} {}", len(g->blur), color_css(g->color, static_cast<float>(g->opacity))));
            } else if (const auto* i = std::get_if<InnerGlow>(&fx)) {
                if (type || i->centre) {
                    reason(why, "inner glows or feathering");
                } else {
                    list.push_back(
                        fmt::format("inset 0 0 {} {}", len(i->blur), color_css(i->color, static_cast<float>(i->opacity))));
                }
            } else if (std::holds_alternative<Feather>(fx)) {
                reason(why, "inner glows or feathering");
            } else if (const auto* b = std::get_if<GaussianBlur>(&fx)) {
                filter = fmt::format("blur({})", len(b->radius / 2.0));
            } else {
                reason(why, "pixel effects");
            }
        }
        if (!list.empty()) {
            std::string joined;
            for (const auto& s : list) {
                if (!joined.empty()) joined += ", ";
                joined += s;
            }
            main.emplace_back(type ? "text-shadow" : "box-shadow", std::move(joined));
        }
        if (filter) main.emplace_back("filter", std::move(*filter));
    }

    std::string class_name(const Node& n) {
        const std::string base = n.name && !util::trim(*n.name).empty()
                                     ? std::string(util::trim(*n.name))
                                     : [&] {
                                           std::string label = util::ascii_lower(n.kind_label());
                                           std::replace(label.begin(), label.end(), ' ', '-');
                                           return label;
                                       }();
        std::string name = exporter::sanitize_id(base);
        std::replace(name.begin(), name.end(), '.', '_');
        std::string candidate = name;
        for (std::uint64_t k = 2; !m_classes.insert(util::ascii_lower(candidate)).second; ++k) {
            candidate = fmt::format("{}-{}", name, k);
        }
        return candidate;
    }

    void rule(const Node& n) {
        if (!m_seen.insert(n.id).second) return;
        const bool named = n.name && !util::trim(*n.name).empty();
        if (!named && !m_opt.unnamed) {
            ++sheet.skipped;
            return;
        }
        const std::string cls = class_name(n);
        PropertyList main;
        std::optional<std::string> why;
        std::optional<std::string> radius;
        const auto geometric = n.geometric_bounds();
        const Rect box = geometric.value_or(Rect{});
        const auto* text = n.kind.if_text();
        switch (n.kind.tag()) {
            case KindTag::Path: shape_of(*n.kind.get_if<NodeKind::Path>(), main, why, radius); break;
            case KindTag::Compound: reason(why, "a compound path"); break;
            case KindTag::Text: break;
            default: reason(why, "art other than shapes and type"); break;
        }
        if (text) {
            type_art(n, *text, main, why);
        } else {
            paints(n, box, main, why, radius);
        }
        for (const auto& e : n.appearance.effects) {
            if (e.visible && !tarnolite_effects::is_raster(e.id)) reason(why, "live effects");
        }
        shadows(n, text != nullptr, main, why);
        if (n.mask && !n.mask->disabled) reason(why, "an opacity mask");

        CssRule r;
        r.selector = "." + cls;
        r.id = n.id;
        const bool picture = why && m_opt.rasterize;
        if (picture) r.image = cls + ".png";
        const auto bounds = picture ? n.visual_bounds() : geometric;
        if (bounds) {
            if (m_opt.position) {
                Point origin{0, 0};
                if (!m_doc.artboards.empty()) {
                    origin = m_doc.artboards.front().rect.origin();
                    const Point c = bounds->center();
                    for (const auto& a : m_doc.artboards) {
                        if (c.x >= a.rect.x0 && c.x < a.rect.x1 && c.y >= a.rect.y0 && c.y < a.rect.y1) {
                            origin = a.rect.origin();
                            break;
                        }
                    }
                }
                r.declarations.emplace_back("position", "absolute");
                r.declarations.emplace_back("left", len(bounds->x0 - origin.x));
                r.declarations.emplace_back("top", len(bounds->y0 - origin.y));
            }
            if (m_opt.dimensions) {
                r.declarations.emplace_back("width", len(bounds->width()));
                r.declarations.emplace_back("height", len(bounds->height()));
            }
        }
        if (!picture) {
            for (auto& p : main) r.declarations.push_back(std::move(p));
            for (auto& p : transparency(n)) r.declarations.push_back(std::move(p));
            if (why) warn(AS_BOX);
        } else {
            r.declarations.emplace_back("background-image", fmt::format("url({})", *r.image));
            for (auto& p : transparency(n)) {
                if (p.first != "opacity") r.declarations.push_back(std::move(p));
            }
        }
        r.unsupported = std::move(why);
        sheet.rules.push_back(std::move(r));
    }
};

}  // namespace

CssSheet css_rules(const tarnolite_doc::Document& document, std::span<const tarnolite_doc::node::NodeId> ids,
                   const CssOptions& options) {
    Rules rules(document, options);
    for (const auto id : ids) {
        if (const Node* n = document.node(id)) rules.object(*n);
    }
    return std::move(rules.sheet);
}

}  // namespace tarnolite_svg::css
