#include "tarnolite/doc/perspective_json.hpp"

#include "record_json.hpp"

namespace tarnolite_doc::perspective {

using namespace json_detail;

namespace {

constexpr std::string_view KEYS[] = {"plane", "depth", "projection"};
constexpr RecordShape ATTACHMENT{"PerspectiveAttachment", KEYS, 0};

Result<std::array<double, 9>> read_projection(ValueRef v) {
    constexpr std::string_view EXPECTED = "an array of length 9";
    if (!v.is_array()) return std::unexpected(v.invalid_type(EXPECTED));
    std::array<double, 9> out{};
    tarnolite_json::SequenceReader elements(v);
    for (std::size_t i = 0; i < 9; ++i) {
        const std::optional<ValueRef> e = elements.next();
        if (!e) return std::unexpected(v.invalid_length(i, EXPECTED));
        out[i] = TARNOLITE_TRY(tarnolite_json::read_f64(*e));
    }
    TARNOLITE_TRY(no_surplus(v, elements.consumed(), 9));
    return out;
}

}  // namespace

Result<PerspectiveAttachment> read_perspective_attachment(ValueRef v) {
    PerspectiveAttachment a;
    TARNOLITE_TRY(read_record_fields(v, ATTACHMENT, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: a.plane = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case 1: a.depth = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
            default: a.projection = TARNOLITE_TRY(read_opt(e, read_projection)); break;
        }
        return {};
    }));
    return a;
}

void write_perspective_attachment(Writer& w, const PerspectiveAttachment& a) {
    w.begin_object();
    if (!a.plane.empty()) {
        w.key("plane");
        w.string(a.plane);
    }
    // A depth that is not a number counts as not 0.
    if (!(a.depth == 0.0)) {
        w.key("depth");
        w.f64(a.depth);
    }
    if (a.projection) {
        w.key("projection");
        w.begin_array();
        for (double x : *a.projection) w.f64(x);
        w.end_array();
    }
    w.end_object();
}

}  // namespace tarnolite_doc::perspective
