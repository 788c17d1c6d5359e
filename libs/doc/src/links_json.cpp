#include "tarnolite/doc/links_json.hpp"

#include "record_json.hpp"
#include "tarnolite/json/record.hpp"

namespace tarnolite_doc::links {

using namespace json_detail;

namespace {

using tarnolite_json::FieldDef;
using tarnolite_json::Forms;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::enum_field;
using tarnolite_json::field;

constexpr std::string_view PRESERVES[] = {"transforms", "bounds", "fileDimensions", "fit", "fill"};
constexpr std::string_view ALIGNS[] = {"topLeft",    "top",    "topRight", "left",       "center",
                                       "right",      "bottomLeft", "bottom", "bottomRight"};

constexpr RecordFields record(std::string_view name, std::span<const FieldDef> fields) {
    return {name, fields, Forms::ObjectOrArray, tarnolite_json::Surplus::BySource};
}

// The path always; the other facts only when known.
constexpr FieldDef LINK_FIELDS[] = {
    field<&LinkInfo::path>("path"),
    field<&LinkInfo::relative>("relative").optional().omit(Omit::WhenEmpty),
    field<&LinkInfo::modified>("modified").optional().omit(Omit::WhenEmpty),
    field<&LinkInfo::size>("size").optional().omit(Omit::WhenEmpty),
    field<&LinkInfo::hash>("hash").optional().omit(Omit::WhenEmpty),
    field<&LinkInfo::page>("page").optional().omit(Omit::WhenEmpty),
};
constexpr RecordFields LINK = record("LinkInfo", LINK_FIELDS);

constexpr FieldDef PLACEMENT_FIELDS[] = {
    enum_field<&PlacementOptions::preserve, PRESERVES>("preserve").optional(),
    enum_field<&PlacementOptions::align, ALIGNS>("align").optional(),
    field<&PlacementOptions::clip>("clip").optional().omit(Omit::WhenDefault),
};
constexpr RecordFields PLACEMENT = record("PlacementOptions", PLACEMENT_FIELDS);

}  // namespace

Result<LinkInfo> read_link_info(ValueRef v) { return tarnolite_json::read_record<LinkInfo>(v, LINK); }

void write_link_info(Writer& w, const LinkInfo& link) { tarnolite_json::write_record(w, LINK, link); }

Result<std::optional<LinkInfo>> de_link(ValueRef v) {
    if (v.is_null()) return std::optional<LinkInfo>();
    if (v.is_string()) {
        LinkInfo link;
        link.path = std::string(v.as_string());
        return std::optional<LinkInfo>(std::move(link));
    }
    // The record is the second form tried; its own message is not kept.
    auto link = read_link_info(v);
    if (!link) return std::unexpected(v.locate(Error::custom("data did not match any variant of untagged enum Repr")));
    return std::optional<LinkInfo>(std::move(*link));
}

std::string_view preserve_id(Preserve p) { return PRESERVES[static_cast<std::size_t>(p)]; }
std::string_view align_id(Align a) { return ALIGNS[static_cast<std::size_t>(a)]; }

Result<PlacementOptions> read_placement_options(ValueRef v) {
    return tarnolite_json::read_record<PlacementOptions>(v, PLACEMENT);
}

void write_placement_options(Writer& w, const PlacementOptions& o) { tarnolite_json::write_record(w, PLACEMENT, o); }

}  // namespace tarnolite_doc::links
