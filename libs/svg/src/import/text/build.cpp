// A text element into a pending text object: characters and their styles,
// per-character positions, paint order, anchor, path or vertical line,
// runs, direction and the rectangle its placeholder draws.
#include <cmath>

#include <fmt/format.h>

#include "import/text/context.hpp"
#include "import/text/layout.hpp"
#include "import/text/lines.hpp"
#include "import/text/model.hpp"
#include "import/text/onpath.hpp"
#include "import/text/runs.hpp"
#include "syntax/syntax.hpp"
#include "text_util.hpp"

namespace tarnolite_svg::import::text {

namespace {

using tarnolite_doc::text::TextObject;

std::vector<std::string_view> pieces(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::string_view part : util::split_white_space(s)) {
        for (;;) {
            const auto comma = part.find(',');
            const std::string_view piece = part.substr(0, comma);
            if (!piece.empty()) out.push_back(piece);
            if (comma == std::string_view::npos) break;
            part.remove_prefix(comma + 1);
        }
    }
    return out;
}

double anchor_value(const css::Styles& styles, xml::NodeId e) {
    const auto v = styles.prop(e, "text-anchor");
    if (!v) return 0.0;
    if (*v == "end") return 1.0;
    if (*v == "middle") return 0.5;
    return 0.0;
}

bool has_stroke(const Cell& c) { return !c.style.stroke.is_none() || c.stroke_ref.has_value(); }
bool has_fill(const Cell& c) { return !c.style.fill.is_none() || c.fill_ref.has_value(); }

}  // namespace

