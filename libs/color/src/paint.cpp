#include "tarnolite/color/paint.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace tarnolite_color {

Paint::Gradient::Gradient() : m_paint(std::make_unique<gradient::GradientPaint>()) {}

Paint::Gradient::Gradient(gradient::GradientPaint paint)
    : m_paint(std::make_unique<gradient::GradientPaint>(std::move(paint))) {}

Paint::Gradient::Gradient(const Gradient& other)
    : m_paint(std::make_unique<gradient::GradientPaint>(*other.m_paint)) {}

// Moving steals the allocation and leaves the source a fresh payload, so a
// gradient paint never holds a null pointer.
Paint::Gradient::Gradient(Gradient&& other) noexcept : m_paint(std::move(other.m_paint)) {
    other.m_paint = std::make_unique<gradient::GradientPaint>();
}

Paint::Gradient& Paint::Gradient::operator=(const Gradient& other) {
    if (this != &other) *m_paint = *other.m_paint;
    return *this;
}

Paint::Gradient& Paint::Gradient::operator=(Gradient&& other) noexcept {
    if (this != &other) std::swap(m_paint, other.m_paint);
    return *this;
}

Paint::Gradient::~Gradient() = default;

Paint Paint::solid(Color color, std::optional<std::string> swatch, float tint) {
    return Paint(Solid{color, std::move(swatch), tint});
}

Paint Paint::gradient(gradient::GradientPaint paint) { return Paint(Gradient(std::move(paint))); }

Paint Paint::pattern(std::string name, tarnolite_geom::Affine xf) {
    return Paint(Pattern{std::move(name), xf});
}

Paint Paint::registration() {
    return solid(Color::cmyk(1.0f, 1.0f, 1.0f, 1.0f), std::string("[Registration]"), 1.0f);
}

gradient::GradientPaint* Paint::if_gradient() {
    auto* g = std::get_if<Gradient>(&m_value);
    return g != nullptr ? &g->get() : nullptr;
}

const gradient::GradientPaint* Paint::if_gradient() const {
    const auto* g = std::get_if<Gradient>(&m_value);
    return g != nullptr ? &g->get() : nullptr;
}

std::string Paint::label() const {
    switch (kind()) {
    case PaintKind::None: return "None";
    case PaintKind::Solid: {
        const Solid& s = *if_solid();
        const std::string hex = s.color.to_hex();
        if (!s.swatch) return hex;
        if (s.tint < 1.0f) {
            // Negative tints show 0; anything from 0.995 up shows 100.
            const float percent = std::round(std::max(s.tint, 0.0f) * 100.0f);
            return fmt::format("{} {}% ({})", *s.swatch, static_cast<int>(percent), hex);
        }
        return fmt::format("{} ({})", *s.swatch, hex);
    }
    case PaintKind::Gradient:
        return fmt::format("{} gradient", gradient::gradient_kind_name(if_gradient()->gradient.kind));
    case PaintKind::Pattern: return fmt::format("pattern {}", if_pattern()->pattern);
    }
    return "None";
}

bool Paint::map_links(const LinkVisitor& visit) {
    // The tint reset runs after every call, so a visitor that clears a link
    // leaves the effective colour at tint 1, and one that changes nothing
    // still normalises the tint of unlinked colours.
    if (Solid* s = if_solid()) {
        const bool changed = visit(s->color, s->swatch, s->tint);
        if (!s->swatch) s->tint = 1.0f;
        return changed;
    }
    if (gradient::GradientPaint* g = if_gradient()) {
        bool any = false;
        for (gradient::GradientStop& stop : g->gradient.stops) {
            if (visit(stop.color, stop.swatch, stop.tint)) any = true;
            if (!stop.swatch) stop.tint = 1.0f;
        }
        return any;
    }
    return false;
}

}  // namespace tarnolite_color
