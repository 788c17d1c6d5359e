#include "tarnolite/doc/live_shape_json.hpp"

#include "record_json.hpp"
#include "tarnolite/geom/corner_kind.hpp"
#include "tarnolite/geom/path_json.hpp"

namespace tarnolite_doc::node {

using namespace json_detail;

namespace {

constexpr std::string_view SHAPES[] = {"rectangle", "ellipse", "polygon", "line", "path"};
constexpr std::string_view RECT_KEYS[] = {"w", "h", "radii", "kinds", "xf"};
constexpr RecordShape RECTANGLE{"variant LiveShape::Rectangle", RECT_KEYS, 0b10111, Surplus::FewerElements};
constexpr std::string_view ELLIPSE_KEYS[] = {"w", "h", "pie", "xf"};
constexpr RecordShape ELLIPSE{"variant LiveShape::Ellipse", ELLIPSE_KEYS, 0b1111, Surplus::FewerElements};
constexpr std::string_view POLYGON_KEYS[] = {"radius", "sides", "xf", "radii", "kinds"};
constexpr RecordShape POLYGON{"variant LiveShape::Polygon", POLYGON_KEYS, 0b111, Surplus::FewerElements};
constexpr std::string_view LINE_KEYS[] = {"a", "b"};
constexpr RecordShape LINE{"variant LiveShape::Line", LINE_KEYS, 0b11, Surplus::FewerElements};
constexpr std::string_view PATH_KEYS[] = {"base", "radii", "kinds"};
constexpr RecordShape PATH{"variant LiveShape::Path", PATH_KEYS, 0b1, Surplus::FewerElements};

// The live shape keeps the messages of a value read on its own: surplus
// elements are "fewer elements in array" wherever the shape stands.

// Exactly n numbers; `expected` names the shape in the length error.
template <std::size_t N>
Result<std::array<double, N>> read_fixed(ValueRef v, std::string_view expected) {
    if (!v.is_array()) return std::unexpected(v.invalid_type(expected));
    std::array<double, N> out{};
    tarnolite_json::SequenceReader elements(v);
    for (std::size_t i = 0; i < N; ++i) {
        const std::optional<ValueRef> e = elements.next();
        if (!e) return std::unexpected(v.invalid_length(i, expected));
        out[i] = TARNOLITE_TRY(tarnolite_json::read_f64(*e));
    }
    TARNOLITE_TRY(no_surplus(v, elements.consumed(), N, Surplus::FewerElements));
    return out;
}

Result<std::vector<double>> read_f64_list(ValueRef v) {
    return tarnolite_json::read_vec<double>(v, tarnolite_json::read_f64);
}

void write_f64_list(Writer& w, std::span<const double> list) {
    w.begin_array();
    for (double x : list) w.f64(x);
    w.end_array();
}

bool all_round_span(std::span<const CornerKind> kinds) {
    for (CornerKind k : kinds) {
        if (k != CornerKind::Round) return false;
    }
    return true;
}

}  // namespace

Result<LiveShape> read_live_shape(ValueRef v) {
    using tarnolite_geom::shapes::read_corner_kinds;
    using tarnolite_geom::shapes::read_rect_corner_kinds;
    const auto tagged = TARNOLITE_TRY(tarnolite_json::read_tagged(v, "shape", "LiveShape", SHAPES));
    LiveShape shape;
    switch (tagged.variant) {
        case 0: {
            LiveShape::Rectangle r;
            TARNOLITE_TRY(read_record_fields(tagged.body, RECTANGLE, [&](std::size_t i, ValueRef e) -> Result<void> {
                switch (i) {
                    case 0: r.w = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
                    case 1: r.h = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
                    case 2: r.radii = TARNOLITE_TRY(read_fixed<4>(e, "an array of length 4")); break;
                    case 3: r.kinds = TARNOLITE_TRY(read_rect_corner_kinds(e)); break;
                    default: r.xf = TARNOLITE_TRY(read_affine(e, Surplus::FewerElements)); break;
                }
                return {};
            }));
            shape.value = r;
            break;
        }
        case 1: {
            LiveShape::Ellipse el;
            TARNOLITE_TRY(read_record_fields(tagged.body, ELLIPSE, [&](std::size_t i, ValueRef e) -> Result<void> {
                switch (i) {
                    case 0: el.w = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
                    case 1: el.h = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
                    case 2: el.pie = TARNOLITE_TRY(read_fixed<2>(e, "a tuple of size 2")); break;
                    default: el.xf = TARNOLITE_TRY(read_affine(e, Surplus::FewerElements)); break;
                }
                return {};
            }));
            shape.value = el;
            break;
        }
        case 2: {
            LiveShape::Polygon p;
            TARNOLITE_TRY(read_record_fields(tagged.body, POLYGON, [&](std::size_t i, ValueRef e) -> Result<void> {
                switch (i) {
                    case 0: p.radius = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
                    case 1: p.sides = TARNOLITE_TRY(tarnolite_json::read_u32(e)); break;
                    case 2: p.xf = TARNOLITE_TRY(read_affine(e, Surplus::FewerElements)); break;
                    case 3: p.radii = TARNOLITE_TRY(read_f64_list(e)); break;
                    default: p.kinds = TARNOLITE_TRY(read_corner_kinds(e)); break;
                }
                return {};
            }));
            shape.value = std::move(p);
            break;
        }
        case 3: {
            LiveShape::Line l;
            TARNOLITE_TRY(read_record_fields(tagged.body, LINE, [&](std::size_t i, ValueRef e) -> Result<void> {
                (i == 0 ? l.a : l.b) = TARNOLITE_TRY(read_point(e));
                return {};
            }));
            shape.value = l;
            break;
        }
        default: {
            LiveShape::Path p;
            TARNOLITE_TRY(read_record_fields(tagged.body, PATH, [&](std::size_t i, ValueRef e) -> Result<void> {
                switch (i) {
                    case 0: p.base = TARNOLITE_TRY(tarnolite_geom::path::read_path(e)); break;
                    case 1: p.radii = TARNOLITE_TRY(read_f64_list(e)); break;
                    default: p.kinds = TARNOLITE_TRY(read_corner_kinds(e)); break;
                }
                return {};
            }));
            shape.value = std::move(p);
            break;
        }
    }
    return shape;
}

void write_live_shape(Writer& w, const LiveShape& shape) {
    using tarnolite_geom::shapes::write_corner_kinds;
    w.begin_object();
    w.key("shape");
    w.string(SHAPES[shape.value.index()]);
    auto radii_and_kinds = [&w](const std::vector<double>& radii, const std::vector<CornerKind>& kinds) {
        if (!radii.empty()) {
            w.key("radii");
            write_f64_list(w, radii);
        }
        if (!all_round_span(kinds)) {
            w.key("kinds");
            write_corner_kinds(w, kinds);
        }
    };
    if (const auto* r = std::get_if<LiveShape::Rectangle>(&shape.value)) {
        w.key("w");
        w.f64(r->w);
        w.key("h");
        w.f64(r->h);
        w.key("radii");
        write_f64_list(w, r->radii);
        if (!all_round_span(r->kinds)) {
            w.key("kinds");
            write_corner_kinds(w, r->kinds);
        }
        w.key("xf");
        write_affine(w, r->xf);
    } else if (const auto* el = std::get_if<LiveShape::Ellipse>(&shape.value)) {
        w.key("w");
        w.f64(el->w);
        w.key("h");
        w.f64(el->h);
        w.key("pie");
        write_f64_list(w, el->pie);
        w.key("xf");
        write_affine(w, el->xf);
    } else if (const auto* p = std::get_if<LiveShape::Polygon>(&shape.value)) {
        w.key("radius");
        w.f64(p->radius);
        w.key("sides");
        w.u64(p->sides);
        w.key("xf");
        write_affine(w, p->xf);
        radii_and_kinds(p->radii, p->kinds);
    } else if (const auto* l = std::get_if<LiveShape::Line>(&shape.value)) {
        w.key("a");
        write_point(w, l->a);
        w.key("b");
        write_point(w, l->b);
    } else if (const auto* pa = std::get_if<LiveShape::Path>(&shape.value)) {
        w.key("base");
        tarnolite_geom::path::write_path(w, pa->base);
        radii_and_kinds(pa->radii, pa->kinds);
    }
    w.end_object();
}

}  // namespace tarnolite_doc::node
