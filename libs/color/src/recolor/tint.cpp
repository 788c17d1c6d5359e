#include "tarnolite/color/recolor/tint.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarnolite_color::recolor {

namespace {

using Coverage = std::array<float, 4>;

// How much ink the colour puts down in its own model; tinting by t scales it
// by t.
Coverage coverage(const Color& color) {
    if (const Rgb* c = color.if_rgb()) return {1.0f - c->r, 1.0f - c->g, 1.0f - c->b, 0.0f};
    if (const Cmyk* c = color.if_cmyk()) return {c->c, c->m, c->y, c->k};
    if (const Gray* c = color.if_gray()) return {c->k, 0.0f, 0.0f, 0.0f};
    const Lab& c = *color.if_lab();
    return {(100.0f - c.l) / 100.0f, c.a / 100.0f, c.b / 100.0f, 0.0f};
}

float dot(const Coverage& x, const Coverage& y) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < 4; ++i) sum += x[i] * y[i];
    return sum;
}

float tint_from(const Coverage& v, const Coverage& u) {
    const float n = dot(u, u);
    // A base without ink (white) has every colour at full strength.
    if (n <= 0.000000001f) return 1.0f;
    return std::clamp(dot(v, u) / n, 0.0f, 1.0f);
}

}  // namespace

float tint_of(const Color& color, const Color& base) {
    return tint_from(coverage(color), coverage(base.in_model(color.model())));
}

bool is_tint(const Color& color, const Color& base) {
    const Coverage v = coverage(color);
    const Coverage u = coverage(base.in_model(color.model()));
    const float t = tint_from(v, u);
    for (std::size_t i = 0; i < 4; ++i) {
        if (!(std::fabs(v[i] - t * u[i]) <= 0.01f)) return false;
    }
    return true;
}

}  // namespace tarnolite_color::recolor
