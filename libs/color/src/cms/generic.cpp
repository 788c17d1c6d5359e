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
