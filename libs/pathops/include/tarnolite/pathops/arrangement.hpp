// The boolean arrangement: N filled paths, each with its own fill rule, laid
// into one sweep whose output segments carry the winding numbers of every
// input on both sides (`Multi`). Any region describable by which inputs cover
// it is then extracted as contours by a predicate over the coverage flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/pathops/contour.hpp"
#include "tarnolite/pathops/sweep.hpp"
#include "tarnolite/pathops/tidy.hpp"

namespace tarnolite_pathops::boolean {

using tarnolite_geom::path::FillRule;

// The winding numbers of a place with respect to every input: entry i is
// input i's winding number, entries past the end are 0. Held sparsely (only
// the inputs that wind around the place), so every value has one form.
class Multi {
public:
    Multi() = default;
    // The unit change of input k with sign s (+1 or −1).
    static Multi unit(std::uint32_t k, int s);

    std::int32_t operator[](std::size_t i) const;
    // One more than the highest input with a non-zero entry.
    std::size_t size() const { return m_entries.empty() ? 0 : m_entries.back().first + 1; }
    // The non-zero entries, ascending by input.
    const std::vector<std::pair<std::uint32_t, std::int32_t>>& entries() const { return m_entries; }

    friend Multi operator+(const Multi& a, const Multi& b);
    bool operator==(const Multi&) const = default;

private:
    std::vector<std::pair<std::uint32_t, std::int32_t>> m_entries;
};

// The coverage flags of one side: flag i is set when input i covers it. A
// predicate always sees exactly as many flags as there are inputs.
class Coverage {
public:
    Coverage(std::span<const std::uint32_t> set, std::size_t size) : m_set(set), m_size(size) {}
    bool operator[](std::size_t i) const;
    std::size_t size() const { return m_size; }
    // The inputs whose flag is set, ascending.
    std::span<const std::uint32_t> set() const { return m_set; }

private:
    std::span<const std::uint32_t> m_set;
    std::size_t m_size;
};

using CoveragePredicate = std::function<bool(const Coverage&)>;

enum class FailureKind : std::uint8_t { NonFinite = 0, Refused = 1, Aborted = 2 };

struct ArrangementFailure {
    FailureKind kind = FailureKind::Aborted;
    bool operator==(const ArrangementFailure&) const = default;
};

struct ArrangementInput {
    BezPath path;
    FillRule fill_rule = FillRule::NonZero;
};

class Arrangement {
public:
    // Builds the arrangement of the inputs (taken over, snapped in place);
    // the only failures are non-finite coordinates, a subpath left open, and
    // a sweep that stopped on an internal error (contained here).
    static std::expected<Arrangement, ArrangementFailure> create(std::vector<ArrangementInput> inputs);

    // The contours of the region where the predicate holds. The predicate is
    // asked once per distinct coverage, so a query costs the number of
    // output segments plus the predicate calls.
    sweep::ContourList contours(const CoveragePredicate& predicate) const;
    // The same, with the answer given per coverage (an index into
    // `coverages()`) instead of by a predicate.
    sweep::ContourList contours_where(std::span<const std::uint8_t> inside_by_coverage) const;
    // Points where three or more ends of output segments that are not
    // deleted meet, ascending by x, then y.
    std::vector<tarnolite_geom::Point> junctions() const;

    std::size_t input_count() const { return fill_rules.size(); }
    // The distinct coverages met on the sides of output segments, in order
    // of first appearance (segment order, left side first), each as its set
    // inputs ascending; entry 0 is always the empty coverage.
    const std::vector<std::vector<std::uint32_t>>& coverages() const { return m_coverages; }
    // Per output segment, the index into `coverages()` of each side.
    std::uint32_t left_coverage(std::uint32_t s) const { return m_left[s]; }
    std::uint32_t right_coverage(std::uint32_t s) const { return m_right[s]; }
    Coverage coverage(std::uint32_t id) const { return {m_coverages[id], fill_rules.size()}; }

    sweep::Topology<Multi> topology;
    std::vector<FillRule> fill_rules;
    Tidy tidy;

private:
    std::vector<std::vector<std::uint32_t>> m_coverages;
    std::vector<std::uint32_t> m_left, m_right;
};

// The coverage flags' rule: odd under EvenOdd (negative odd numbers too),
// not 0 under NonZero.
inline bool covers(FillRule rule, std::int32_t winding) {
    return rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
}

// The sweep tolerance of paths whose largest absolute coordinate is m:
// max(m·2⁻⁴⁶, 1e-6).
double sweep_tolerance(double m);
// The largest absolute coordinate of the elements' points (control points
// included); none when one is not finite.
std::optional<double> largest_coordinate(std::span<const PathEl> elements);

}  // namespace tarnolite_pathops::boolean
