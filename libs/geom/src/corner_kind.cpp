#include "tarnolite/geom/corner_kind.hpp"

#include "tarnolite/base/try.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_geom::shapes {

tarnolite_json::Result<CornerKind> read_corner_kind(tarnolite_json::ValueRef v) {
    return tarnolite_json::read_enum<CornerKind>(v, CORNER_KIND_NAMES);
}

tarnolite_json::Result<std::array<CornerKind, 4>> read_rect_corner_kinds(tarnolite_json::ValueRef v) {
    TARNOLITE_TRY(tarnolite_json::expect_length(v, 4));
    std::array<CornerKind, 4> out{};
    std::size_t i = 0;
    for (const tarnolite_json::ValueRef e : v.elements()) out[i++] = TARNOLITE_TRY(read_corner_kind(e));
    return out;
}

tarnolite_json::Result<std::vector<CornerKind>> read_corner_kinds(tarnolite_json::ValueRef v) {
    return tarnolite_json::read_vec<CornerKind>(v, read_corner_kind);
}

void write_corner_kind(tarnolite_json::Writer& w, CornerKind kind) { w.string(corner_kind_name(kind)); }

void write_corner_kinds(tarnolite_json::Writer& w, std::span<const CornerKind> kinds) {
    w.begin_array();
    for (const CornerKind k : kinds) write_corner_kind(w, k);
    w.end_array();
}

tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, CornerKind& out) {
    out = TARNOLITE_TRY(read_corner_kind(v));
    return {};
}

tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, std::array<CornerKind, 4>& out) {
    out = TARNOLITE_TRY(read_rect_corner_kinds(v));
    return {};
}

void write_value(tarnolite_json::Writer& w, CornerKind kind) { write_corner_kind(w, kind); }

void write_value(tarnolite_json::Writer& w, const std::array<CornerKind, 4>& kinds) {
    write_corner_kinds(w, kinds);
}

}  // namespace tarnolite_geom::shapes
