#include "tarnolite/doc/image_object_json.hpp"

#include "record_json.hpp"
#include "tarnolite/doc/links_json.hpp"

namespace tarnolite_doc::node {

using namespace json_detail;

namespace {

constexpr std::string_view KEYS[] = {"key", "width", "height", "xf", "link", "placement"};
constexpr RecordShape IMAGE{"ImageObject", KEYS, 0b1111};

}  // namespace

Result<ImageObject> read_image_object(ValueRef v) {
    ImageObject img;
    TARNOLITE_TRY(read_record_fields(v, IMAGE, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: img.key = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case 1: img.width = TARNOLITE_TRY(tarnolite_json::read_u32(e)); break;
            case 2: img.height = TARNOLITE_TRY(tarnolite_json::read_u32(e)); break;
            case 3: img.xf = TARNOLITE_TRY(read_affine(e)); break;
            case 4: img.link = TARNOLITE_TRY(links::de_link(e)); break;
            default: img.placement = TARNOLITE_TRY(links::read_placement_options(e)); break;
        }
        return {};
    }));
    return img;
}

void write_image_object_fields(Writer& w, const ImageObject& img) {
    w.key("key");
    w.string(img.key);
    w.key("width");
    w.u64(img.width);
    w.key("height");
    w.u64(img.height);
    w.key("xf");
    write_affine(w, img.xf);
    if (img.link) {
        w.key("link");
        links::write_link_info(w, *img.link);
    }
    if (!(img.placement == links::PlacementOptions{})) {
        w.key("placement");
        links::write_placement_options(w, img.placement);
    }
}

}  // namespace tarnolite_doc::node
