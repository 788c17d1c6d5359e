// The JSON form of linked-file records and placement options.
//
// A link is {"path", "relative", "modified", "size", "hash", "page"}, "path"
// always written and the others only when present, or the array of those
// values. Where a link is optional (an image's "link") it is read leniently:
// null gives none, a bare string a link with that path, and anything that is
// neither that nor a valid record fails with "data did not match any variant
// of untagged enum Repr". Placement options are {"preserve", "align",
// "clip"}, "clip" only when set.
#pragma once

#include <optional>
#include <string_view>

#include "tarnolite/doc/links.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::links {

[[nodiscard]] tarnolite_json::Result<LinkInfo> read_link_info(tarnolite_json::ValueRef v);
void write_link_info(tarnolite_json::Writer& w, const LinkInfo& link);
// `de_link`.
[[nodiscard]] tarnolite_json::Result<std::optional<LinkInfo>> de_link(tarnolite_json::ValueRef v);

std::string_view preserve_id(Preserve p);
std::string_view align_id(Align a);
[[nodiscard]] tarnolite_json::Result<PlacementOptions> read_placement_options(tarnolite_json::ValueRef v);
void write_placement_options(tarnolite_json::Writer& w, const PlacementOptions& options);

}  // namespace tarnolite_doc::links
