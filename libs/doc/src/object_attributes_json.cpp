#include "tarnolite/doc/object_attributes_json.hpp"

#include "record_json.hpp"

namespace tarnolite_doc::node {

using namespace json_detail;

namespace {

constexpr std::string_view IMAGE_MAPS[] = {"none", "rectangle", "polygon"};
constexpr std::string_view KEYS[] = {"showCenter", "imageMap", "url", "note", "data"};
constexpr RecordShape ATTRIBUTES{"ObjectAttributes", KEYS, 0};

Result<std::pair<std::string, std::string>> read_pair(ValueRef v) {
    constexpr std::string_view EXPECTED = "a tuple of size 2";
    if (!v.is_array()) return std::unexpected(v.invalid_type(EXPECTED));
    std::pair<std::string, std::string> out;
    tarnolite_json::SequenceReader elements(v);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::optional<ValueRef> e = elements.next();
        if (!e) return std::unexpected(v.invalid_length(i, EXPECTED));
        (i == 0 ? out.first : out.second) = TARNOLITE_TRY(tarnolite_json::read_string(*e));
    }
    TARNOLITE_TRY(no_surplus(v, elements.consumed(), 2));
    return out;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view image_map_name(ImageMap map) { return IMAGE_MAPS[static_cast<std::size_t>(map)]; }

std::optional<ImageMap> parse_image_map(std::string_view text) {
    for (std::size_t i = 0; i < std::size(IMAGE_MAPS); ++i) {
        const std::string_view name = IMAGE_MAPS[i];
        if (text.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k) same = ascii_lower(text[k]) == name[k];
        if (same) return static_cast<ImageMap>(i);
    }
    return std::nullopt;
}

Result<ImageMap> read_image_map(ValueRef v) { return read_unit_enum<ImageMap>(v, IMAGE_MAPS); }

void write_image_map(Writer& w, ImageMap map) { w.string(image_map_name(map)); }

Result<ObjectAttributes> read_object_attributes(ValueRef v) {
    ObjectAttributes a;
    TARNOLITE_TRY(read_record_fields(v, ATTRIBUTES, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: a.show_center = TARNOLITE_TRY(read_opt(e, tarnolite_json::read_bool)); break;
            case 1: a.image_map = TARNOLITE_TRY(read_image_map(e)); break;
            case 2: a.url = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case 3: a.note = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            default: a.data = TARNOLITE_TRY((tarnolite_json::read_vec<std::pair<std::string, std::string>>(e, read_pair))); break;
        }
        return {};
    }));
    return a;
}

void write_object_attributes(Writer& w, const ObjectAttributes& a) {
    w.begin_object();
    if (a.show_center) {
        w.key("showCenter");
        w.boolean(*a.show_center);
    }
    if (a.image_map != ImageMap::None) {
        w.key("imageMap");
        write_image_map(w, a.image_map);
    }
    if (!a.url.empty()) {
        w.key("url");
        w.string(a.url);
    }
    if (!a.note.empty()) {
        w.key("note");
        w.string(a.note);
    }
    if (!a.data.empty()) {
        w.key("data");
        w.begin_array();
        for (const auto& [name, value] : a.data) {
            w.begin_array();
            w.string(name);
            w.string(value);
            w.end_array();
        }
        w.end_array();
    }
    w.end_object();
}

}  // namespace tarnolite_doc::node
