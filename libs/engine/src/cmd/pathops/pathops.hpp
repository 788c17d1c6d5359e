// The Object > Path and pathfinder commands: what their files share.
//
// The helpers turn objects into outlines (`node_path`) and computed outlines
// back into objects with a source's look (`shape_node` and its sisters).
// They work on the document copy of an edit transaction, take new ids from
// the document's counter in the order stated, record no undo step and leave
// the selection alone; none of them fails except where the counter is spent.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/geom/path_data.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine::cmd::pathops {

// The look a computed shape inherits from its source. Equal when the
// opacities are equal as floats (a NaN equals nothing), the appearances are
// equal and the blend modes are equal.
struct Style {
    tarnolite_doc::appearance::Appearance appearance;
    float opacity = 1.0f;
    tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Normal;

    bool operator==(const Style&) const = default;
};

// A hash that agrees with Style's equality: equal styles hash alike.
struct StyleHash {
    std::size_t operator()(const Style& style) const;
};

// The distinct styles of a run in order of first appearance, found by hash.
class StyleList {
public:
    // The index of an equal style, appending it when there is none.
    std::uint64_t index_of(Style style);
    const std::vector<Style>& styles() const { return m_styles; }

private:
    std::vector<Style> m_styles;
    std::unordered_multimap<std::size_t, std::uint64_t> m_by_hash;
};

// A path object of the path (one contour or none) or a compound path of one
// member per contour, ids in that order; fill rule non-zero, empty looks.
// With `like`, the new object takes its appearance, opacity and blend mode.
[[nodiscard]] EngineResult<tarnolite_doc::node::Node> shape_node(tarnolite_doc::Document& doc,
                                                                 tarnolite_geom::path::PathData path,
                                                                 const tarnolite_doc::node::Node* like);
[[nodiscard]] EngineResult<tarnolite_doc::node::Node> shape_node_styled(tarnolite_doc::Document& doc,
                                                                        tarnolite_geom::path::PathData path,
                                                                        const Style& style);
// A fresh-id copy with the appearance, opacity 1, Normal, no name, no mask
// and (for a path) no live shape.
[[nodiscard]] EngineResult<tarnolite_doc::node::Node> styled_copy(tarnolite_doc::Document& doc,
                                                                  const tarnolite_doc::node::Node& node,
                                                                  tarnolite_doc::appearance::Appearance appearance);
// The object carrying the transparency: set on it when it has none of its
// own, else on a new group around it (never multiplied in).
[[nodiscard]] EngineResult<tarnolite_doc::node::Node> with_transparency(tarnolite_doc::Document& doc,
                                                                        tarnolite_doc::node::Node node, float opacity,
                                                                        tarnolite_color::blend::BlendMode blend);
// Appends working copies of the drawable leaves under `node`: paths (not
// clipping paths or guides), compound paths and text, depth first.
void leaves(const tarnolite_doc::node::Node& node, std::vector<const tarnolite_doc::node::Node*>& out);
// The pieces as one object with the source's transparency, name, mask and
// object-level effects; none without pieces.
[[nodiscard]] EngineResult<std::optional<tarnolite_doc::node::Node>> assemble(
    tarnolite_doc::Document& doc, const tarnolite_doc::node::Node& source, std::vector<tarnolite_doc::node::Node> pieces);
// The outline of a path, compound path or text object with its fill rule.
std::optional<std::pair<tarnolite_geom::path::PathData, tarnolite_geom::path::FillRule>> node_path(
    const tarnolite_doc::node::Node& node);
// {"ids": [...]}
nlohmann::json ids_json(std::span<const tarnolite_doc::node::NodeId> ids);
// A JSON number, or the leading number of a string ("7.5 pt"); none for
// anything else and for values that are not finite.
std::optional<double> num_param(const nlohmann::json& params, std::string_view key);

// The look a leaf brings to a path operation: its appearance (for text, its
// first run's character style's), opacity and blend mode.
Style leaf_style(const tarnolite_doc::node::Node& leaf);

// True when every anchor point and handle is finite.
bool finite_path(const tarnolite_geom::path::PathData& path);

EngineResult<nlohmann::json> run_pf(const Command& command, std::uint8_t op);
EngineResult<nlohmann::json> outline_stroke(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> divide_objects_below(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> offset_path(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> simplify(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> add_anchor_points(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> split_into_grid(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> clean_up_cmd(const Command& command, const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::pathops
