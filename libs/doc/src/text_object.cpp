#include "tarnolite/doc/text_object.hpp"

#include <algorithm>
#include <cmath>

#include "text_util.hpp"

namespace tarnolite_doc::text {

std::string TextObject::plain_text() const {
    std::string out;
    for (const auto& run : runs) out += run.text;
    return out;
}

tarnolite_geom::Rect TextObject::estimate_bounds() const {
    const CharStyle style = runs.empty() ? CharStyle{} : runs.front().style;
    const double s = style.size;
    const double leading = style.leading ? *style.leading : 1.2 * s;
    const std::string text = plain_text();
    std::size_t lines = 1, widest = 0, current = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = detail::next_scalar(text, pos);
        if (c == U'\n') {
            ++lines;
            current = 0;
        } else {
            widest = std::max(widest, ++current);
        }
    }
    const double w = static_cast<double>(widest) * s * 0.55;
    const double x1 = std::isnan(w) ? 1.0 : std::max(w, 1.0);
    return {0.0, -0.8 * s, x1, static_cast<double>(lines) * leading - 0.8 * s};
}

tarnolite_geom::Rect TextObject::local_bounds() const { return layout_bounds ? *layout_bounds : estimate_bounds(); }

std::optional<tarnolite_geom::Rect> TextObject::bounds() const {
    std::optional<tarnolite_geom::Rect> local;
    if (std::holds_alternative<TextKind::Point>(kind.value)) {
        local = local_bounds();
    } else if (const auto* area = std::get_if<TextKind::Area>(&kind.value)) {
        local = area->frame.bounds();
    } else {
        local = std::get<TextKind::OnPath>(kind.value).path.bounds();
    }
    if (!local) return std::nullopt;
    return xf.transform_rect_bbox(*local);
}

void TextObject::transform(const tarnolite_geom::Affine& t) { xf = t * xf; }

void TextObject::scale_char_strokes(double k) {
    for (auto& run : runs) {
        run.style.stroke_width *= k;
        if (run.style.stroke_dash) {
            for (double& len : run.style.stroke_dash->pattern) len *= k;
            run.style.stroke_dash->offset *= k;
        }
    }
}

}  // namespace tarnolite_doc::text
