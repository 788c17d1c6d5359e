#include "tarnolite/doc/links_json.hpp"

#include "record_json.hpp"

namespace tarnolite_doc::links {

using namespace json_detail;

namespace {

constexpr std::string_view LINK_KEYS[] = {"path", "relative", "modified", "size", "hash", "page"};
constexpr RecordShape LINK{"LinkInfo", LINK_KEYS, 0b1};
constexpr std::string_view PLACEMENT_KEYS[] = {"preserve", "align", "clip"};
constexpr RecordShape PLACEMENT{"PlacementOptions", PLACEMENT_KEYS, 0};
constexpr std::string_view PRESERVES[] = {"transforms", "bounds", "fileDimensions", "fit", "fill"};
constexpr std::string_view ALIGNS[] = {"topLeft",    "top",    "topRight", "left",       "center",
                                       "right",      "bottomLeft", "bottom", "bottomRight"};

}  // namespace

Result<LinkInfo> read_link_info(ValueRef v) {
    LinkInfo link;
    TARNOLITE_TRY(read_record_fields(v, LINK, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: link.path = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case 1: link.relative = TARNOLITE_TRY(read_opt_string(e)); break;
            case 2: link.modified = TARNOLITE_TRY(read_opt_u64(e)); break;
            case 3: link.size = TARNOLITE_TRY(read_opt_u64(e)); break;
            case 4: link.hash = TARNOLITE_TRY(read_opt_string(e)); break;
            default: link.page = TARNOLITE_TRY(read_opt_u32(e)); break;
        }
        return {};
    }));
    return link;
}

void write_link_info(Writer& w, const LinkInfo& link) {
    w.begin_object();
    w.key("path");
    w.string(link.path);
    if (link.relative) {
        w.key("relative");
        w.string(*link.relative);
    }
    if (link.modified) {
        w.key("modified");
        w.u64(*link.modified);
    }
    if (link.size) {
        w.key("size");
        w.u64(*link.size);
    }
    if (link.hash) {
        w.key("hash");
        w.string(*link.hash);
    }
    if (link.page) {
        w.key("page");
        w.u64(*link.page);
    }
    w.end_object();
}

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
    PlacementOptions o;
    TARNOLITE_TRY(read_record_fields(v, PLACEMENT, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: o.preserve = TARNOLITE_TRY(read_unit_enum<Preserve>(e, PRESERVES)); break;
            case 1: o.align = TARNOLITE_TRY(read_unit_enum<Align>(e, ALIGNS)); break;
            default: o.clip = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
        }
        return {};
    }));
    return o;
}

void write_placement_options(Writer& w, const PlacementOptions& o) {
    w.begin_object();
    w.key("preserve");
    w.string(preserve_id(o.preserve));
    w.key("align");
    w.string(align_id(o.align));
    if (o.clip) {
        w.key("clip");
        w.boolean(true);
    }
    w.end_object();
}

}  // namespace tarnolite_doc::links
