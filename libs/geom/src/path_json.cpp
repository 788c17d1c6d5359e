#include "tarnolite/geom/path_json.hpp"

#include "tarnolite/json/record.hpp"

namespace tarnolite_geom::path {

using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

constexpr std::string_view POINT_EXPECTED = R"(a point as [x, y] or {"x": x, "y": y})";
constexpr std::string_view ANCHOR_KIND_NAMES[] = {"Corner", "Smooth"};
constexpr std::string_view FILL_RULE_NAMES[] = {"NonZero", "EvenOdd"};

using tarnolite_json::field;
using tarnolite_json::FieldSpec;
using tarnolite_json::Omit;
using tarnolite_json::Presence;
using tarnolite_json::RecordSpec;

constexpr FieldSpec ANCHOR_REPR_FIELDS[] = {
    field<&AnchorRepr::p>("p"),
    field<&AnchorRepr::in>("in", Presence::Optional, Omit::WhenEmpty),
    field<&AnchorRepr::out>("out", Presence::Optional, Omit::WhenEmpty),
    field<&AnchorRepr::kind>("kind", Presence::Optional, Omit::WhenDefault),
};
constexpr RecordSpec ANCHOR_REPR{"AnchorRepr", ANCHOR_REPR_FIELDS};

constexpr FieldSpec SUBPATH_FIELDS[] = {
    field<&SubPath::anchors>("anchors"),
    field<&SubPath::closed>("closed", Presence::Optional),
};
constexpr RecordSpec SUBPATH{"SubPath", SUBPATH_FIELDS};

constexpr FieldSpec PATH_FIELDS[] = {
    field<&PathData::subpaths>("subpaths"),
};
constexpr RecordSpec PATH{"PathData", PATH_FIELDS};

}  // namespace

Anchor anchor_from(const AnchorRepr& repr) {
    const Point p{repr.p.x, repr.p.y};
    const auto point_or_p = [&](const std::optional<WirePoint>& h) { return h ? Point{h->x, h->y} : p; };
    return Anchor{p, point_or_p(repr.in), point_or_p(repr.out), repr.kind};
}

AnchorRepr anchor_repr(const Anchor& anchor) {
    // Exact comparison, not the retraction tolerance: a handle any distance
    // away is kept, so that every anchor reads back as it was written.
    const auto handle = [&](Point h) -> std::optional<WirePoint> {
        if (h.x != anchor.p.x || h.y != anchor.p.y) return WirePoint{h.x, h.y};
        return std::nullopt;
    };
    return AnchorRepr{{anchor.p.x, anchor.p.y}, handle(anchor.in), handle(anchor.out), anchor.kind};
}

std::string_view anchor_kind_name(AnchorKind kind) { return ANCHOR_KIND_NAMES[static_cast<std::size_t>(kind)]; }

std::string_view fill_rule_name(FillRule rule) { return FILL_RULE_NAMES[static_cast<std::size_t>(rule)]; }

// ---- writers

void write_point(Writer& w, Point p) {
    w.begin_array();
    w.f64(p.x);
    w.f64(p.y);
    w.end_array();
}

void write_anchor(Writer& w, const Anchor& anchor) {
    tarnolite_json::write_record(w, ANCHOR_REPR, anchor_repr(anchor));
}

void write_subpath(Writer& w, const SubPath& contour) { tarnolite_json::write_record(w, SUBPATH, contour); }

void write_path(Writer& w, const PathData& path) { tarnolite_json::write_record(w, PATH, path); }

void write_path_member(Writer& w, std::string_view key, const PathData& path) {
    w.key(key);
    write_path(w, path);
}

void write_fill_rule(Writer& w, FillRule rule) { w.string(fill_rule_name(rule)); }

void write_fill_rule_member(Writer& w, FillRule rule) {
    w.key("rule");
    write_fill_rule(w, rule);
}

// ---- readers

