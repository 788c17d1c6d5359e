// Width and pressure profiles along a stroke, the saved width profiles of the
// preferences, the seven width presets, and the two reducers of sample lists
// that compact recorded pressure.
//
// Positions t are fractions (0..1) of the path's length from its start. A
// width point's factors scale half the stroke width on the left and on the
// right of the direction of travel (left being toward (dy, −dx) for a
// direction (dx, dy), y down). Points are expected in non-decreasing order
// of t; consecutive points at one t form a step: the first gives the width
// arriving there, the last the width leaving it. Nothing here bounds,
// sorts or filters what is stored; every operation is a pure function.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnolite_doc::appearance {

struct WidthPoint {
    double t = 0.0;
    double left = 1.0;
    double right = 1.0;
    bool operator==(const WidthPoint&) const = default;
};

// The side factors at one position.
struct SideFactors {
    double left = 1.0;
    double right = 1.0;
    bool operator==(const SideFactors&) const = default;
};

struct WidthPreset;

struct WidthProfile {
    std::vector<WidthPoint> points;

    bool operator==(const WidthProfile&) const = default;

    // (1, 1) without points; held flat before the first and after the last
    // point, linear between (the fraction not clamped); at a step, the factors
    // arriving at it.
    SideFactors at(double t) const;
    // The factors just before and just after t: they differ only where the
    // profile steps at t (a run of points within 1e-9 of each other, found
    // within 1e-7 of t).
    std::pair<SideFactors, SideFactors> around(double t) const;
    // The id of the preset whose points equal these exactly, or none.
    std::optional<std::string_view> preset_id() const;
    // "uniform" for no profile, else the preset's id, else "custom".
    static std::string_view id_of(const std::optional<WidthProfile>& profile);
    // The largest factor of either side over the points, at least 0; 1
    // without points (a profile without points is uniform).
    double max_factor() const;

    // The seven presets in their fixed order.
    static const std::span<const WidthPreset> PRESETS;
};

struct WidthPreset {
    std::string_view id;
    std::string_view label;
    std::span<const WidthPoint> points;

    WidthProfile profile() const { return {{points.begin(), points.end()}}; }
};

struct PressurePoint {
    double t = 0.0;
    double pressure = 0.5;
    bool operator==(const PressurePoint&) const = default;
};

struct PressureProfile {
    std::vector<PressurePoint> points;

    bool operator==(const PressureProfile&) const = default;

    // The pressure at t, always within 0..1: 0.5 without points or where the
    // interpolation is not a finite number.
    double at(double t) const;
    // The same stroke drawn the other way: points reversed, t becoming 1 − t.
    PressureProfile reversed() const;
    // The profile of the first stroke followed by the second, each scaled to
    // its share of the total length; a missing profile counts as constant 0.5.
    // None when neither is given or no point survives.
    static std::optional<PressureProfile> extended(const std::optional<PressureProfile>& first,
                                                   double first_length,
                                                   const std::optional<PressureProfile>& second,
                                                   double second_length);
    // Compacts samples (numbers within 0..1) into at most 512 stored points
    // with four decimals: thinned, made non-decreasing in t, simplified to
    // 0.01 and rounded.
    static std::vector<PressurePoint> from_samples(std::vector<std::pair<double, double>> samples);
};

// A width profile the user saved under a name (the preferences'
// "widthProfiles").
struct SavedProfile {
    std::string name;
    WidthProfile profile;
    bool operator==(const SavedProfile&) const = default;
};

// Which of the samples (t, value), t non-decreasing, to keep so that the kept
// polyline stays within `tolerance` of every sample along the value axis.
// The first and the last are always kept.
std::vector<bool> simplify_1d(std::span<const std::pair<double, double>> samples, double tolerance);

// At most n samples evenly spread over the list, first and last included; the
// list unchanged when it holds n or fewer, or when n is below 2.
std::vector<std::pair<double, double>> thin(std::vector<std::pair<double, double>> samples, std::size_t n);

}  // namespace tarnolite_doc::appearance
