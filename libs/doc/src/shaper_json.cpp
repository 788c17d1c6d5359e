#include "tarnolite/doc/shaper_json.hpp"

#include "record_json.hpp"
#include "tarnolite/doc/appearance_json.hpp"

namespace tarnolite_doc::shaper {

using namespace json_detail;

namespace {

constexpr std::string_view SPEC_KEYS[] = {"faces", "edges"};
constexpr RecordShape SPEC{"ShaperSpec", SPEC_KEYS, 0b11};
constexpr std::string_view FACE_KEYS[] = {"selector", "erase", "erase_edges", "paint_source", "merge", "paint"};
// In the array form every position is required, the optional ones as null.
constexpr RecordShape FACE_OBJECT{"FaceEdit", FACE_KEYS, 0b000111};
constexpr RecordShape FACE_ARRAY{"FaceEdit", FACE_KEYS, 0b111111};
constexpr std::string_view SELECTOR_KEYS[] = {"sources", "anchor"};
constexpr RecordShape SELECTOR{"FaceSelector", SELECTOR_KEYS, 0b11};
constexpr std::string_view EDGE_KEYS[] = {"source", "sides", "anchor", "erase", "paint"};
constexpr RecordShape EDGE_OBJECT{"EdgeEdit", EDGE_KEYS, 0b01111};
constexpr RecordShape EDGE_ARRAY{"EdgeEdit", EDGE_KEYS, 0b11111};

Result<FaceSelector> read_selector(ValueRef v) {
    FaceSelector s;
    TARNOLITE_TRY(read_record_fields(v, SELECTOR, [&](std::size_t i, ValueRef e) -> Result<void> {
        if (i == 0) {
            s.sources = TARNOLITE_TRY(read_u64_list(e));
        } else {
            s.anchor = TARNOLITE_TRY(read_point(e));
        }
        return {};
    }));
    return s;
}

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

Result<FaceEdit> read_face(ValueRef v) {
    FaceEdit f;
    TARNOLITE_TRY(read_record_fields(v, v.is_array() ? FACE_ARRAY : FACE_OBJECT, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: f.selector = TARNOLITE_TRY(read_selector(e)); break;
            case 1: f.erase = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
            case 2: f.erase_edges = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
            case 3: f.paint_source = TARNOLITE_TRY(read_opt_u64(e)); break;
            case 4: f.merge = TARNOLITE_TRY(read_opt_u64(e)); break;
            default: f.paint = TARNOLITE_TRY(appearance::read_optional_appearance(e)); break;
        }
        return {};
    }));
    return f;
}

Result<EdgeEdit> read_edge(ValueRef v) {
    EdgeEdit d;
    TARNOLITE_TRY(read_record_fields(v, v.is_array() ? EDGE_ARRAY : EDGE_OBJECT, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: d.source = TARNOLITE_TRY(tarnolite_json::read_u64(e)); break;
            case 1: d.sides = TARNOLITE_TRY(read_sides(e)); break;
            case 2: d.anchor = TARNOLITE_TRY(read_point(e)); break;
            case 3: d.erase = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
            default: d.paint = TARNOLITE_TRY(appearance::read_optional_appearance(e)); break;
        }
        return {};
    }));
    return d;
}

void write_opt_u64(Writer& w, const std::optional<std::uint64_t>& v) {
    if (v) {
        w.u64(*v);
    } else {
        w.null();
    }
}

}  // namespace

Result<ShaperSpec> read_shaper_spec(ValueRef v) {
    ShaperSpec s;
    TARNOLITE_TRY(read_record_fields(v, SPEC, [&](std::size_t i, ValueRef e) -> Result<void> {
        if (i == 0) {
            s.faces = TARNOLITE_TRY(tarnolite_json::read_vec<FaceEdit>(e, read_face));
        } else {
            s.edges = TARNOLITE_TRY(tarnolite_json::read_vec<EdgeEdit>(e, read_edge));
        }
        return {};
    }));
    return s;
}

void write_shaper_spec(Writer& w, const ShaperSpec& s) {
    w.begin_object();
    w.key("faces");
    w.begin_array();
    for (const auto& f : s.faces) {
        w.begin_object();
        w.key("selector");
        w.begin_object();
        w.key("sources");
        write_u64_list(w, f.selector.sources);
        w.key("anchor");
        write_point(w, f.selector.anchor);
        w.end_object();
        w.key("erase");
        w.boolean(f.erase);
        w.key("erase_edges");
        w.boolean(f.erase_edges);
        w.key("paint_source");
        write_opt_u64(w, f.paint_source);
        w.key("merge");
        write_opt_u64(w, f.merge);
        w.key("paint");
        appearance::write_optional_appearance(w, f.paint);
        w.end_object();
    }
    w.end_array();
    w.key("edges");
    w.begin_array();
    for (const auto& d : s.edges) {
        w.begin_object();
        w.key("source");
        w.u64(d.source);
        w.key("sides");
        w.begin_array();
        for (const auto& side : d.sides) write_u64_list(w, side);
        w.end_array();
        w.key("anchor");
        write_point(w, d.anchor);
        w.key("erase");
        w.boolean(d.erase);
        w.key("paint");
        appearance::write_optional_appearance(w, d.paint);
        w.end_object();
    }
    w.end_array();
    w.end_object();
}

}  // namespace tarnolite_doc::shaper
