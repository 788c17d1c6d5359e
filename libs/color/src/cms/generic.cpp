#include "tarnolite/color/cms/generic.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarnolite_color::cms::generic {
namespace {

// Lab to XYZ normalised to white 1 (the D50 white not yet applied).
lab::Xyz lab_to_xyz_normalised(const Lab& v) {
    const float fy = (v.l + 16.0f) / 116.0f;
    const float fx = fy + v.a / 500.0f;
    const float fz = fy - v.b / 200.0f;
    const float fx3 = fx * fx * fx;
    const float fz3 = fz * fz * fz;
    const float y = v.l > lab::L_THRESHOLD ? fy * fy * fy : v.l / lab::KAPPA;
    const float x = fx3 > lab::EPSILON ? fx3 : (116.0f * fx - 16.0f) / lab::KAPPA;
    const float z = fz3 > lab::EPSILON ? fz3 : (116.0f * fz - 16.0f) / lab::KAPPA;
    return {x, y, z};
}

lab::Xyz lab_to_xyz_absolute(const Lab& v) {
    const lab::Xyz n = lab_to_xyz_normalised(v);
    return {n.x * lab::WHITE_X, n.y * lab::WHITE_Y, n.z * lab::WHITE_Z};
}

float lab_f(float t) {
    if (t > lab::EPSILON) return std::cbrt(t);
    return (lab::KAPPA * t + 16.0f) / 116.0f;
}

// XYZ normalised to white 1 back to Lab.
Lab xyz_normalised_to_lab(const lab::Xyz& v) {
    const float fx = lab_f(v.x);
    const float fy = lab_f(v.y);
    const float fz = lab_f(v.z);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

// A NaN is carried (both comparisons fail); xyz_to_srgb turns it into 0 later.
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Black printed over a primary, in one XYZ channel: densities add with
// diminishing returns, and the overprint is never lighter than the primary.
float overprint_black(float primary, float black, float paper) {
    const float dk = -std::log10(std::max(black / paper, 1e-6f));
    const float gk = std::max(2.0f * (1.0f - std::exp(-dk / 2.0f)), 1e-6f);
    const float di = -std::log10(std::max(primary / paper, 1e-6f));
    const float d = std::max(dk * (2.0f * (1.0f - std::exp(-(dk + di) / 2.0f))) / gk, di);
    return paper * std::pow(10.0f, -d);
}

}  // namespace

GenericCmyk::GenericCmyk(GenericCmykParams params) : m_params(std::move(params)) {
    const Lab inks[8] = {m_params.paper, m_params.cyan,  m_params.magenta, m_params.blue,
                         m_params.yellow, m_params.green, m_params.red,     m_params.cmy};
    for (std::size_t i = 0; i < 8; ++i) m_primaries[i] = lab_to_xyz_absolute(inks[i]);
    m_paper_xyz = m_primaries[0];

    const lab::Xyz black = lab_to_xyz_absolute(m_params.black);
    const lab::Xyz& p = m_paper_xyz;
    for (std::size_t i = 0; i < 8; ++i) {
        const lab::Xyz& v = m_primaries[i];
        m_primaries_k[i] = {overprint_black(v.x, black.x, p.x), overprint_black(v.y, black.y, p.y),
                            overprint_black(v.z, black.z, p.z)};
    }

    // The darkest of three rich blacks that respect the total ink limit.
    bool have_first = false;
    for (const float k : {0.8f, 0.9f, 1.0f}) {
        const float cmy = std::clamp((m_params.total_ink_limit - k) / 3.0f, 0.0f, 1.0f);
        const lab::Xyz xyz = to_xyz({cmy, cmy, cmy, k});
        const lab::Xyz rel{xyz.x * lab::WHITE_X / p.x, xyz.y / p.y, xyz.z * lab::WHITE_Z / p.z};
        if (!have_first) {
            have_first = true;
            m_black_point = rel.y < 1.0f ? rel : lab::Xyz{1.0f, 1.0f, 1.0f};
        } else if (rel.y < m_black_point.y) {
            m_black_point = rel;
        }
    }
}

std::shared_ptr<const GenericCmyk> GenericCmyk::shared() {
    static const std::shared_ptr<const GenericCmyk> instance =
        std::make_shared<const GenericCmyk>(GenericCmykParams{});
    return instance;
}

lab::Xyz GenericCmyk::to_xyz(const Cmyk& cmyk) const {
    const auto gained = [](float v, float gain) {
        const float c = clamp01(v);
        return std::clamp(c + 4.0f * gain * c * (1.0f - c), 0.0f, 1.0f);
    };
    const float c = gained(cmyk.c, m_params.dot_gain[0]);
    const float m = gained(cmyk.m, m_params.dot_gain[1]);
    const float y = gained(cmyk.y, m_params.dot_gain[2]);
    const float k = gained(cmyk.k, m_params.dot_gain[3]);

    // Demichel weights of the eight primaries, in primary order.
    const float weights[8] = {
        (1.0f - c) * (1.0f - m) * (1.0f - y), c * (1.0f - m) * (1.0f - y),
        (1.0f - c) * m * (1.0f - y),          c * m * (1.0f - y),
        (1.0f - c) * (1.0f - m) * y,          c * (1.0f - m) * y,
        (1.0f - c) * m * y,                   c * m * y,
    };
    lab::Xyz sum{};
    for (std::size_t i = 0; i < 8; ++i) {
        const lab::Xyz& p = m_primaries[i];
        const lab::Xyz& pk = m_primaries_k[i];
        sum.x += weights[i] * ((1.0f - k) * p.x + k * pk.x);
        sum.y += weights[i] * ((1.0f - k) * p.y + k * pk.y);
        sum.z += weights[i] * ((1.0f - k) * p.z + k * pk.z);
    }
    return sum;
}

Lab GenericCmyk::to_lab_rel(const Cmyk& cmyk) const {
    const lab::Xyz xyz = to_xyz(cmyk);
    return xyz_normalised_to_lab(
        {xyz.x / m_paper_xyz.x, xyz.y / m_paper_xyz.y, xyz.z / m_paper_xyz.z});
}

}  // namespace tarnolite_color::cms::generic

