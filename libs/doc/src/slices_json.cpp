#include "tarnolite/doc/slices_json.hpp"

#include "record_json.hpp"

namespace tarnolite_doc::slices {

using namespace json_detail;

namespace {

constexpr std::string_view OPTION_KEYS[] = {"kind", "name", "url",        "target", "message",
                                            "alt",  "text", "background", "hAlign", "vAlign"};
enum OptionKey : std::size_t { KIND, NAME, URL, TARGET, MESSAGE, ALT, TEXT, BACKGROUND, H_ALIGN, V_ALIGN };
constexpr RecordShape OPTIONS{"SliceOptions", OPTION_KEYS, 0};
constexpr std::string_view SLICE_KINDS[] = {"image", "noImage", "htmlText"};
constexpr std::string_view CELL_ALIGNS[] = {"default", "left", "center", "right"};
constexpr std::string_view CELL_VALIGNS[] = {"default", "top", "middle", "baseline", "bottom"};

constexpr std::string_view SLICE_KEYS[] = {"id", "rect", "options"};
constexpr RecordShape SLICE{"Slice", SLICE_KEYS, 0b11};

}  // namespace

Result<SliceOptions> read_slice_options(ValueRef v) {
    SliceOptions o;
    TARNOLITE_TRY(read_record_fields(v, OPTIONS, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case KIND: o.kind = TARNOLITE_TRY(read_unit_enum<SliceKind>(e, SLICE_KINDS)); break;
            case NAME: o.name = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case URL: o.url = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case TARGET: o.target = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case MESSAGE: o.message = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case ALT: o.alt = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case TEXT: o.text = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case BACKGROUND: o.background = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case H_ALIGN: o.h_align = TARNOLITE_TRY(read_unit_enum<CellAlign>(e, CELL_ALIGNS)); break;
            default: o.v_align = TARNOLITE_TRY(read_unit_enum<CellVAlign>(e, CELL_VALIGNS)); break;
        }
        return {};
    }));
    return o;
}

void write_slice_options(Writer& w, const SliceOptions& o) {
    auto text = [&w](OptionKey k, const std::string& s) {
        if (s.empty()) return;
        w.key(OPTION_KEYS[k]);
        w.string(s);
    };
    w.begin_object();
    if (o.kind != SliceKind::Image) {
        w.key(OPTION_KEYS[KIND]);
        write_name(w, o.kind, SLICE_KINDS);
    }
    text(NAME, o.name);
    text(URL, o.url);
    text(TARGET, o.target);
    text(MESSAGE, o.message);
    text(ALT, o.alt);
    text(TEXT, o.text);
    text(BACKGROUND, o.background);
    if (o.h_align != CellAlign::Default) {
        w.key(OPTION_KEYS[H_ALIGN]);
        write_name(w, o.h_align, CELL_ALIGNS);
    }
    if (o.v_align != CellVAlign::Default) {
        w.key(OPTION_KEYS[V_ALIGN]);
        write_name(w, o.v_align, CELL_VALIGNS);
    }
    w.end_object();
}

Result<Slice> read_slice(ValueRef v) {
    Slice s;
    TARNOLITE_TRY(read_record_fields(v, SLICE, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: s.id = node::NodeId{TARNOLITE_TRY(tarnolite_json::read_u64(e))}; break;
            case 1: s.rect = TARNOLITE_TRY(read_rect(e)); break;
            default: s.options = TARNOLITE_TRY(read_slice_options(e)); break;
        }
        return {};
    }));
    return s;
}

void write_slice(Writer& w, const Slice& s) {
    w.begin_object();
    w.key("id");
    w.u64(s.id.value);
    w.key("rect");
    write_rect(w, s.rect);
    if (!(s.options == SliceOptions{})) {
        w.key("options");
        write_slice_options(w, s.options);
    }
    w.end_object();
}

}  // namespace tarnolite_doc::slices