Result<WirePoint> read_point(ValueRef v) {
    if (v.is_array()) {
        tarnolite_json::SequenceReader elements(v);
        WirePoint p;
        const auto x = elements.next();
        if (!x) return std::unexpected(v.invalid_length(0, POINT_EXPECTED));
        p.x = TARNOLITE_TRY(tarnolite_json::read_f64(*x));
        const auto y = elements.next();
        if (!y) return std::unexpected(v.invalid_length(1, POINT_EXPECTED));
        p.y = TARNOLITE_TRY(tarnolite_json::read_f64(*y));
        TARNOLITE_TRY(elements.finish());
        return p;
    }
    if (v.is_object()) {
        // The object form lets a repeated coordinate overwrite the earlier one.
        constexpr std::string_view keys[] = {"x", "y"};
        double xy[2] = {0.0, 0.0};
        const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(
            v, keys,
            [&](std::size_t i, ValueRef value) -> Result<void> {
                xy[i] = TARNOLITE_TRY(tarnolite_json::read_f64(value));
                return {};
            },
            tarnolite_json::Repeats::LastWins));
        if (!seen.test(0)) return std::unexpected(v.missing_field("x"));
        if (!seen.test(1)) return std::unexpected(v.missing_field("y"));
        return WirePoint{xy[0], xy[1]};
    }
    return std::unexpected(v.invalid_type(POINT_EXPECTED));
}

Result<AnchorKind> read_anchor_kind(ValueRef v) { return tarnolite_json::read_enum<AnchorKind>(v, ANCHOR_KIND_NAMES); }

Result<AnchorRepr> read_anchor_repr(ValueRef v) { return tarnolite_json::read_record<AnchorRepr>(v, ANCHOR_REPR); }

Result<Anchor> read_anchor(ValueRef v) { return anchor_from(TARNOLITE_TRY(read_anchor_repr(v))); }

Result<std::vector<Anchor>> read_anchors(ValueRef v) { return tarnolite_json::read_vec<Anchor>(v, read_anchor); }

Result<SubPath> read_subpath(ValueRef v) { return tarnolite_json::read_record<SubPath>(v, SUBPATH); }

Result<std::vector<SubPath>> read_subpaths(ValueRef v) { return tarnolite_json::read_vec<SubPath>(v, read_subpath); }

Result<PathData> read_path(ValueRef v) { return tarnolite_json::read_record<PathData>(v, PATH); }

Result<FillRule> read_fill_rule(ValueRef v) { return tarnolite_json::read_enum<FillRule>(v, FILL_RULE_NAMES); }

// ---- record hooks

Result<void> read_value(ValueRef v, WirePoint& out) {
    out = TARNOLITE_TRY(read_point(v));
    return {};
}

Result<void> read_value(ValueRef v, AnchorKind& out) {
    out = TARNOLITE_TRY(read_anchor_kind(v));
    return {};
}

Result<void> read_value(ValueRef v, Anchor& out) {
    out = TARNOLITE_TRY(read_anchor(v));
    return {};
}

Result<void> read_value(ValueRef v, SubPath& out) {
    out = TARNOLITE_TRY(read_subpath(v));
    return {};
}

Result<void> read_value(ValueRef v, PathData& out) {
    out = TARNOLITE_TRY(read_path(v));
    return {};
}

Result<void> read_value(ValueRef v, FillRule& out) {
    out = TARNOLITE_TRY(read_fill_rule(v));
    return {};
}

void write_value(Writer& w, const WirePoint& p) { write_point(w, Point{p.x, p.y}); }
void write_value(Writer& w, AnchorKind kind) { w.string(anchor_kind_name(kind)); }
void write_value(Writer& w, const Anchor& anchor) { write_anchor(w, anchor); }
void write_value(Writer& w, const SubPath& contour) { write_subpath(w, contour); }
void write_value(Writer& w, const PathData& path) { write_path(w, path); }
void write_value(Writer& w, FillRule rule) { write_fill_rule(w, rule); }

}  // namespace tarnolite_geom::path
