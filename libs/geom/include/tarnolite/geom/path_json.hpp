// The JSON form of paths: points, anchors, contours, whole paths and the fill
// rule, written to compact text, pretty text or an in-memory value through one
// tarnolite_json::Writer, and read from JSON text or an in-memory value
// through a tarnolite_json::ValueRef.
//
// Written forms (keys in this order in text; sorted in an in-memory value):
//   path      {"subpaths": [contour, ...]}
//   contour   {"anchors": [anchor, ...], "closed": false}   "closed" always written
//   anchor    {"p": [x, y], "in": [x, y], "out": [x, y], "kind": "Smooth"}
//             "in"/"out" only when the handle differs from "p" (exact
//             comparison, NaN always differs, -0 equals +0), "kind" only for
//             a smooth anchor
//   point     [x, y]
//   fill rule "NonZero" or "EvenOdd"
//
// Reading accepts more: a point as [x, y] or {"x": x, "y": y} (a repeated "x"
// or "y" takes its last value); a record as an array of its fields in order
// (anchor [p, in, out, kind], contour [anchors, closed], path [subpaths]) with
// trailing defaulted fields left out; "in"/"out" null as a retracted handle;
// a kind or fill rule as its name or {"Name": null}. Unknown keys are
// skipped; a known key repeated in text is refused. Errors are the JSON
// layer's generic ones with these expectations: "a point as [x, y] or {"x":
// x, "y": y}", "struct AnchorRepr" (with 4 elements), "struct SubPath" (with
// 2 elements), "struct PathData" (with 1 element). Coordinates are finite: a
// NaN or infinity is written as null, which no reader accepts back.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_geom::path {

// One point on the wire.
struct WirePoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const WirePoint&) const = default;
};

// One anchor on the wire: absent handles are retracted.
struct AnchorRepr {
    WirePoint p;
    std::optional<WirePoint> in;
    std::optional<WirePoint> out;
    AnchorKind kind = AnchorKind::Corner;
    bool operator==(const AnchorRepr&) const = default;
};

// `Anchor::from`: absent handles become `p`; the kind is copied as read.
Anchor anchor_from(const AnchorRepr& repr);
// The wire record of an anchor: each handle present only when it differs from `p`.
AnchorRepr anchor_repr(const Anchor& anchor);

std::string_view anchor_kind_name(AnchorKind kind);
std::string_view fill_rule_name(FillRule rule);

// ---- writers (every sink of the writer)
void write_point(tarnolite_json::Writer& w, Point p);
void write_anchor(tarnolite_json::Writer& w, const Anchor& anchor);
void write_subpath(tarnolite_json::Writer& w, const SubPath& contour);
// `PathData::serialize`.
void write_path(tarnolite_json::Writer& w, const PathData& path);
// The path as a member of the enclosing object.
void write_path_member(tarnolite_json::Writer& w, std::string_view key, const PathData& path);
void write_fill_rule(tarnolite_json::Writer& w, FillRule rule);
// The member "rule" with the fill rule's name.
void write_fill_rule_member(tarnolite_json::Writer& w, FillRule rule);

// ---- readers
[[nodiscard]] tarnolite_json::Result<WirePoint> read_point(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<AnchorKind> read_anchor_kind(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<AnchorRepr> read_anchor_repr(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<Anchor> read_anchor(tarnolite_json::ValueRef v);
// The value of "anchors": an array only.
[[nodiscard]] tarnolite_json::Result<std::vector<Anchor>> read_anchors(tarnolite_json::ValueRef v);
// `SubPath::deserialize`.
[[nodiscard]] tarnolite_json::Result<SubPath> read_subpath(tarnolite_json::ValueRef v);
// The contour list reader: the value of "subpaths".
[[nodiscard]] tarnolite_json::Result<std::vector<SubPath>> read_subpaths(tarnolite_json::ValueRef v);
// `PathData::deserialize`.
[[nodiscard]] tarnolite_json::Result<PathData> read_path(tarnolite_json::ValueRef v);
// `FillRule::deserialize`.
[[nodiscard]] tarnolite_json::Result<FillRule> read_fill_rule(tarnolite_json::ValueRef v);

// Hooks for records declared with tarnolite/json/record.hpp.
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, WirePoint& out);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, AnchorKind& out);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, Anchor& out);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, SubPath& out);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, PathData& out);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, FillRule& out);
void write_value(tarnolite_json::Writer& w, const WirePoint& p);
void write_value(tarnolite_json::Writer& w, AnchorKind kind);
void write_value(tarnolite_json::Writer& w, const Anchor& anchor);
void write_value(tarnolite_json::Writer& w, const SubPath& contour);
void write_value(tarnolite_json::Writer& w, const PathData& path);
void write_value(tarnolite_json::Writer& w, FillRule rule);

}  // namespace tarnolite_geom::path
