#include "tarnolite/color/cms/lab.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarnolite_color::cms::lab {
namespace {

float srgb_decode(float v) {
    // No clamping: negative values stay linear, values above 1 extrapolate.
    if (v <= 0.04045f) return v / 12.92f;
    return std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float srgb_encode(float linear) {
    // NaN fails both comparisons of the clamp and would slip through, so it
    // is caught first.
    const float v = std::isnan(linear) ? 0.0f : std::clamp(linear, 0.0f, 1.0f);
    float e = v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 0.41666666f) - 0.055f;
    // Keeps paper white and solid black exact across round trips.
    if (e > 0.99999f) e = 1.0f;
    if (e < 0.000001f) e = 0.0f;
    return e;
}

float lab_f(float t) {
    if (t > EPSILON) return std::cbrt(t);
    return (KAPPA * t + 16.0f) / 116.0f;
}

}  // namespace

Lab srgb_to_lab(const Rgb& srgb) {
    const float r = srgb_decode(srgb.r);
    const float g = srgb_decode(srgb.g);
    const float b = srgb_decode(srgb.b);
    const float x = 0.4360747f * r + 0.3850649f * g + 0.1430804f * b;
    const float y = 0.2225045f * r + 0.7168786f * g + 0.0606169f * b;
    const float z = 0.0139322f * r + 0.0971045f * g + 0.7141733f * b;
    const float fx = lab_f(x / WHITE_X);
    const float fy = lab_f(y);
    const float fz = lab_f(z / WHITE_Z);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

Xyz lab_to_xyz(const Lab& lab) {
    const float fy = (lab.l + 16.0f) / 116.0f;
    const float fx = fy + lab.a / 500.0f;
    const float fz = fy - lab.b / 200.0f;
    const float fx3 = fx * fx * fx;
    const float fz3 = fz * fz * fz;
    const float xr = fx3 > EPSILON ? fx3 : (116.0f * fx - 16.0f) / KAPPA;
    // The Y branch tests the lightness itself, not fy³.
    const float yr = lab.l > L_THRESHOLD ? fy * fy * fy : lab.l / KAPPA;
    const float zr = fz3 > EPSILON ? fz3 : (116.0f * fz - 16.0f) / KAPPA;
    return {WHITE_X * xr, yr, WHITE_Z * zr};
}

Rgb lab_to_srgb(const Lab& lab) { return xyz_to_srgb(lab_to_xyz(lab)); }

Rgb xyz_to_srgb(const Xyz& xyz) {
    const float r = 3.133856f * xyz.x - 1.6168667f * xyz.y - 0.4906146f * xyz.z;
    const float g = -0.9787684f * xyz.x + 1.9161415f * xyz.y + 0.033454f * xyz.z;
    const float b = 0.0719453f * xyz.x - 0.2289914f * xyz.y + 1.4052427f * xyz.z;
    return {srgb_encode(r), srgb_encode(g), srgb_encode(b)};
}

float delta_e2000(const Lab& first, const Lab& second) {
    constexpr double pi = std::numbers::pi;
    constexpr double to_rad = pi / 180.0;
    constexpr double pow25_7 = 6103515625.0;  // 25^7
    const double l1 = first.l, a1 = first.a, b1 = first.b;
    const double l2 = second.l, a2 = second.a, b2 = second.b;

    const double c1 = std::hypot(a1, b1);
    const double c2 = std::hypot(a2, b2);
    const double c_mean = (c1 + c2) / 2.0;
    const double c_mean7 = std::pow(c_mean, 7.0);
    const double g = 0.5 * (1.0 - std::sqrt(c_mean7 / (c_mean7 + pow25_7)));
    const double a1p = (1.0 + g) * a1;
    const double a2p = (1.0 + g) * a2;
    const double c1p = std::hypot(a1p, b1);
    const double c2p = std::hypot(a2p, b2);

    const auto hue = [](double b, double ap) {
        if (ap == 0.0 && b == 0.0) return 0.0;
        double h = std::fmod(std::atan2(b, ap) / to_rad, 360.0);
        if (h < 0.0) h += 360.0;
        return h;
    };
    const double h1p = hue(b1, a1p);
    const double h2p = hue(b2, a2p);

    const double delta_lp = l2 - l1;
    const double delta_cp = c2p - c1p;
    double delta_hp = 0.0;
    double h_mean = 0.0;
    if (c1p * c2p == 0.0) {
        h_mean = h1p + h2p;
    } else {
        double dh = h2p - h1p;
        if (dh > 180.0) {
            dh -= 360.0;
        } else if (dh < -180.0) {
            dh += 360.0;
        }
        delta_hp = 2.0 * std::sqrt(c1p * c2p) * std::sin(dh / 2.0 * to_rad);
        double sum = h1p + h2p;
        if (std::fabs(h1p - h2p) > 180.0) {
            if (sum < 360.0) {
                sum += 360.0;
            } else {
                sum -= 360.0;
            }
        }
        h_mean = sum / 2.0;
    }

    const double t = 1.0 - 0.17 * std::cos((h_mean - 30.0) * to_rad) +
                     0.24 * std::cos(2.0 * h_mean * to_rad) +
                     0.32 * std::cos((3.0 * h_mean + 6.0) * to_rad) -
                     0.20 * std::cos((4.0 * h_mean - 63.0) * to_rad);
    const double hd = (h_mean - 275.0) / 25.0;
    const double delta_theta = 30.0 * std::exp(-(hd * hd));
    const double cp_mean = (c1p + c2p) / 2.0;
    const double cp_mean7 = std::pow(cp_mean, 7.0);
    const double r_c = 2.0 * std::sqrt(cp_mean7 / (cp_mean7 + pow25_7));
    const double r_t = -std::sin(2.0 * delta_theta * to_rad) * r_c;

    const double l_mean = (l1 + l2) / 2.0;
    const double l50 = (l_mean - 50.0) * (l_mean - 50.0);
    const double s_l = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double s_c = 1.0 + 0.045 * cp_mean;
    const double s_h = 1.0 + 0.015 * cp_mean * t;

    const double tl = delta_lp / s_l;
    const double tc = delta_cp / s_c;
    const double th = delta_hp / s_h;
    const double sum = tl * tl + tc * tc + th * th + r_t * tc * th;
    return static_cast<float>(std::sqrt(std::max(0.0, sum)));
}

}  // namespace tarnolite_color::cms::lab
