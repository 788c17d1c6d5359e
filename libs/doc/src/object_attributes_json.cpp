#include "tarnolite/doc/object_attributes_json.hpp"

#include "record_json.hpp"
#include "tarnolite/base/text.hpp"
#include "tarnolite/json/record.hpp"

namespace tarnolite_doc::node {

using namespace json_detail;

namespace {

constexpr std::string_view IMAGE_MAPS[] = {"none", "rectangle", "polygon"};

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

Result<std::vector<std::pair<std::string, std::string>>> read_data(ValueRef v) {
    return tarnolite_json::read_vec<std::pair<std::string, std::string>>(v, read_pair);
}
void write_data(Writer& w, const std::vector<std::pair<std::string, std::string>>& data) {
    w.begin_array();
    for (const auto& [name, value] : data) {
        w.begin_array();
        w.string(name);
        w.string(value);
        w.end_array();
    }
    w.end_array();
}

using tarnolite_json::FieldDef;
using tarnolite_json::Forms;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::custom_field;
using tarnolite_json::enum_field;
using tarnolite_json::field;

constexpr RecordFields record(std::string_view name, std::span<const FieldDef> fields) {
    return {name, fields, Forms::ObjectOrArray, tarnolite_json::Surplus::BySource};
}

// Only what is set is written.
constexpr FieldDef ATTRIBUTE_FIELDS[] = {
    field<&ObjectAttributes::show_center>("showCenter").optional().omit(Omit::WhenEmpty),
    enum_field<&ObjectAttributes::image_map, IMAGE_MAPS>("imageMap").optional().omit(Omit::WhenDefault),
    field<&ObjectAttributes::url>("url").optional().omit(Omit::WhenEmpty),
    field<&ObjectAttributes::note>("note").optional().omit(Omit::WhenEmpty),
    custom_field<&ObjectAttributes::data, &read_data, &write_data>("data").optional().omit(Omit::WhenEmpty),
};
constexpr RecordFields ATTRIBUTES = record("ObjectAttributes", ATTRIBUTE_FIELDS);

using tarnolite_base::text::ascii_lower;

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
    return tarnolite_json::read_record<ObjectAttributes>(v, ATTRIBUTES);
}

void write_object_attributes(Writer& w, const ObjectAttributes& a) { tarnolite_json::write_record(w, ATTRIBUTES, a); }

}  // namespace tarnolite_doc::node
