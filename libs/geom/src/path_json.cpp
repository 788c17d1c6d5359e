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
using tarnolite_json::FieldDef;
using tarnolite_json::Omit;
using tarnolite_json::Presence;
using tarnolite_json::RecordFields;

constexpr FieldDef ANCHOR_REPR_FIELDS[] = {
    field<&AnchorRepr::p>("p"),
    field<&AnchorRepr::in>("in", Presence::Optional, Omit::WhenEmpty),
    field<&AnchorRepr::out>("out", Presence::Optional, Omit::WhenEmpty),
    field<&AnchorRepr::kind>("kind", Presence::Optional, Omit::WhenDefault),
};
constexpr RecordFields ANCHOR_REPR{"AnchorRepr", ANCHOR_REPR_FIELDS};

constexpr FieldDef SUBPATH_FIELDS[] = {
    field<&SubPath::anchors>("anchors"),
    field<&SubPath::closed>("closed", Presence::Optional),
};
constexpr RecordFields SUBPATH{"SubPath", SUBPATH_FIELDS};

constexpr FieldDef PATH_FIELDS[] = {
    field<&PathData::subpaths>("subpaths"),
};
constexpr RecordFields PATH{"PathData", PATH_FIELDS};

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

// The three writers below spell out what the field lists above write (the
// same keys, order and omissions), without building an AnchorRepr per anchor:
// paths are the bulk of a document's text.
void write_anchor(Writer& w, const Anchor& anchor) {
    w.begin_object();
    w.key("p");
    write_point(w, anchor.p);
    // Exact comparison, as anchor_repr makes it.
    if (anchor.in.x != anchor.p.x || anchor.in.y != anchor.p.y) {
        w.key("in");
        write_point(w, anchor.in);
    }
    if (anchor.out.x != anchor.p.x || anchor.out.y != anchor.p.y) {
        w.key("out");
        write_point(w, anchor.out);
    }
    if (anchor.kind != AnchorRepr{}.kind) {
        w.key("kind");
        w.string(anchor_kind_name(anchor.kind));
    }
    w.end_object();
}

void write_subpath(Writer& w, const SubPath& contour) {
    w.begin_object();
    w.key("anchors");
    w.begin_array();
    for (const Anchor& a : contour.anchors) write_anchor(w, a);
    w.end_array();
    w.key("closed");
    w.boolean(contour.closed);
    w.end_object();
}

void write_path(Writer& w, const PathData& path) {
    w.begin_object();
    w.key("subpaths");
    w.begin_array();
    for (const SubPath& c : path.subpaths) write_subpath(w, c);
    w.end_array();
    w.end_object();
}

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

Result<Anchor> read_anchor(ValueRef v) {
    // The object form, by far the common one, read as the field list reads
    // it (same keys, duplicates refused, `p` required) without the indirect
    // calls; the array form and wrong types go through the field list.
    if (!v.is_object()) return anchor_from(TARNOLITE_TRY(read_anchor_repr(v)));
    constexpr std::string_view keys[] = {"p", "in", "out", "kind"};
    AnchorRepr repr;
    const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(v, keys, [&](std::size_t i, ValueRef value) {
        switch (i) {
            case 0: return read_value(value, repr.p);
            case 1: return tarnolite_json::read_value(value, repr.in);
            case 2: return tarnolite_json::read_value(value, repr.out);
            default: return read_value(value, repr.kind);
        }
    }));
    if (!seen.test(0)) return std::unexpected(v.missing_field("p"));
    return anchor_from(repr);
}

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
