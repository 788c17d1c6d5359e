#include "tarnolite/doc/width_profile.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarnolite_doc::appearance {
namespace {

constexpr WidthPoint UNIFORM[] = {{0, 1, 1}, {1, 1, 1}};
constexpr WidthPoint LENS[] = {{0, 0, 0}, {0.5, 1, 1}, {1, 0, 0}};
constexpr WidthPoint TAPER_START[] = {{0, 0, 0}, {1, 1, 1}};
constexpr WidthPoint TAPER_END[] = {{0, 1, 1}, {1, 0, 0}};
constexpr WidthPoint PINCH[] = {{0, 1, 1}, {0.5, 0.25, 0.25}, {1, 1, 1}};
constexpr WidthPoint TEARDROP[] = {{0, 0, 0}, {0.2, 1, 1}, {1, 0, 0}};
constexpr WidthPoint WAVE[] = {{0, 0.3, 0.3}, {0.25, 1, 1}, {0.5, 0.3, 0.3}, {0.75, 1, 1}, {1, 0.3, 0.3}};

constexpr WidthPreset PRESET_TABLE[] = {
    {"uniform", "Uniform", UNIFORM},  {"lens", "Lens", LENS},          {"taperStart", "Taper Start", TAPER_START},
    {"taperEnd", "Taper End", TAPER_END}, {"pinch", "Pinch", PINCH}, {"teardrop", "Teardrop", TEARDROP},
    {"wave", "Wave", WAVE},
};

SideFactors factors(const WidthPoint& p) { return {p.left, p.right}; }

// A pressure profile missing from a join counts as constant half pressure.
const PressureProfile HALF_PRESSURE{{{0.0, 0.5}, {1.0, 0.5}}};

}  // namespace

const std::span<const WidthPreset> WidthProfile::PRESETS{PRESET_TABLE};

// ---- width profiles

SideFactors WidthProfile::at(double t) const {
    if (points.empty()) return {1.0, 1.0};
    if (t <= points.front().t) return factors(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].t >= t) {
            const WidthPoint& p = points[i - 1];
            const WidthPoint& q = points[i];
            const double u = (t - p.t) / std::fmax(q.t - p.t, 1e-9);
            return {p.left + u * (q.left - p.left), p.right + u * (q.right - p.right)};
        }
    }
    return factors(points.back());
}

std::pair<SideFactors, SideFactors> WidthProfile::around(double t) const {
    if (points.empty()) return {{1.0, 1.0}, {1.0, 1.0}};
    for (std::size_t j = 0; j < points.size(); ++j) {
        if (!(std::fabs(points[j].t - t) <= 1e-7)) continue;
        std::size_t last = j;
        while (last + 1 < points.size() && std::fabs(points[last + 1].t - points[j].t) <= 1e-9) ++last;
        if (last > j) return {factors(points[j]), factors(points[last])};
        break;
    }
    const SideFactors here = at(t);
    return {here, here};
}

std::optional<std::string_view> WidthProfile::preset_id() const {
    for (const WidthPreset& preset : PRESETS) {
        if (std::equal(points.begin(), points.end(), preset.points.begin(), preset.points.end())) return preset.id;
    }
    return std::nullopt;
}

std::string_view WidthProfile::id_of(const std::optional<WidthProfile>& profile) {
    if (!profile) return "uniform";
    return profile->preset_id().value_or("custom");
}

double WidthProfile::max_factor() const {
    if (points.empty()) return 1.0;
    // fmax passes over a factor that is not a number.
    double m = 0.0;
    for (const WidthPoint& p : points) m = std::fmax(m, std::fmax(p.left, p.right));
    return m;
}

// ---- pressure profiles

double PressureProfile::at(double t) const {
    if (points.empty()) return 0.5;
    double value = points.back().pressure;
    if (t <= points.front().t) {
        value = points.front().pressure;
    } else {
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (points[i].t >= t) {
                const PressurePoint& p = points[i - 1];
                const PressurePoint& q = points[i];
                const double u = std::clamp((t - p.t) / std::fmax(q.t - p.t, 1e-9), 0.0, 1.0);
                value = p.pressure + u * (q.pressure - p.pressure);
                break;
            }
        }
    }
    if (!std::isfinite(value)) return 0.5;
    return std::clamp(value, 0.0, 1.0);
}

