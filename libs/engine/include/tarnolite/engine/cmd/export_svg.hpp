// The SVG and SVGZ branch of the export pipeline: the options merged from
// the command's flat parameters and its `svg` object, the artboards that
// become files and the art that goes into each, then the SVG writer once per
// file.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/node_fwd.hpp"
#include "tarnolite/engine/cmd/export_encoded.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine::cmd::fileio::svg {

// The SVG options that apply: every SVG key among the parameters, then the
// members of `svg` over them (all of them, also keys no option has: reading
// refuses those). Parameters that are not an object give an empty map.
[[nodiscard]] std::expected<nlohmann::json, std::string> options_map(const nlohmann::json& params);

// The files of one export, their linked images and the writer's warnings, or
// the sentence that refuses the parameters. `compress` gzips every file.
[[nodiscard]] std::expected<encode::Encoded, std::string> encode(const tarnolite_doc::Document& document,
                                                                 const nlohmann::json& params, bool compress);

}  // namespace tarnolite_engine::cmd::fileio::svg

namespace tarnolite_engine::cmd::fileio::exporter::art_over {

// The part of a top-level node that lies over `area`: a layer without a clip
// is copied with only its children that do (and stays, empty, when none
// does); any other node is kept whole when its visual bounds touch the area
// or it has none, and left out otherwise.
std::optional<tarnolite_doc::node::NodePtr> kept(const tarnolite_doc::node::NodePtr& node,
                                                 const tarnolite_geom::Rect& area);

}  // namespace tarnolite_engine::cmd::fileio::exporter::art_over
