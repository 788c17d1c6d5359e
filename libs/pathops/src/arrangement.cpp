#include "tarnolite/pathops/arrangement.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace tarnolite_pathops::boolean {

namespace {

std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

Multi Multi::unit(std::uint32_t k, int s) {
    Multi m;
    m.m_entries.push_back({k, s});
    return m;
}

std::int32_t Multi::operator[](std::size_t i) const {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), i,
                                     [](const auto& e, std::size_t k) { return e.first < k; });
    return it != m_entries.end() && it->first == i ? it->second : 0;
}

Multi operator+(const Multi& a, const Multi& b) {
    if (b.m_entries.empty()) return a;
    if (a.m_entries.empty()) return b;
    Multi out;
    out.m_entries.reserve(a.m_entries.size() + b.m_entries.size());
    auto x = a.m_entries.begin(), y = b.m_entries.begin();
    while (x != a.m_entries.end() || y != b.m_entries.end()) {
        if (y == b.m_entries.end() || (x != a.m_entries.end() && x->first < y->first)) {
            out.m_entries.push_back(*x++);
        } else if (x == a.m_entries.end() || y->first < x->first) {
            out.m_entries.push_back(*y++);
        } else {
            const std::int32_t v = wrapping_add(x->second, y->second);
            if (v != 0) out.m_entries.push_back({x->first, v});
            ++x;
            ++y;
        }
    }
    return out;
}

bool Coverage::operator[](std::size_t i) const { return std::binary_search(m_set.begin(), m_set.end(), i); }

double sweep_tolerance(double m) { return std::max(m * 2.220446049250313e-16 * 64.0, 1e-6); }

std::optional<double> largest_coordinate(std::span<const PathEl> elements) {
    using namespace tarnolite_geom;
    double m = 0.0;
    bool finite = true;
    auto see = [&](Point p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) finite = false;
        m = std::max({m, std::fabs(p.x), std::fabs(p.y)});
    };
    for (const PathEl& el : elements) {
        if (const auto* mv = std::get_if<MoveTo>(&el)) see(mv->p);
        else if (const auto* l = std::get_if<LineTo>(&el)) see(l->p);
        else if (const auto* q = std::get_if<QuadTo>(&el)) {
            see(q->c);
            see(q->p);
        } else if (const auto* c = std::get_if<CurveTo>(&el)) {
            see(c->c1);
            see(c->c2);
            see(c->p);
        }
        if (!finite) return std::nullopt;
    }
    return m;
}

std::expected<Arrangement, ArrangementFailure> Arrangement::create(std::vector<ArrangementInput> inputs) {
    double m = 0.0;
    for (const ArrangementInput& in : inputs) {
        const auto lm = largest_coordinate(in.path);
        if (!lm) return std::unexpected(ArrangementFailure{FailureKind::NonFinite});
        m = std::max(m, *lm);
    }
    const double eps = sweep_tolerance(m);
    std::vector<BezPath> paths;
    paths.reserve(inputs.size());
    Arrangement a;
    for (ArrangementInput& in : inputs) {
        paths.push_back(std::move(in.path));
        a.fill_rules.push_back(in.fill_rule);
    }
    snap_horizontals(paths, eps);
    sweep::Input input;
    for (std::uint32_t i = 0; i < paths.size(); ++i)
        if (!input.add_closed(paths[i], i)) return std::unexpected(ArrangementFailure{FailureKind::Refused});
    try {
        a.topology = sweep::Topology<Multi>::build(sweep::Graph::build(input, eps), [](std::uint32_t tag, bool reversed) {
            return Multi::unit(tag, reversed ? -1 : 1);
        });
    } catch (const sweep::SweepError&) {
        return std::unexpected(ArrangementFailure{FailureKind::Aborted});
    }
    a.tidy = Tidy::keeping(paths);
    // Coverages, interned in order of first appearance.
    std::map<std::vector<std::uint32_t>, std::uint32_t> ids;
    a.m_coverages.push_back({});
    ids.emplace(std::vector<std::uint32_t>{}, 0);
    auto intern = [&](const Multi& w) {
        std::vector<std::uint32_t> set;
        for (const auto& [i, v] : w.entries())
            if (i < a.fill_rules.size() && covers(a.fill_rules[i], v)) set.push_back(i);
        const auto [it, fresh] = ids.try_emplace(std::move(set), static_cast<std::uint32_t>(a.m_coverages.size()));
        if (fresh) a.m_coverages.push_back(it->first);
        return it->second;
    };
    const std::size_t ns = a.topology.graph.segments.size();
    a.m_left.resize(ns);
    a.m_right.resize(ns);
    for (std::uint32_t s = 0; s < ns; ++s) {
        a.m_left[s] = intern(a.topology.left[s]);
        a.m_right[s] = intern(a.topology.right[s]);
    }
    return a;
}

sweep::ContourList Arrangement::contours(const CoveragePredicate& predicate) const {
    std::vector<std::int8_t> memo(m_coverages.size(), -1);
    auto inside = [&](std::uint32_t id) {
        if (memo[id] < 0) memo[id] = predicate(coverage(id)) ? 1 : 0;
        return static_cast<std::uint8_t>(memo[id]);
    };
    const std::size_t ns = topology.graph.segments.size();
    std::vector<std::uint8_t> left(ns), right(ns);
    for (std::uint32_t s = 0; s < ns; ++s) {
        left[s] = inside(m_left[s]);
        right[s] = inside(m_right[s]);
    }
    return topology.graph.contours(left, right);
}

sweep::ContourList Arrangement::contours_where(std::span<const std::uint8_t> inside_by_coverage) const {
    const std::size_t ns = topology.graph.segments.size();
    std::vector<std::uint8_t> left(ns), right(ns);
    for (std::uint32_t s = 0; s < ns; ++s) {
        left[s] = inside_by_coverage[m_left[s]];
        right[s] = inside_by_coverage[m_right[s]];
    }
    return topology.graph.contours(left, right);
}

std::vector<tarnolite_geom::Point> Arrangement::junctions() const {
    std::vector<std::uint8_t> live(topology.deleted.size());
    for (std::size_t s = 0; s < live.size(); ++s) live[s] = !topology.deleted[s];
    return topology.graph.junctions(live);
}

}  // namespace tarnolite_pathops::boolean
