// Text objects put where their placeholders landed: transforms composed,
// font sizes folded to the scale the text is seen at, paints taken from the
// resolved paint-reference paths, non-scaling and under-fill strokes.
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "import/importer.hpp"
#include "import/text/model.hpp"

namespace tarnolite_svg::import {

namespace {

using tarnolite_doc::node::NodeKind;
using tarnolite_doc::text::TextObject;
using tarnolite_geom::Affine;

double half_away(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// Whether a character style draws a stroke.
bool visible_stroke(const tarnolite_doc::text::CharStyle& s) { return !s.stroke.is_none() && s.stroke_width > 0.0; }

}  // namespace

namespace vector_effect {

bool unscale_text(TextObject& text, double k) {
    const Affine& x = text.xf;
    const double g = k / std::sqrt(std::fabs(x.a * x.d - x.b * x.c));
    if (!(g > 0.0) || !std::isfinite(g)) return false;
    text.scale_char_strokes(g);
    const double t = 1e-9 * std::max(std::fabs(x.a) + std::fabs(x.b) + std::fabs(x.c) + std::fabs(x.d), 1e-12);
    if ((std::fabs(x.a - x.d) <= t && std::fabs(x.b + x.c) <= t) ||
        (std::fabs(x.a + x.d) <= t && std::fabs(x.b - x.c) <= t)) {
        return true;
    }
    for (const auto& run : text.runs) {
        if (visible_stroke(run.style)) return false;
    }
    return true;
}

}  // namespace vector_effect

std::pair<Node, std::string> Importer::text_node(const tree::Group& g, const Affine& m, std::uint64_t slot,
                                                 std::size_t marker) {
    const text::PendingText pending = slots.pending[static_cast<std::size_t>(slot)];
    TextObject object = pending.text;
    const Affine t = m * object.xf;

    // The scale the text is seen at, to six significant digits.
    const bool on_path = std::holds_alternative<tarnolite_doc::text::TextKind::OnPath>(object.kind.value);
    const double det = std::fabs(t.a * t.d - t.b * t.c);
    const double s = on_path ? std::sqrt(det) : det / std::sqrt(t.a * t.a + t.b * t.b);
    double f = 1.0;
    bool fold = false;
    {
        const double lg = std::floor(std::log10(s));
        std::int32_t p = 0;
        if (!std::isnan(lg)) {
            const double v = 5.0 - lg;
            p = v >= 2147483647.0 ? std::numeric_limits<std::int32_t>::max()
                : v <= -2147483648.0 ? std::numeric_limits<std::int32_t>::min()
                                     : static_cast<std::int32_t>(v);
        }
        const double scale = std::pow(10.0, p);
        f = half_away(s * scale) / scale;
        fold = std::isfinite(f) && f > 0.0;
        if (!fold) f = 1.0;
    }
    if (fold && !object.runs.empty()) {
        double largest = -std::numeric_limits<double>::infinity();
        double smallest = std::numeric_limits<double>::infinity();
        bool any = false;
        for (const auto& run : object.runs) {
            if (std::isnan(run.style.size)) continue;
            any = true;
            largest = std::max(largest, run.style.size);
            smallest = std::min(smallest, run.style.size);
        }
        if (any) {
            if (f > 1.0) {
                f = std::min(f, std::max(1296.0 / largest, 1.0));
            } else {
                f = std::max(f, std::min(0.1 / smallest, 1.0));
            }
        }
    }

    // Paints of the reference paths, in the text's own folded space.
    const std::optional<Affine> inverse = object.xf.inverse();
    const Affine p_space = Affine::scale(f) * inverse.value_or(Affine{});
    std::vector<tarnolite_color::Paint> paints;
    auto ref_path = [&](std::size_t k) -> const tree::Path* {
        const std::size_t at = marker + 1 + k;
        if (at >= g.children.size()) return nullptr;
        const tree::Path* p = g.children[at].path();
        return p != nullptr && p->fill && p->data ? p : nullptr;
    };
    for (std::size_t k = 0; k < pending.ref_count; ++k) {
        const tree::Path* p = ref_path(k);
        if (p == nullptr) {
            paints.push_back(tarnolite_color::Paint::none());
            continue;
        }
        const auto outline = bezpath(*p->data, p_space);
        paints.push_back(paint(p->fill->paint, p_space, tarnolite_geom::bounding_box(outline)));
    }
    for (std::size_t i = 0; i < object.runs.size() && i < pending.run_refs.size(); ++i) {
        const auto& [fill_ref, stroke_ref] = pending.run_refs[i];
        if (fill_ref) object.runs[i].style.fill = *fill_ref < paints.size() ? paints[*fill_ref] : tarnolite_color::Paint::none();
        if (stroke_ref) {
            object.runs[i].style.stroke = *stroke_ref < paints.size() ? paints[*stroke_ref] : tarnolite_color::Paint::none();
        }
    }
    object.xf = t;

    const std::string subject = is_meaningful(pending.id) ? fmt::format("text '{}'", pending.id) : "a text";
    if (pending.non_scaling_stroke && !vector_effect::unscale_text(object, scale)) {
        warn(fmt::format("non-scaling stroke on {} approximated: the text is stretched or skewed", subject));
    }

    tarnolite_doc::appearance::Appearance appearance;
    if (pending.stroke_under) {
        auto layer = pending.stroke_under->first;
        if (const auto ref = pending.stroke_under->second) {
            const tree::Path* p = ref_path(*ref);
            if (p == nullptr) {
                layer.paint = tarnolite_color::Paint::none();
            } else {
                const auto outline = bezpath(*p->data, m);
                layer.paint = paint(p->fill->paint, m, tarnolite_geom::bounding_box(outline));
            }
        }
        const double x = pending.non_scaling_stroke ? scale : std::sqrt(det);
        layer.width *= x;
        if (layer.dash) {
            for (double& d : layer.dash->pattern) d *= x;
            layer.dash->offset *= x;
        }
        appearance.items.push_back(std::move(layer));
        appearance.contents_index = 1;
    }

    // The fold: sizes grow by f while the transform shrinks by it.
    for (auto& run : object.runs) {
        run.style.size *= f;
        if (run.style.leading) *run.style.leading *= f;
        run.style.baseline_shift *= f;
    }
    object.scale_char_strokes(f);
    if (auto* op = std::get_if<tarnolite_doc::text::TextKind::OnPath>(&object.kind.value)) {
        op->path.transform(Affine::scale(f));
    } else if (auto* area = std::get_if<tarnolite_doc::text::TextKind::Area>(&object.kind.value)) {
        area->frame.transform(Affine::scale(f));
    }
    if (object.layout_bounds) object.layout_bounds = Affine::scale(f).transform_rect_bbox(*object.layout_bounds);
    object.xf = t * Affine::scale(1.0 / f);

    NodeKind kind;
    kind.value = tarnolite_doc::Boxed<TextObject>(std::move(object));
    Node n = named(pending.id, std::move(kind));
    n.appearance = std::move(appearance);
    const std::string label = n.name ? fmt::format("text '{}'", *n.name) : std::string("a text");
    return {std::move(n), label};
}

}  // namespace tarnolite_svg::import
