#include "tarnolite/color/freeform.hpp"

#include <algorithm>
#include <cmath>

#include "tarnolite/color/gradient.hpp"

namespace tarnolite_color::freeform {

using tarnolite_geom::Point;

namespace {

bool ascii_iequals(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// Cells per side of the sample grid that finds painted positions.
constexpr int SAMPLE_GRID = 24;

}  // namespace

std::optional<FreeformMode> parse_freeform_mode(std::string_view text) {
    if (ascii_iequals(text, "points")) return FreeformMode::Points;
    if (ascii_iequals(text, "lines")) return FreeformMode::Lines;
    return std::nullopt;
}

std::string_view freeform_mode_name(FreeformMode mode) {
    return mode == FreeformMode::Lines ? "lines" : "points";
}

Freeform Freeform::auto_seed(const tarnolite_geom::Rect& box, const gradient::Gradient& gradient,
                             const PaintedTest& painted) {
    const double x0 = box.x0;
    const double y0 = box.y0;
    // A flat box still seeds: its thin side counts as 1e-9.
    const double w = std::max(box.x1 - box.x0, 1e-9);
    const double h = std::max(box.y1 - box.y0, 1e-9);

    // 2 × 2 for a square, 3 × 2 from a side ratio of 1.25, 4 × 2 from 1.75.
    double q = std::round(2.0 * std::max(w, h) / std::min(w, h));
    if (!(q >= 3.0)) q = 2.0;
    const int long_count = static_cast<int>(std::min(q, 4.0));
    const int columns = w >= h ? long_count : 2;
    const int rows = w >= h ? 2 : long_count;

    // Serpentine order keeps consecutive seeds neighbours.
    std::vector<Point> seeds;
    seeds.reserve(static_cast<std::size_t>(columns * rows));
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < columns; ++i) {
            const int c = r % 2 == 0 ? i : columns - 1 - i;
            seeds.push_back(Point{x0 + (c + 0.5) * w / columns, y0 + (r + 0.5) * h / rows});
        }
    }

    std::vector<Point> samples;
    for (int i = 0; i < SAMPLE_GRID * SAMPLE_GRID; ++i) {
        const Point p{x0 + (i % SAMPLE_GRID + 0.5) * w / SAMPLE_GRID,
                      y0 + (i / SAMPLE_GRID + 0.5) * h / SAMPLE_GRID};
        if (painted(p)) samples.push_back(p);
    }

    const double separation = 0.15 * std::min(w, h);
    std::vector<Point> placed;
    placed.reserve(seeds.size());
    for (const Point& seed : seeds) {
        if (samples.empty() || painted(seed)) {
            placed.push_back(seed);
            continue;
        }
        const Point* best = nullptr;
        double best_d2 = 0.0;
        for (const Point& candidate : samples) {
            const bool far_enough = std::all_of(placed.begin(), placed.end(), [&](const Point& p) {
                return candidate.distance(p) >= separation;
            });
            if (!far_enough) continue;
            const double d2 = candidate.distance_squared(seed);
            if (best == nullptr || d2 < best_d2) {
                best = &candidate;
                best_d2 = d2;
            }
        }
        placed.push_back(best != nullptr ? *best : seed);
    }

    Freeform result;
    const std::size_t n = placed.size();
    const float last = static_cast<float>(std::max<std::size_t>(n, 2) - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const gradient::Gradient::Sample s = gradient.sample(static_cast<float>(i) / last);
        result.points.push_back(
            FreeformPoint{.at = placed[i], .color = s.color, .opacity = s.opacity, .spread = 0.0f});
    }
    return result;
}

std::vector<gradient::GradientStop> Freeform::stops() const {
    std::vector<gradient::GradientStop> out;
    if (points.empty()) {
        out.push_back(gradient::GradientStop{.offset = 0.0f, .color = Color::rgb(1.0f, 1.0f, 1.0f)});
        out.push_back(gradient::GradientStop{.offset = 1.0f, .color = Color::rgb(0.0f, 0.0f, 0.0f)});
        return out;
    }
    if (points.size() == 1) {
        const FreeformPoint& p = points.front();
        out.push_back(gradient::GradientStop{.offset = 0.0f, .color = p.color, .opacity = p.opacity});
        out.push_back(gradient::GradientStop{.offset = 1.0f, .color = p.color, .opacity = p.opacity});
        return out;
    }
    const float last = static_cast<float>(points.size() - 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        out.push_back(gradient::GradientStop{
            .offset = static_cast<float>(i) / last, .color = points[i].color, .opacity = points[i].opacity});
    }
    return out;
}

void Freeform::transform(const tarnolite_geom::Affine& xf) {
    for (FreeformPoint& p : points) p.at = xf * p.at;
}

}  // namespace tarnolite_color::freeform