namespace tarnolite_color::cms::generic {
namespace {

float hue_degrees(float a, float b) {
    float h = std::atan2(b, a) * (180.0f / 3.14159265358979f);
    h = std::fmod(h, 360.0f);
    if (h < 0.0f) h += 360.0f;
    return h;
}

float squared_error(const Lab& x, const Lab& y) {
    const float dl = x.l - y.l;
    const float da = x.a - y.a;
    const float db = x.b - y.b;
    return dl * dl + da * da + db * db;
}

}  // namespace

const Gbd& GenericCmyk::gbd() const {
    std::call_once(m_gbd_once, [this] {
        Gbd g;
        g.chroma.assign(Gbd::ROWS * Gbd::COLUMNS, 0.0f);
        std::vector<float> cusp_c(Gbd::COLUMNS, 0.0f);
        g.cusp_l.assign(Gbd::COLUMNS, 50.0f);
        const float limit = m_params.total_ink_limit + 0.001f;
        for (int ik = 0; ik <= 5; ++ik) {
            const float k = static_cast<float>(ik) * 0.2f;
            for (int ic = 0; ic <= 16; ++ic) {
                const float c = static_cast<float>(ic) / 16.0f;
                for (int im = 0; im <= 16; ++im) {
                    const float m = static_cast<float>(im) / 16.0f;
                    for (int iy = 0; iy <= 16; ++iy) {
                        const float y = static_cast<float>(iy) / 16.0f;
                        if (c + m + y + k > limit) continue;
                        const Lab v = to_lab_rel({c, m, y, k});
                        const float half = std::max(v.l, 0.0f) / 2.0f;
                        const auto row = static_cast<std::size_t>(std::min(std::round(half), 50.0f));
                        const auto column = std::min(static_cast<std::size_t>(hue_degrees(v.a, v.b) / 5.0f), std::size_t{71});
                        const float chroma = std::hypot(v.a, v.b);
                        float& cell = g.chroma[row * Gbd::COLUMNS + column];
                        cell = std::max(cell, chroma);
                        if (chroma > cusp_c[column]) {
                            cusp_c[column] = chroma;
                            g.cusp_l[column] = v.l;
                        }
                    }
                }
            }
        }
        // Smoothing along hue reads the unsmoothed grid.
        std::vector<float> smooth(g.chroma.size());
        for (std::size_t r = 0; r < Gbd::ROWS; ++r) {
            for (std::size_t h = 0; h < Gbd::COLUMNS; ++h) {
                const float* row = &g.chroma[r * Gbd::COLUMNS];
                smooth[r * Gbd::COLUMNS + h] =
                    std::max({row[h], row[(h + Gbd::COLUMNS - 1) % Gbd::COLUMNS], row[(h + 1) % Gbd::COLUMNS]});
            }
        }
        // Lightness gaps are filled from the positive rows around them.
        g.chroma = smooth;
        for (std::size_t h = 0; h < Gbd::COLUMNS; ++h) {
            for (std::size_t r = 0; r < Gbd::ROWS; ++r) {
                if (smooth[r * Gbd::COLUMNS + h] > 0.0f) continue;
                std::ptrdiff_t below = static_cast<std::ptrdiff_t>(r) - 1;
                while (below >= 0 && !(smooth[static_cast<std::size_t>(below) * Gbd::COLUMNS + h] > 0.0f)) --below;
                std::size_t above = r + 1;
                while (above < Gbd::ROWS && !(smooth[above * Gbd::COLUMNS + h] > 0.0f)) ++above;
                float value = 0.0f;
                if (below >= 0 && above < Gbd::ROWS) {
                    const float lo = smooth[static_cast<std::size_t>(below) * Gbd::COLUMNS + h];
                    const float hi = smooth[above * Gbd::COLUMNS + h];
                    const float t = static_cast<float>(static_cast<std::ptrdiff_t>(r) - below) /
                                    static_cast<float>(static_cast<std::ptrdiff_t>(above) - below);
                    value = lo + (hi - lo) * t;
                }
                g.chroma[r * Gbd::COLUMNS + h] = value;
            }
        }
        m_gbd = std::move(g);
    });
    return m_gbd;
}

float GenericCmyk::max_chroma(float l, float hue) const {
    const Gbd& g = gbd();
    const float t = std::min(std::clamp(l, 0.0f, 100.0f) / 2.0f, 50.0f);
    const auto r = static_cast<std::size_t>(std::floor(t));
    const std::size_t r1 = std::min(r + 1, std::size_t{50});
    const float wr = t - static_cast<float>(r);
    float h = std::fmod(hue, 360.0f);
    if (h < 0.0f) h += 360.0f;
    h /= 5.0f;
    auto c = static_cast<std::size_t>(std::floor(h));
    if (c > 71) c = 71;
    const std::size_t c1 = (c + 1) % 72;
    const float wh = h - static_cast<float>(c);
    const auto at = [&](std::size_t row, std::size_t column) { return g.chroma[row * Gbd::COLUMNS + column]; };
    const float lo = at(r, c) + (at(r, c1) - at(r, c)) * wh;
    const float hi = at(r1, c) + (at(r1, c1) - at(r1, c)) * wh;
    return lo + (hi - lo) * wr;
}

Lab GenericCmyk::gamut_map(const Lab& lab, Intent intent, bool bpc) const {
    if (intent == Intent::AbsoluteColorimetric) {
        const lab::Xyz n = lab_to_xyz_normalised(lab);
        return xyz_normalised_to_lab({n.x / (m_paper_xyz.x / lab::WHITE_X), n.y / m_paper_xyz.y,
                                      n.z / (m_paper_xyz.z / lab::WHITE_Z)});
    }
    Lab v = lab;
    if (bpc || intent == Intent::Perceptual || intent == Intent::Saturation) {
        const lab::Xyz n = lab_to_xyz_normalised(v);
        const lab::Xyz bp{m_black_point.x / lab::WHITE_X, m_black_point.y, m_black_point.z / lab::WHITE_Z};
        v = xyz_normalised_to_lab({n.x * (1.0f - bp.x) + bp.x, n.y * (1.0f - bp.y) + bp.y, n.z * (1.0f - bp.z) + bp.z});
    }
    if (intent == Intent::RelativeColorimetric) return v;
    const float chroma = std::hypot(v.a, v.b);
    if (!(chroma > 0.001f)) return v;
    const float h = hue_degrees(v.a, v.b);
    const float hr = h * (3.14159265358979f / 180.0f);
    const float cusp = gbd().cusp_l[std::min(static_cast<std::size_t>(h / 5.0f), std::size_t{71})];
    float l = v.l;
    float out;
    if (intent == Intent::Saturation) {
        const float cmax = max_chroma(l, h);
        if (cmax < chroma) l += std::clamp((chroma - cmax) / std::max(chroma, 1.0f), 0.0f, 1.0f) * (cusp - l);
        out = std::min(0.995f * max_chroma(l, h), 1.1f * chroma);
    } else {
        const float cmax = std::max(max_chroma(l, h), 1.0f);
        if (chroma > cmax) l += (cusp - l) * std::clamp((chroma - cmax) / chroma, 0.0f, 1.0f) * 0.9f;
        const float cmax2 = std::max(max_chroma(l, h), 1.0f);
        float s = chroma / cmax2;
        if (s > 0.75f) s = 0.75f + 0.25f * (1.0f - std::exp(-4.0f * (s - 0.75f)));
        out = cmax2 * s * 0.995f;
    }
    return {l, std::cos(hr) * out, std::sin(hr) * out};
}

std::array<float, 3> GenericCmyk::solve_cmy(const Lab& target, float k, std::array<float, 3> guess) const {
    std::array<float, 3> x{clamp01(guess[0]), clamp01(guess[1]), clamp01(guess[2])};
    const auto lab_of = [&](const std::array<float, 3>& p) { return to_lab_rel({p[0], p[1], p[2], k}); };
    Lab current = lab_of(x);
    float error = squared_error(current, target);
    float lambda = 0.001f;
    int accepted = 0;
    while (error >= 0.0001f) {
        float jac[3][3];  // jac[row: L,a,b][column: c,m,y]
        for (int j = 0; j < 3; ++j) {
            const float step = x[static_cast<std::size_t>(j)] > 0.5f ? -0.001f : 0.001f;
            std::array<float, 3> moved = x;
            moved[static_cast<std::size_t>(j)] += step;
            const Lab v = lab_of(moved);
            jac[0][j] = (v.l - current.l) / step;
            jac[1][j] = (v.a - current.a) / step;
            jac[2][j] = (v.b - current.b) / step;
        }
        const float residual[3] = {current.l - target.l, current.a - target.a, current.b - target.b};
        float a[3][3];
        float g[3];
        for (int i = 0; i < 3; ++i) {
            g[i] = jac[0][i] * residual[0] + jac[1][i] * residual[1] + jac[2][i] * residual[2];
            for (int j = 0; j < 3; ++j) a[i][j] = jac[0][i] * jac[0][j] + jac[1][i] * jac[1][j] + jac[2][i] * jac[2][j];
        }
        bool improved = false;
        std::array<float, 3> next{};
        Lab next_lab{};
        float next_error = 0.0f;
        for (int attempt = 0; attempt < 8; ++attempt) {
            float m[3][3];
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) m[i][j] = a[i][j];
                m[i][i] += lambda * (a[i][i] + 0.001f);
            }
            const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                              m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                              m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
            if (std::fabs(det) >= 1e-12f) {
                const float rhs[3] = {-g[0], -g[1], -g[2]};
                float delta[3];
                for (int col = 0; col < 3; ++col) {
                    float mc[3][3];
                    for (int i = 0; i < 3; ++i) {
                        for (int j = 0; j < 3; ++j) mc[i][j] = j == col ? rhs[i] : m[i][j];
                    }
                    delta[col] = (mc[0][0] * (mc[1][1] * mc[2][2] - mc[1][2] * mc[2][1]) -
                                  mc[0][1] * (mc[1][0] * mc[2][2] - mc[1][2] * mc[2][0]) +
                                  mc[0][2] * (mc[1][0] * mc[2][1] - mc[1][1] * mc[2][0])) /
                                 det;
                }
                for (std::size_t i = 0; i < 3; ++i) next[i] = clamp01(x[i] + delta[i]);
                next_lab = lab_of(next);
                next_error = squared_error(next_lab, target);
                if (next_error < error) {
                    improved = true;
                    break;
                }
            }
            lambda *= 10.0f;
        }
        if (!improved) return x;
        float change = 0.0f;
        for (std::size_t i = 0; i < 3; ++i) change = std::max(change, std::fabs(next[i] - x[i]));
        if (change <= 1e-6f) return next;
        x = next;
        current = next_lab;
        error = next_error;
        lambda = std::max(lambda * 0.3f, 1e-7f);
        if (++accepted >= 40) return x;
    }
    return x;
}

