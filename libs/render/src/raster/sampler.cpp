#include "raster/sampler.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tarnolite_render::raster::detail {

using tarnolite_geom::Affine;

namespace {

constexpr int LUT_SIZE = 2048;

std::uint8_t unit_byte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

float unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// The gradient's colours at LUT_SIZE evenly spaced offsets over 0..1, already
// premultiplied. Stops are taken in offset order (stable for equal offsets,
// which make a hard edge: the later stop wins from its offset on).
std::vector<std::uint32_t> gradient_lut(const std::vector<ColorStop>& input) {
    std::vector<ColorStop> stops = input;
    for (auto& s : stops) s.offset = unit(s.offset);
    std::stable_sort(stops.begin(), stops.end(),
                     [](const ColorStop& a, const ColorStop& b) { return a.offset < b.offset; });
    std::vector<std::uint32_t> lut(LUT_SIZE, 0);
    if (stops.empty()) return lut;
    const auto pack = [](const Rgba& c) {
        const float a = unit(c.a);
        return pack_native(unit_byte(unit(c.r) * a), unit_byte(unit(c.g) * a), unit_byte(unit(c.b) * a),
                           unit_byte(a));
    };
    std::size_t k = 0;  // last stop with offset <= t
    for (int i = 0; i < LUT_SIZE; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(LUT_SIZE - 1);
        if (t <= stops.front().offset) {
            lut[i] = pack(stops.front().color);
            continue;
        }
        if (t >= stops.back().offset) {
            lut[i] = pack(stops.back().color);
            continue;
        }
        while (k + 1 < stops.size() && stops[k + 1].offset <= t) ++k;
        const ColorStop& l = stops[k];
        const ColorStop& r = stops[k + 1];
        const float f = (t - l.offset) / (r.offset - l.offset);
        const auto mix = [f](float a, float b) { return unit(a) + (unit(b) - unit(a)) * f; };
        lut[i] = pack(Rgba{mix(l.color.r, r.color.r), mix(l.color.g, r.color.g), mix(l.color.b, r.color.b),
                           mix(l.color.a, r.color.a)});
    }
    return lut;
}

std::uint32_t lut_at(const std::vector<std::uint32_t>& lut, double t) {
    if (!(t > 0.0)) return lut.front();
    if (t >= 1.0) return lut.back();
    return lut[static_cast<std::size_t>(t * (LUT_SIZE - 1) + 0.5)];
}

void sample_linear(const LinearGradient& g, const Affine& inv, const Box& region, std::uint32_t* out) {
    const auto lut = gradient_lut(g.stops);
    const double dx = g.end.x - g.start.x, dy = g.end.y - g.start.y;
    const double len2 = dx * dx + dy * dy;
    for (std::int32_t y = region.y0; y < region.y1; ++y) {
        const double cy = y + 0.5;
        for (std::int32_t x = region.x0; x < region.x1; ++x) {
            const double cx = x + 0.5;
            const double u = inv.a * cx + inv.c * cy + inv.e;
            const double v = inv.b * cx + inv.d * cy + inv.f;
            const double t = len2 > 0.0 ? ((u - g.start.x) * dx + (v - g.start.y) * dy) / len2 : 0.0;
            *out++ = lut_at(lut, t);
        }
    }
}

void sample_radial(const RadialGradient& g, const Affine& inv, const Box& region, std::uint32_t* out) {
    const auto lut = gradient_lut(g.stops);
    const double r0 = g.start_radius, r1 = g.end_radius;
    const double cdx = g.end_center.x - g.start_center.x, cdy = g.end_center.y - g.start_center.y;
    const double dr = r1 - r0;
    const double a = cdx * cdx + cdy * cdy - dr * dr;
    for (std::int32_t y = region.y0; y < region.y1; ++y) {
        const double cy = y + 0.5;
        for (std::int32_t x = region.x0; x < region.x1; ++x) {
            const double cx = x + 0.5;
            const double px = inv.a * cx + inv.c * cy + inv.e - g.start_center.x;
            const double py = inv.b * cx + inv.d * cy + inv.f - g.start_center.y;
            const double b = px * cdx + py * cdy + r0 * dr;
            const double c = px * px + py * py - r0 * r0;
            double t = 0.0;
            bool found = false;
            if (std::fabs(a) < 1e-12) {
                if (std::fabs(b) > 1e-300) {
                    t = c / (2.0 * b);
                    found = r0 + t * dr >= 0.0;
                }
            } else {
                const double disc = b * b - a * c;
                if (disc >= 0.0) {
                    const double sq = std::sqrt(disc);
                    const double t1 = (b + sq) / a, t2 = (b - sq) / a;
                    const double hi = std::max(t1, t2), lo = std::min(t1, t2);
                    if (r0 + hi * dr >= 0.0) {
                        t = hi;
                        found = true;
                    } else if (r0 + lo * dr >= 0.0) {
                        t = lo;
                        found = true;
                    }
                }
            }
            *out++ = found && std::isfinite(t) ? lut_at(lut, t) : 0u;
        }
    }
}

std::int64_t wrap_index(std::int64_t i, std::int64_t n, Extend e) {
    if (e == Extend::Pad) return std::clamp<std::int64_t>(i, 0, n - 1);
    const std::int64_t m = i % n;
    return m < 0 ? m + n : m;
}

// A coordinate limited to a range that integer conversion survives.
double safe(double v) { return std::isfinite(v) ? std::clamp(v, -1e15, 1e15) : 0.0; }

void sample_image(const ImagePaint& paint, const Affine& inv, const Box& region, std::uint32_t* out) {
    const std::size_t count = static_cast<std::size_t>(region.width()) * region.height();
    if (!paint.pixmap || paint.pixmap->empty()) {
        std::fill(out, out + count, 0u);
        return;
    }
    const Pixmap& pm = *paint.pixmap;
    const unsigned op255 = unit_byte(unit(paint.opacity));
    const auto finish = [op255](std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
        if (op255 != 255) {
            r = (r * op255 + 127) / 255;
            g = (g * op255 + 127) / 255;
            b = (b * op255 + 127) / 255;
            a = (a * op255 + 127) / 255;
        }
        return pack_native(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                           static_cast<std::uint8_t>(a));
    };

    // A whole-pixel translation copies pixels exactly.
    const bool translation = inv.a == 1.0 && inv.b == 0.0 && inv.c == 0.0 && inv.d == 1.0 &&
                             inv.e == std::floor(inv.e) && inv.f == std::floor(inv.f) && std::fabs(inv.e) < 1e9 &&
                             std::fabs(inv.f) < 1e9;
    std::uint32_t level_index = 0;
    if (!translation && paint.quality != ImageQuality::Low) {
        const double scale = std::sqrt(std::fabs(inv.a * inv.d - inv.b * inv.c));
        if (scale >= 2.0 && std::isfinite(scale)) {
            level_index = static_cast<std::uint32_t>(std::floor(std::log2(scale)));
            level_index = std::min(level_index, pm.level_count() - 1);
        }
    }
    const Pixmap::Level level = pm.level(level_index);
    const std::int64_t w = level.width, h = level.height;
    const double k = 1.0 / static_cast<double>(std::uint64_t{1} << level_index);
    const std::uint8_t* px = level.pixels;

    if (translation) {
        const auto tx = static_cast<std::int64_t>(inv.e), ty = static_cast<std::int64_t>(inv.f);
        for (std::int32_t y = region.y0; y < region.y1; ++y) {
            const std::int64_t sy = wrap_index(y + ty, h, paint.extend_y);
            for (std::int32_t x = region.x0; x < region.x1; ++x) {
                const std::int64_t sx = wrap_index(x + tx, w, paint.extend_x);
                const std::uint8_t* p = px + (sy * w + sx) * 4;
                *out++ = finish(p[0], p[1], p[2], p[3]);
            }
        }
        return;
    }

    for (std::int32_t y = region.y0; y < region.y1; ++y) {
        const double cy = y + 0.5;
        for (std::int32_t x = region.x0; x < region.x1; ++x) {
            const double cx = x + 0.5;
            const double u = safe((inv.a * cx + inv.c * cy + inv.e) * k);
            const double v = safe((inv.b * cx + inv.d * cy + inv.f) * k);
            if (paint.quality == ImageQuality::Low) {
                const std::int64_t sx = wrap_index(static_cast<std::int64_t>(std::floor(u)), w, paint.extend_x);
                const std::int64_t sy = wrap_index(static_cast<std::int64_t>(std::floor(v)), h, paint.extend_y);
                const std::uint8_t* p = px + (sy * w + sx) * 4;
                *out++ = finish(p[0], p[1], p[2], p[3]);
                continue;
            }
            const double fu = u - 0.5, fv = v - 0.5;
            const double fx0 = std::floor(fu), fy0 = std::floor(fv);
            auto wx = static_cast<std::uint32_t>(std::lround((fu - fx0) * 256.0));
            auto wy = static_cast<std::uint32_t>(std::lround((fv - fy0) * 256.0));
            auto ix = static_cast<std::int64_t>(fx0), iy = static_cast<std::int64_t>(fy0);
            if (wx >= 256) {
                wx = 0;
                ++ix;
            }
            if (wy >= 256) {
                wy = 0;
                ++iy;
            }
            const std::int64_t x0 = wrap_index(ix, w, paint.extend_x), x1 = wrap_index(ix + 1, w, paint.extend_x);
            const std::int64_t y0 = wrap_index(iy, h, paint.extend_y), y1 = wrap_index(iy + 1, h, paint.extend_y);
            const std::uint8_t* p00 = px + (y0 * w + x0) * 4;
            const std::uint8_t* p10 = px + (y0 * w + x1) * 4;
            const std::uint8_t* p01 = px + (y1 * w + x0) * 4;
            const std::uint8_t* p11 = px + (y1 * w + x1) * 4;
            const std::uint32_t w00 = (256 - wx) * (256 - wy), w10 = wx * (256 - wy);
            const std::uint32_t w01 = (256 - wx) * wy, w11 = wx * wy;
            std::array<std::uint32_t, 4> c{};
            for (int i = 0; i < 4; ++i)
                c[i] = (p00[i] * w00 + p10[i] * w10 + p01[i] * w01 + p11[i] * w11 + 32768) >> 16;
            *out++ = finish(c[0], c[1], c[2], c[3]);
        }
    }
}

}  // namespace

void sample_paint(const Paint& paint, const Affine& inv, const Box& region, std::uint32_t* out) {
    std::visit(
        [&](const auto& p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, LinearGradient>) {
                sample_linear(p, inv, region, out);
            } else if constexpr (std::is_same_v<P, RadialGradient>) {
                sample_radial(p, inv, region, out);
            } else if constexpr (std::is_same_v<P, ImagePaint>) {
                sample_image(p, inv, region, out);
            } else {
                std::fill(out, out + static_cast<std::size_t>(region.width()) * region.height(), 0u);
            }
        },
        paint);
}

}  // namespace tarnolite_render::raster::detail