PressureProfile PressureProfile::reversed() const {
    PressureProfile out;
    out.points.reserve(points.size());
    for (auto it = points.rbegin(); it != points.rend(); ++it) out.points.push_back({1.0 - it->t, it->pressure});
    return out;
}

std::optional<PressureProfile> PressureProfile::extended(const std::optional<PressureProfile>& first,
                                                         double first_length,
                                                         const std::optional<PressureProfile>& second,
                                                         double second_length) {
    if (!first && !second) return std::nullopt;
    auto usable = [](double len) { return len >= 0.0 ? len : 0.0; };  // NaN and negatives count as 0
    const double a = usable(first_length);
    const double b = usable(second_length);
    const double total = a + b;
    if (std::isinf(total) || total <= 1e-9) return first ? first : second;

    const PressureProfile& p1 = first ? *first : HALF_PRESSURE;
    const PressureProfile& p2 = second ? *second : HALF_PRESSURE;
    const double f = a / total;
    std::vector<std::pair<double, double>> samples;
    samples.reserve(p1.points.size() + p2.points.size());
    auto add = [&](double t, double p) {
        if (!std::isfinite(t) || !std::isfinite(p)) return;
        samples.emplace_back(std::clamp(t, 0.0, 1.0), std::clamp(p, 0.0, 1.0));
    };
    for (const PressurePoint& q : p1.points) add(q.t * f, q.pressure);
    for (const PressurePoint& q : p2.points) add(f + q.t * (1.0 - f), q.pressure);
    if (samples.empty()) return std::nullopt;
    return PressureProfile{from_samples(std::move(samples))};
}

std::vector<PressurePoint> PressureProfile::from_samples(std::vector<std::pair<double, double>> samples) {
    samples = thin(std::move(samples), 8192);
    double furthest = 0.0;
    for (auto& s : samples) {
        furthest = std::fmax(furthest, s.first);
        s.first = furthest;
    }
    const std::vector<bool> keep = simplify_1d(samples, 0.01);
    std::vector<std::pair<double, double>> kept;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (keep[i]) kept.push_back(samples[i]);
    }
    kept = thin(std::move(kept), 512);
    // std::round takes halves away from zero.
    auto round4 = [](double v) { return std::round(v * 10000.0) / 10000.0; };
    std::vector<PressurePoint> out;
    out.reserve(kept.size());
    for (const auto& [t, p] : kept) out.push_back({round4(t), round4(p)});
    return out;
}

// ---- sample reducers

std::vector<bool> simplify_1d(std::span<const std::pair<double, double>> samples, double tolerance) {
    std::vector<bool> keep(samples.size(), false);
    if (samples.empty()) return keep;
    keep.front() = true;
    keep.back() = true;
    // An explicit stack of index ranges: long recordings must not recurse deeply.
    std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, samples.size() - 1}};
    while (!ranges.empty()) {
        const auto [s, e] = ranges.back();
        ranges.pop_back();
        if (e - s < 2) continue;
        const auto [ts, vs] = samples[s];
        const auto [te, ve] = samples[e];
        const double span = te - ts;
        auto chord = [&](double t) { return span > 1e-12 ? vs + (t - ts) * (ve - vs) / span : (vs + ve) / 2.0; };
        std::size_t m = 0;
        double farthest = -1.0;
        for (std::size_t j = s + 1; j < e; ++j) {
            const double d = std::fabs(samples[j].second - chord(samples[j].first));
            if (d >= farthest) {  // the latest of equal distances wins
                farthest = d;
                m = j;
            }
        }
        if (m != 0 && farthest > tolerance) {
            keep[m] = true;
            ranges.emplace_back(s, m);
            ranges.emplace_back(m, e);
        }
    }
    return keep;
}

std::vector<std::pair<double, double>> thin(std::vector<std::pair<double, double>> samples, std::size_t n) {
    const std::size_t count = samples.size();
    if (!(count > n && n >= 2)) return samples;
    // ⌊i·(L − 1)/(n − 1)⌋ in integers, split so that the product cannot overflow.
    const std::uint64_t steps = n - 1;
    const std::uint64_t q = (count - 1) / steps;
    const std::uint64_t r = (count - 1) % steps;
    std::vector<std::pair<double, double>> out;
    out.reserve(n);
    for (std::uint64_t i = 0; i < n; ++i) out.push_back(samples[i * q + (i * r) / steps]);
    return out;
}

}  // namespace tarnolite_doc::appearance
