// The anchor commands: what their files share. They edit one path named by
// id, or the anchors chosen by direct selection; every edit that changes a
// path's geometry drops its live shape first.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/doc/selection.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/geom/path_data.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine::cmd::path {

// One directly selected path and its selected anchors, ascending.
struct AnchorTarget {
    tarnolite_doc::node::NodeId id;
    std::vector<tarnolite_doc::selection::AnchorRef> anchors;
};

// Per selected path (selection order, other kinds skipped): its anchor set,
// or every anchor when it is fully selected. NoDocument without a document.
[[nodiscard]] EngineResult<std::vector<AnchorTarget>> anchor_targets(const Session& session);

// The non-guide paths at or below the ids, ascending by id, each once.
std::vector<tarnolite_doc::node::NodeId> paths_in(const tarnolite_doc::Document& doc,
                                                  std::span<const tarnolite_doc::node::NodeId> ids);

// A JSON number holding a non-negative integer (3.0 is not one).
std::optional<std::uint64_t> index_param(const nlohmann::json& params, std::string_view key);

// The path object `id` for writing, its live shape dropped: NoSuchObject, or
// "object {} is not a path".
[[nodiscard]] EngineResult<tarnolite_geom::path::PathData*> editable_path(tarnolite_doc::Document& doc,
                                                                        tarnolite_doc::node::NodeId id);

EngineResult<nlohmann::json> set_handle(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> set_anchors(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> move_anchors(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> append_anchor(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> insert_anchor(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> join(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> close_path(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> average(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> reshape(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> reverse(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> convert_anchors(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> delete_anchors(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> cut_at_anchors(const Command& command, const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::path