Cmyk GenericCmyk::separate(const Lab& v) const {
    if (v.l >= 99.99f && std::fabs(v.a) < 0.01f && std::fabs(v.b) < 0.01f) return {0.0f, 0.0f, 0.0f, 0.0f};
    const Rgb rgb = lab::xyz_to_srgb(lab_to_xyz_absolute(v));
    const float channel[3] = {rgb.r, rgb.g, rgb.b};
    std::array<float, 3> cmy = solve_cmy(v, 0.0f, {clamp01(1.0f - rgb.r), clamp01(1.0f - rgb.g), clamp01(1.0f - rgb.b)});
    float k = 0.0f;
    const float grey = std::min({cmy[0], cmy[1], cmy[2]});
    if (grey > m_params.black_start) {
        const float t = std::clamp((grey - m_params.black_start) / (1.0f - m_params.black_start), 0.0f, 1.0f);
        k = std::clamp(m_params.black_max * std::pow(t, m_params.black_power), 0.0f, 1.0f);
    }
    const float l0 = to_lab_rel({cmy[0], cmy[1], cmy[2], 0.0f}).l;
    if (l0 > v.l + 1.0f) k = std::max(k, std::clamp((l0 - v.l) / std::max(l0, 1.0f), 0.0f, 1.0f));
    if (k > 0.0f) {
        std::array<float, 3> guess{};
        for (std::size_t i = 0; i < 3; ++i) guess[i] = clamp01((1.0f - channel[i] - k) / std::max(1.0f - k, 0.05f));
        cmy = solve_cmy(v, k, guess);
    }
    const float limit = m_params.total_ink_limit;
    float sum = cmy[0] + cmy[1] + cmy[2];
    float total = k + sum;
    for (int round = 0; round < 6 && k < 1.0f && total > limit + 0.001f; ++round) {
        k = std::min(k + (total - limit) * 0.5f, 1.0f);
        cmy = solve_cmy(v, k, cmy);
        sum = cmy[0] + cmy[1] + cmy[2];
        total = k + sum;
    }
    if (total > limit) {
        const float scale = std::clamp((limit - k) / std::max(sum, 1e-6f), 0.0f, 1.0f);
        for (float& c : cmy) c *= scale;
    }
    const auto out = [](float c) { return c < 0.0001f ? 0.0f : std::min(c, 1.0f); };
    return {out(cmy[0]), out(cmy[1]), out(cmy[2]), out(k)};
}

}  // namespace tarnolite_color::cms::generic
