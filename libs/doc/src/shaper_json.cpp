#include "tarnolite/doc/shaper_json.hpp"

#include "record_json.hpp"
#include "tarnolite/doc/appearance_json.hpp"
#include "tarnolite/json/record.hpp"

namespace tarnolite_doc::shaper {

using namespace json_detail;

namespace {

using tarnolite_json::FieldDef;
using tarnolite_json::Forms;
using tarnolite_json::Presence;
using tarnolite_json::RecordFields;
using tarnolite_json::custom_field;
using tarnolite_json::field;

constexpr RecordFields record(std::string_view name, std::span<const FieldDef> fields) {
    return {name, fields, Forms::ObjectOrArray, tarnolite_json::Surplus::BySource};
}

void write_position(Writer& w, const tarnolite_geom::Point& p) { write_point(w, p); }

constexpr FieldDef SELECTOR_FIELDS[] = {
    field<&FaceSelector::sources>("sources"),
    custom_field<&FaceSelector::anchor, &read_point, &write_position>("anchor"),
};
constexpr RecordFields SELECTOR = record("FaceSelector", SELECTOR_FIELDS);

Result<FaceSelector> read_selector(ValueRef v) { return tarnolite_json::read_record<FaceSelector>(v, SELECTOR); }
void write_selector(Writer& w, const FaceSelector& s) { tarnolite_json::write_record(w, SELECTOR, s); }

Result<std::array<std::vector<std::uint64_t>, 2>> read_sides(ValueRef v) {
    constexpr std::string_view EXPECTED = "an array of length 2";
    if (!v.is_array()) return std::unexpected(v.invalid_type(EXPECTED));
    std::array<std::vector<std::uint64_t>, 2> out;
    tarnolite_json::SequenceReader elements(v);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::optional<ValueRef> e = elements.next();
        if (!e) return std::unexpected(v.invalid_length(i, EXPECTED));
        out[i] = TARNOLITE_TRY(read_u64_list(*e));
    }
    TARNOLITE_TRY(no_surplus(v, elements.consumed(), 2));
    return out;
}
void write_sides(Writer& w, const std::array<std::vector<std::uint64_t>, 2>& sides) {
    w.begin_array();
    for (const auto& side : sides) write_u64_list(w, side);
    w.end_array();
}

// Every key is written, the optional ones as null. In the array form every
// position is required, so the lists differ in what reading requires.
constexpr std::array<FieldDef, 6> face_fields(Presence optional) {
    return {
        custom_field<&FaceEdit::selector, &read_selector, &write_selector>("selector"),
        field<&FaceEdit::erase>("erase"),
        field<&FaceEdit::erase_edges>("erase_edges"),
        field<&FaceEdit::paint_source>("paint_source").presence(optional),
        field<&FaceEdit::merge>("merge").presence(optional),
        field<&FaceEdit::paint>("paint").presence(optional),
    };
}
constexpr std::array<FieldDef, 6> FACE_OBJECT_FIELDS = face_fields(Presence::Optional);
constexpr std::array<FieldDef, 6> FACE_ARRAY_FIELDS = face_fields(Presence::Required);
constexpr RecordFields FACE_OBJECT = record("FaceEdit", FACE_OBJECT_FIELDS);
constexpr RecordFields FACE_ARRAY = record("FaceEdit", FACE_ARRAY_FIELDS);

constexpr std::array<FieldDef, 5> edge_fields(Presence optional) {
    return {
        field<&EdgeEdit::source>("source"),
        custom_field<&EdgeEdit::sides, &read_sides, &write_sides>("sides"),
        custom_field<&EdgeEdit::anchor, &read_point, &write_position>("anchor"),
        field<&EdgeEdit::erase>("erase"),
        field<&EdgeEdit::paint>("paint").presence(optional),
    };
}
constexpr std::array<FieldDef, 5> EDGE_OBJECT_FIELDS = edge_fields(Presence::Optional);
constexpr std::array<FieldDef, 5> EDGE_ARRAY_FIELDS = edge_fields(Presence::Required);
constexpr RecordFields EDGE_OBJECT = record("EdgeEdit", EDGE_OBJECT_FIELDS);
constexpr RecordFields EDGE_ARRAY = record("EdgeEdit", EDGE_ARRAY_FIELDS);

Result<FaceEdit> read_face(ValueRef v) {
    return tarnolite_json::read_record<FaceEdit>(v, v.is_array() ? FACE_ARRAY : FACE_OBJECT);
}
Result<EdgeEdit> read_edge(ValueRef v) {
    return tarnolite_json::read_record<EdgeEdit>(v, v.is_array() ? EDGE_ARRAY : EDGE_OBJECT);
}
Result<std::vector<FaceEdit>> read_faces(ValueRef v) { return tarnolite_json::read_vec<FaceEdit>(v, read_face); }
Result<std::vector<EdgeEdit>> read_edges(ValueRef v) { return tarnolite_json::read_vec<EdgeEdit>(v, read_edge); }
void write_faces(Writer& w, const std::vector<FaceEdit>& faces) {
    w.begin_array();
    for (const FaceEdit& f : faces) tarnolite_json::write_record(w, FACE_OBJECT, f);
    w.end_array();
}
void write_edges(Writer& w, const std::vector<EdgeEdit>& edges) {
    w.begin_array();
    for (const EdgeEdit& e : edges) tarnolite_json::write_record(w, EDGE_OBJECT, e);
    w.end_array();
}

constexpr FieldDef SHAPER_FIELDS[] = {
    custom_field<&ShaperSpec::faces, &read_faces, &write_faces>("faces"),
    custom_field<&ShaperSpec::edges, &read_edges, &write_edges>("edges"),
};
constexpr RecordFields SHAPER = record("ShaperSpec", SHAPER_FIELDS);

}  // namespace

Result<ShaperSpec> read_shaper_spec(ValueRef v) { return tarnolite_json::read_record<ShaperSpec>(v, SHAPER); }

void write_shaper_spec(Writer& w, const ShaperSpec& s) { tarnolite_json::write_record(w, SHAPER, s); }

}  // namespace tarnolite_doc::shaper
