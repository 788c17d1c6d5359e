#include "tarnolite/doc/placed_document_json.hpp"

#include "record_json.hpp"
#include "tarnolite/doc/links_json.hpp"

namespace tarnolite_doc::placed_document {

using namespace json_detail;

namespace {

constexpr std::string_view KEYS[] = {"link", "key", "bounding", "width", "height", "xf", "placement"};
constexpr RecordShape PLACED{"PlacedDocument", KEYS, 0b0111011};

}  // namespace

Result<PlacedDocument> read_placed_document(ValueRef v) {
    PlacedDocument p;
    TARNOLITE_TRY(read_record_fields(v, PLACED, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: p.link = TARNOLITE_TRY(links::read_link_info(e)); break;
            case 1: p.key = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case 2: p.bounding = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
            case 3: p.width = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
            case 4: p.height = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
            case 5: p.xf = TARNOLITE_TRY(read_affine(e)); break;
            default: p.placement = TARNOLITE_TRY(links::read_placement_options(e)); break;
        }
        return {};
    }));
    return p;
}

void write_placed_document_fields(Writer& w, const PlacedDocument& p) {
    w.key("link");
    links::write_link_info(w, p.link);
    w.key("key");
    w.string(p.key);
    if (p.bounding) {
        w.key("bounding");
        w.boolean(true);
    }
    w.key("width");
    w.f64(p.width);
    w.key("height");
    w.f64(p.height);
    w.key("xf");
    write_affine(w, p.xf);
    if (!(p.placement == links::PlacementOptions{})) {
        w.key("placement");
        links::write_placement_options(w, p.placement);
    }
}

}  // namespace tarnolite_doc::placed_document
