// Small paths built from bytes go through every operation: the booleans,
// union, the ten pathfinder operations, the planar map, offsets, stroke
// outlines and simplification. No input may crash or hang them; results are
// finite and closed where they must be. Integer-grid polygons (overlaps,
// shared edges, T-junctions) must never stop the sweep; curves, NaN and huge
// values may only stop it with its own error, which the command guard catches.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/pathops/boolean.hpp"
#include "tarnolite/pathops/edit.hpp"
#include "tarnolite/pathops/normalize.hpp"
#include "tarnolite/pathops/offset.hpp"
#include "tarnolite/pathops/pathfinder.hpp"
#include "tarnolite/pathops/planar_map.hpp"
#include "tarnolite/pathops/sweep.hpp"

namespace {

using tarnolite_geom::Point;
using tarnolite_geom::path::Anchor;
using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;
using tarnolite_pathops::pathfinder::Shape;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    bool done() const { return m_pos >= m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// A coordinate: mostly a small integer (grid), sometimes a fraction, NaN, a
// huge or a tiny value.
double coordinate(Bytes& b, bool grid, bool& plain) {
    const std::uint8_t v = b.next();
    if (grid) return static_cast<double>(v % 16);
    switch (v % 32) {
        case 0: plain = false; return std::numeric_limits<double>::quiet_NaN();
        case 1: plain = false; return 1e300 * ((v & 32) ? -1 : 1);
        case 2: plain = false; return std::numeric_limits<double>::infinity();
        case 3: return 1e-9 * (v >> 5);
        default: return static_cast<double>(v % 16) + (v >> 4) * 0.0625 * ((v & 1) ? 1 : 0);
    }
}

PathData make_path(Bytes& b, bool grid, bool& plain) {
    PathData p;
    const int subpaths = 1 + b.next() % 3;
    for (int s = 0; s < subpaths && !b.done(); ++s) {
        SubPath sp;
        const std::uint8_t header = b.next();
        sp.closed = grid || (header & 1);
        const int anchors = header % 9;
        for (int a = 0; a < anchors; ++a) {
            const Point pt{coordinate(b, grid, plain), coordinate(b, grid, plain)};
            Anchor an = Anchor::at(pt);
            if (!grid && (b.next() & 3) == 0) {
                an.in = {coordinate(b, false, plain), coordinate(b, false, plain)};
                an.out = {coordinate(b, false, plain), coordinate(b, false, plain)};
            }
            sp.anchors.push_back(an);
        }
        p.subpaths.push_back(std::move(sp));
    }
    return p;
}

void check_finite(const PathData& p, bool closed) {
    for (const SubPath& sp : p.subpaths) {
        if (closed) TARNOLITE_CHECK(sp.closed);
        for (const Anchor& a : sp.anchors) TARNOLITE_CHECK(a.p.is_finite() && a.in.is_finite() && a.out.is_finite());
    }
}

void run(Bytes& b, bool grid) {
    bool plain = true;
    using namespace tarnolite_pathops;
    const FillRule rules[] = {FillRule::NonZero, FillRule::EvenOdd};
    std::vector<Shape> shapes;
    const int count = 1 + b.next() % 3;
    for (int i = 0; i < count; ++i) {
        const FillRule rule = rules[b.next() & 1];
        shapes.push_back({make_path(b, grid, plain), static_cast<std::uint64_t>(i % 2), rule});
    }
    for (int op = 0; op < 4; ++op) {
        const auto r = boolean::try_boolean(shapes[0].path, shapes[0].fill_rule, shapes.back().path, shapes.back().fill_rule,
                                            static_cast<boolean::BoolOp>(op), 0.01);
        if (r) check_finite(*r, true);
    }
    std::vector<boolean::UnionItem> items;
    for (const Shape& s : shapes) items.push_back({&s.path, s.fill_rule});
    check_finite(boolean::unite_all(items), true);
    for (int op = 0; op < 10; ++op) {
        const auto out = pathfinder::pathfinder(static_cast<pathfinder::PathfinderOp>(op), shapes);
        for (const Shape& s : out) check_finite(s.path, op != static_cast<int>(pathfinder::PathfinderOp::Outline));
    }
    if (const auto map = planar::build(shapes)) {
        for (const auto& f : map->faces) check_finite(f.path, true);
        for (const auto& e : map->edges) check_finite(e.path, false);
    }
    const double distance = static_cast<double>(static_cast<std::int8_t>(b.next())) / 16.0;
    check_finite(offset::offset_path(shapes[0].path, distance, b.next() % 3, 1.0 + b.next() % 8), true);
    check_finite(offset::outline_stroke(shapes[0].path, 0.5 + b.next() % 4, b.next() % 3, b.next() % 3, 4.0), true);
    const edit::SimplifySettings settings{0.1 + (b.next() % 8) * 0.25, static_cast<double>(b.next() % 181), (b.next() & 1) != 0};
    (void)edit::simplify_with(shapes[0].path, settings);
    (void)boolean::area(shapes[0].path, shapes[0].fill_rule);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes b(data, size);
    const bool grid = (b.next() & 1) != 0;
    try {
        run(b, grid);
    } catch (const tarnolite_pathops::sweep::SweepError&) {
        // Grid polygons must always be swept; anything else may stop the
        // sweep with its own error, which reaches the command's guard.
        if (grid) throw;
    }
    return 0;
}
