#include "tarnolite/color/recolor/cluster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "recolor/recolor_math.hpp"
#include "tarnolite/color/cms/cms.hpp"

namespace tarnolite_color::recolor {

namespace {

// Lightness halved so that a lightness difference counts half as much as the
// same difference in a or b.
using ClusterPoint = std::array<float, 3>;

constexpr int MAX_ITERATIONS = 50;
constexpr float MIN_WEIGHT = 0.000001f;
// Seeding stops once every colour lies this close (squared) to a seed.
constexpr float SEED_EPSILON = 0.000001f;

float distance2(const ClusterPoint& p, const ClusterPoint& q) {
    const float dl = p[0] - q[0];
    const float da = p[1] - q[1];
    const float db = p[2] - q[2];
    return dl * dl + da * da + db * db;
}

std::size_t nearest(const ClusterPoint& p, const std::vector<ClusterPoint>& centroids) {
    std::size_t best = 0;
    float best_d = distance2(p, centroids[0]);
    for (std::size_t c = 1; c < centroids.size(); ++c) {
        const float d = distance2(p, centroids[c]);
        if (detail::total_less(d, best_d)) {
            best = c;
            best_d = d;
        }
    }
    return best;
}

}  // namespace

std::vector<std::vector<std::size_t>> cluster(std::span<const Color> colors, std::span<const float> weights,
                                              std::size_t groups) {
    const std::size_t n = colors.size();
    if (n == 0) return {};

    std::vector<ClusterPoint> points;
    points.reserve(n);
    {
        const std::shared_ptr<const cms::Cms> engine = cms::active();
        for (const Color& c : colors) {
            const Lab lab = engine->lab(c);
            points.push_back({lab.l * 0.5f, lab.a, lab.b});
        }
    }
    std::vector<float> weight(n, 1.0f);
    for (std::size_t i = 0; i < n && i < weights.size(); ++i) weight[i] = std::fmax(weights[i], MIN_WEIGHT);

    std::size_t first = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (weight[i] > weight[first]) first = i;
    }
    std::vector<ClusterPoint> centroids{points[first]};
    if (groups >= 2) {
        std::vector<float> nearest_seed(n);
        for (std::size_t i = 0; i < n; ++i) nearest_seed[i] = distance2(points[i], points[first]);
        while (centroids.size() < groups) {
            std::size_t far = 0;
            float far_d = 0.0f;
            for (std::size_t i = 0; i < n; ++i) {
                if (nearest_seed[i] > far_d) {
                    far = i;
                    far_d = nearest_seed[i];
                }
            }
            if (far_d <= SEED_EPSILON) break;
            centroids.push_back(points[far]);
            for (std::size_t i = 0; i < n; ++i) {
                const float d = distance2(points[i], points[far]);
                if (d < nearest_seed[i]) nearest_seed[i] = d;
            }
        }
    }

    const std::size_t k = centroids.size();
    std::vector<std::size_t> assignment(n);
    for (std::size_t i = 0; i < n; ++i) assignment[i] = nearest(points[i], centroids);

    for (int iteration = 0; iteration < MAX_ITERATIONS; ++iteration) {
        std::vector<ClusterPoint> sums(k, ClusterPoint{0.0f, 0.0f, 0.0f});
        std::vector<float> weight_sums(k, 0.0f);
        for (std::size_t i = 0; i < n; ++i) {
            ClusterPoint& s = sums[assignment[i]];
            for (std::size_t j = 0; j < 3; ++j) s[j] += weight[i] * points[i][j];
            weight_sums[assignment[i]] += weight[i];
        }
        for (std::size_t c = 0; c < k; ++c) {
            // A centroid that lost all its colours stays where it was.
            if (weight_sums[c] > 0.0f) {
                for (std::size_t j = 0; j < 3; ++j) centroids[c][j] = sums[c][j] / weight_sums[c];
            }
        }
        bool changed = false;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t c = nearest(points[i], centroids);
            if (c != assignment[i]) {
                assignment[i] = c;
                changed = true;
            }
        }
        if (!changed) break;
    }

    std::vector<std::vector<std::size_t>> result(k);
    for (std::size_t i = 0; i < n; ++i) result[assignment[i]].push_back(i);
    std::erase_if(result, [](const std::vector<std::size_t>& g) { return g.empty(); });
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a.front() < b.front(); });
    return result;
}

}  // namespace tarnolite_color::recolor