std::optional<Built> Ctx::build(const xml::Document& d, xml::NodeId text, std::string_view label,
                                std::vector<std::string>& warnings) const {
    // 1, 2. White space and characters.
    bool preserve = false;
    for (xml::NodeId e = text; e != xml::NO_NODE; e = d.parent_element(e)) {
        if (const xml::Attr* space = d.attr_ns(e, xml::XML_NS, "space")) {
            preserve = space->value == "preserve";
            break;
        }
    }
    Collected collected;
    collect(text, preserve, collected);
    if (!preserve) {
        while (!collected.chars.empty() && collected.chars.back().first == ' ') collected.chars.pop_back();
    }
    const std::size_t n = collected.chars.size();
    if (n == 0) return std::nullopt;

    // 3. Per-character positions.
    std::vector<std::optional<double>> x(n), y(n), rotate(n);
    std::vector<double> dx(n, 0.0), dy(n, 0.0);
    for (const auto& [element, span_start, span_end] : collected.spans) {
        const std::size_t start = std::min(span_start, n);
        const std::size_t end = std::min(span_end, n);
        const double f = font_size(element);
        auto fill_list = [&](std::string_view name, double base, auto&& store) {
            const xml::Attr* a = d.attr(element, name);
            if (a == nullptr) return;
            std::size_t i = start;
            for (std::string_view piece : pieces(a->value)) {
                if (i >= end) break;
                if (auto v = length(piece, f, base)) store(i++, *v);
            }
        };
        fill_list("x", viewport.w, [&](std::size_t i, double v) { x[i] = v; });
        fill_list("y", viewport.h, [&](std::size_t i, double v) { y[i] = v; });
        fill_list("dx", viewport.w, [&](std::size_t i, double v) { dx[i] = v; });
        fill_list("dy", viewport.h, [&](std::size_t i, double v) { dy[i] = v; });
        if (const xml::Attr* r = d.attr(element, "rotate")) {
            std::vector<double> list;
            for (std::string_view piece : pieces(r->value)) {
                if (auto v = syntax::parse_number(piece); v && std::isfinite(*v)) list.push_back(*v);
            }
            if (!list.empty()) {
                for (std::size_t i = start; i < end; ++i) rotate[i] = i - start < list.size() ? list[i - start] : list.back();
            }
        }
    }

    // 4. Cells.
    std::vector<std::string> refs;
    auto ref_index = [&](const std::optional<std::string>& r) -> std::optional<std::size_t> {
        if (!r) return std::nullopt;
        for (std::size_t i = 0; i < refs.size(); ++i) {
            if (refs[i] == *r) return i;
        }
        refs.push_back(*r);
        return refs.size() - 1;
    };
    std::vector<Cell> cells(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto e = elem(collected.chars[i].second);
        Cell& c = cells[i];
        c.style = e->style;
        if (rotate[i]) c.style.rotation = -*rotate[i];
        c.fill_ref = ref_index(e->fill_ref);
        c.stroke_ref = ref_index(e->stroke_ref);
        c.ch = collected.chars[i].first;
        c.extra = c.ch == ' ' ? e->word_spacing : 0.0;
        c.stroke_first = e->stroke_first;
    }

    // 5. Paint order.
    std::optional<std::pair<tarnolite_doc::appearance::StrokeLayer, std::optional<std::size_t>>> stroke_under;
    {
        auto blank = [](const Cell& c) { return util::is_white_space(c.ch); };
        bool applies = false;
        for (const Cell& c : cells) {
            if (!blank(c) && c.stroke_first && has_stroke(c) && c.style.stroke_width > 0.0 && has_fill(c)) applies = true;
        }
        if (applies) {
            const Cell* ref = nullptr;
            for (const Cell& c : cells) {
                if (!blank(c)) {
                    ref = &c;
                    break;
                }
            }
            bool ok = ref != nullptr && ref->stroke_first && has_stroke(*ref) && ref->style.stroke_width > 0.0;
            const auto ref_layer = ref != nullptr ? stroke_layer(ref->style) : tarnolite_doc::appearance::StrokeLayer{};
            for (const Cell& c : cells) {
                if (!ok) break;
                if (blank(c) || &c == ref) continue;
                ok = c.stroke_first && has_stroke(c) && c.style.stroke_width > 0.0 && stroke_layer(c.style) == ref_layer &&
                     c.stroke_ref == ref->stroke_ref;
            }
            if (ok) {
                stroke_under = std::make_pair(ref_layer, ref->stroke_ref);
                const auto plain = stroke_layer(tarnolite_doc::text::CharStyle{});
                for (Cell& c : cells) {
                    set_stroke_layer(c.style, plain);
                    c.stroke_ref.reset();
                }
            } else {
                warnings.push_back(fmt::format("paint-order on {} ignored: its characters' strokes differ", label));
            }
        }
    }

    // 6-8. Anchor, path, writing mode.
    const double anchor = anchor_value(styles, collected.chars.front().second);
    std::optional<tarnolite_geom::BezPath> path;
    if (collected.text_path) path = resolve_text_path(*collected.text_path, d, label, warnings);
    bool vertical = false;
    if (!path) {
        if (auto wm = styles.prop(text, "writing-mode")) vertical = wm->starts_with("tb") || wm->starts_with("vertical");
    }

    // 9. The object.
    TextObject object = point_object(0.0, 0.0, std::string(), tarnolite_doc::text::CharStyle{});
    std::vector<Break> breaks;
    std::vector<tarnolite_doc::text::ParaStyle> paras;
    if (path) {
        const double start = place_on_path(cells, dx, dy, anchor, *collected.text_path, *this, *path);
        object.kind.value =
            tarnolite_doc::text::TextKind::OnPath{tarnolite_geom::path::PathData::from_bezpath(*path), start, std::nullopt};
        object.xf = {};
    } else if (vertical) {
        const tarnolite_geom::BezPath line = place_vertical(cells, x[0], y[0], dx, dy, anchor);
        object.kind.value =
            tarnolite_doc::text::TextKind::OnPath{tarnolite_geom::path::PathData::from_bezpath(line), 0.0, std::nullopt};
        object.xf = {};
    } else {
        Lines lines = place_lines(cells, x, y, dx, dy);
        if (!lines.targets.empty()) {
            fit_positions(cells, lines, anchor);
            object.para.justify = tarnolite_doc::text::Justify::Left;
        } else {
            object.para.justify = justify_of(anchor);
            std::vector<double> line_anchors;
            for (const auto& s : lines.starts) line_anchors.push_back(anchor_value(styles, collected.chars[s.first].second));
            paras = line_styles(lines, line_anchors, anchor);
        }
        const double ox = std::isfinite(lines.x0) ? lines.x0 : 0.0;
        const double oy = std::isfinite(lines.y0) ? lines.y0 : 0.0;
        object.xf = tarnolite_geom::Affine::translate({ox, oy});
        breaks = std::move(lines.breaks);
    }

    // 10. Runs.
    Assembled assembled = assemble(cells, breaks);
    object.runs = std::move(assembled.runs);
    if (!paras.empty()) set_paragraph_styles(object, std::move(paras));

    // 11. Direction.
    using tarnolite_doc::text::ParaDirection;
    const auto direction = styles.prop(text, "direction");
    if (direction && util::trim(*direction) == "rtl") {
        object.para.direction = ParaDirection::RightToLeft;
        for (auto& p : object.paras) p.direction = ParaDirection::RightToLeft;
        normalize_paras(object);
    } else {
        std::string all;
        for (const auto& run : object.runs) all += run.text;
        bool rtl = false;
        std::string_view rest = all;
        for (;;) {
            const auto nl = rest.find('\n');
            rtl = rtl || paragraph_is_rtl(rest.substr(0, nl));
            if (nl == std::string_view::npos) break;
            rest.remove_prefix(nl + 1);
        }
        if (rtl) {
            object.para.direction = ParaDirection::LeftToRight;
            for (auto& p : object.paras) p.direction = ParaDirection::LeftToRight;
            normalize_paras(object);
        }
    }

    // 12. The placeholder's rectangle.
    tarnolite_geom::Rect rect;
    if (!refs.empty()) {
        const TextLayout laid = layout(object);
        const tarnolite_geom::Rect local = laid.bounds.value_or(tarnolite_geom::Rect{});
        rect = object.xf.transform_rect_bbox(local);
    } else if (auto b = object.bounds()) {
        rect = *b;
    }
    rect.x1 = std::max(rect.x1, rect.x0 + 1.0);
    rect.y1 = std::max(rect.y1, rect.y0 + 1.0);

    // 13. The rest.
    Built out;
    PendingText& p = out.pending;
    p.text = std::move(object);
    p.stroke_under = std::move(stroke_under);
    if (const xml::Attr* id = d.attr(text, "id")) p.id = std::string(id->value);
    p.run_refs = std::move(assembled.refs);
    p.ref_count = refs.size();
    p.rect = rect;
    const auto effect = styles.own(text, "vector-effect");
    p.non_scaling_stroke = effect && util::trim(*effect) == "non-scaling-stroke";
    out.paint_refs = std::move(refs);
    return out;
}

}  // namespace tarnolite_svg::import::text
