// Finding the pairs of boxes that overlap without testing all pairs: a sweep
// in y over the boxes' tops, the boxes still open kept in a row of x buckets,
// so a box meets only the open boxes of the buckets its x range covers. Small
// inputs are simply tested pair by pair. Pairs come in a deterministic order.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "tarnolite/geom/rect.hpp"

namespace tarnolite_pathops::detail {

inline bool boxes_overlap(const tarnolite_geom::Rect& a, const tarnolite_geom::Rect& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

class XBuckets {
public:
    XBuckets(double x0, double x1, std::size_t count) : m_x0(x0) {
        m_count = std::max<std::size_t>(1, count);
        const double w = x1 - x0;
        m_width = w > 0.0 && std::isfinite(w) ? w / static_cast<double>(m_count) : 1.0;
        m_items.resize(m_count);
    }
    std::size_t bucket(double x) const {
        const double f = std::floor((x - m_x0) / m_width);
        if (!(f > 0.0)) return 0;
        if (f >= static_cast<double>(m_count - 1)) return m_count - 1;
        return static_cast<std::size_t>(f);
    }
    std::vector<std::uint32_t>& items(std::size_t b) { return m_items[b]; }

private:
    double m_x0 = 0.0;
    double m_width = 1.0;
    std::size_t m_count = 1;
    std::vector<std::vector<std::uint32_t>> m_items;
};

// Calls f(i, j) once for every pair of distinct overlapping boxes (closed
// intervals), i the box met earlier by the sweep.
template <class F>
void for_each_overlap(std::span<const tarnolite_geom::Rect> boxes, F&& f) {
    const std::size_t n = boxes.size();
    if (n < 48) {
        for (std::uint32_t j = 1; j < n; ++j)
            for (std::uint32_t i = 0; i < j; ++i)
                if (boxes_overlap(boxes[i], boxes[j])) f(i, j);
        return;
    }
    std::vector<std::uint32_t> order(n);
    for (std::uint32_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return boxes[a].y0 < boxes[b].y0; });
    double x0 = boxes[0].x0, x1 = boxes[0].x1;
    for (const auto& b : boxes) {
        x0 = std::min(x0, b.x0);
        x1 = std::max(x1, b.x1);
    }
    XBuckets buckets(x0, x1, static_cast<std::size_t>(std::sqrt(static_cast<double>(n))));
    std::vector<std::uint32_t> seen(n, UINT32_MAX);
    for (std::uint32_t j : order) {
        const auto& bj = boxes[j];
        const std::size_t b0 = buckets.bucket(bj.x0), b1 = buckets.bucket(bj.x1);
        for (std::size_t b = b0; b <= b1; ++b) {
            auto& list = buckets.items(b);
            for (std::size_t k = 0; k < list.size();) {
                const std::uint32_t i = list[k];
                if (boxes[i].y1 < bj.y0) {
                    list[k] = list.back();
                    list.pop_back();
                    continue;
                }
                ++k;
                if (seen[i] == j) continue;
                seen[i] = j;
                if (boxes_overlap(boxes[i], bj)) f(i, j);
            }
            list.push_back(j);
        }
    }
}

// Calls f(box, point) for every point that lies in a box (closed).
template <class F>
void for_each_point_in_box(std::span<const tarnolite_geom::Rect> boxes, std::span<const tarnolite_geom::Point> points,
                           F&& f) {
    if (boxes.empty() || points.empty()) return;
    if (boxes.size() * points.size() < 4096) {
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            for (std::uint32_t p = 0; p < points.size(); ++p)
                if (points[p].x >= boxes[i].x0 && points[p].x <= boxes[i].x1 && points[p].y >= boxes[i].y0 &&
                    points[p].y <= boxes[i].y1)
                    f(i, p);
        return;
    }
    std::vector<std::uint32_t> box_order(boxes.size()), point_order(points.size());
    for (std::uint32_t i = 0; i < boxes.size(); ++i) box_order[i] = i;
    for (std::uint32_t i = 0; i < points.size(); ++i) point_order[i] = i;
    std::stable_sort(box_order.begin(), box_order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return boxes[a].y0 < boxes[b].y0; });
    std::stable_sort(point_order.begin(), point_order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return points[a].y < points[b].y; });
    double x0 = boxes[0].x0, x1 = boxes[0].x1;
    for (const auto& b : boxes) {
        x0 = std::min(x0, b.x0);
        x1 = std::max(x1, b.x1);
    }
    XBuckets buckets(x0, x1, static_cast<std::size_t>(std::sqrt(static_cast<double>(boxes.size()))));
    std::size_t next_box = 0;
    for (std::uint32_t p : point_order) {
        const tarnolite_geom::Point q = points[p];
        while (next_box < box_order.size() && boxes[box_order[next_box]].y0 <= q.y) {
            const std::uint32_t i = box_order[next_box++];
            const std::size_t b0 = buckets.bucket(boxes[i].x0), b1 = buckets.bucket(boxes[i].x1);
            for (std::size_t b = b0; b <= b1; ++b) buckets.items(b).push_back(i);
        }
        auto& list = buckets.items(buckets.bucket(q.x));
        for (std::size_t k = 0; k < list.size();) {
            const std::uint32_t i = list[k];
            if (boxes[i].y1 < q.y) {
                list[k] = list.back();
                list.pop_back();
                continue;
            }
            ++k;
            if (q.x >= boxes[i].x0 && q.x <= boxes[i].x1) f(i, p);
        }
    }
}

}  // namespace tarnolite_pathops::detail
