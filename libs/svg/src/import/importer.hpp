// The state of one SVG import and the mapping of the resolved tree into
// document nodes: groups and layers, paths and images, symbols, text at its
// placeholders, paints, clip paths, opacity masks and effects from filters.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "import/files.hpp"
#include "import/text/pending.hpp"
#include "resolve/tree.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/image_blob.hpp"
#include "tarnolite/doc/node.hpp"

namespace tarnolite_svg::import {

using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodePtr;

inline constexpr std::string_view GENERATED_PREFIX = "tarnolite-id-";

// Whether an id was made by the pre-pass.
bool is_generated(std::string_view id);
// Non-empty and not generated.
bool is_meaningful(std::string_view id);

// A symbol already defined for a symbol element.
struct SymbolMade {
    NodePtr art;
    std::string name;
    // Placed unchanged; rotated or mirrored; under any transform.
    std::array<bool, 3> flags{true, true, true};
};

struct Importer {
    tarnolite_doc::Document doc;
    std::vector<std::string> warnings;
    text::TextSlots slots;
    std::unordered_map<std::string, std::pair<bool, bool>> masks;
    std::unordered_map<std::string, std::string> links;
    std::unordered_map<const void*, std::string> pattern_names;
    std::unordered_map<std::string, std::vector<std::optional<float>>> midpoints;
    std::unordered_map<std::string, std::string> names;
    std::unordered_set<std::string> hidden;
    std::unordered_map<std::string, std::string> uses;
    std::unordered_map<std::string, SymbolMade> made_symbols;
    std::unordered_map<std::string, std::string> blends;
    files::Files files;
    std::unordered_set<std::string> non_scaling;
    std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> user_data;
    std::unordered_set<std::string> layer_ids;
    std::unordered_set<tarnolite_doc::node::NodeId> sublayers;
    double scale = 1.0;

    // ---- state (tables.cpp)
    void warn(std::string message);
    void keep_data(std::string_view id, Node& node) const;
    void add_unclipped(Node& container, std::size_t index, std::vector<NodePtr> nodes);
    tarnolite_doc::node::NodeId next_id();
    // The pending text a group's children mark, and the marker's position.
    std::optional<std::pair<std::uint64_t, std::size_t>> text_slot(const std::vector<tree::Node>& children) const;

    // ---- nodes and groups (nodes.cpp)
    std::optional<Node> node(const tree::Node& n, const tarnolite_geom::Affine& m);
    std::optional<Node> group_node(const tree::Group& g, const tarnolite_geom::Affine& m);
    std::vector<NodePtr> children(const tree::Group& g, const tarnolite_geom::Affine& m);
    Node named(std::string_view id, tarnolite_doc::node::NodeKind kind);
    std::string name_of(std::string_view id) const;

    // ---- paths and images (paths.cpp)
    std::optional<Node> path(const tree::Path& p, const tarnolite_geom::Affine& m);
    std::optional<Node> image(const tree::Image& im, const tarnolite_geom::Affine& m);

    // ---- symbols (symbols.cpp)
    std::optional<Node> symbol_instance(const tree::Group& g, const tarnolite_geom::Affine& m,
                                        const std::string& symbol_id);

    // ---- text (text_nodes.cpp)
    std::pair<Node, std::string> text_node(const tree::Group& g, const tarnolite_geom::Affine& m, std::uint64_t slot,
                                           std::size_t marker);

    // ---- paints (paints.cpp)
    tarnolite_color::Paint paint(const tree::Paint& p, const tarnolite_geom::Affine& m,
                                 const std::optional<tarnolite_geom::Rect>& box);

    // ---- clips and masks (clips.cpp, masks.cpp)
    std::optional<Node> clip_node(const tree::ClipPath& clip, const tarnolite_geom::Affine& m);
    std::optional<std::vector<NodePtr>> clipped(const tree::ClipPath& clip, const tarnolite_geom::Affine& m,
                                                std::vector<NodePtr> content, std::string_view label);
    std::optional<tarnolite_doc::node::OpacityMask> opacity_mask(const tree::Mask& mask, const tarnolite_geom::Affine& m,
                                                                 std::string_view label);
};

// An outline mapped into document space.
tarnolite_geom::BezPath bezpath(const tree::Outline& outline, const tarnolite_geom::Affine& m);

// A clip path's shapes in document space, in order (its own clip path is
// not followed).
std::vector<tarnolite_doc::node::ClipShape> clip_shapes(const tree::ClipPath& clip, const tarnolite_geom::Affine& m);

// The blob with a small PNG proxy when the image is larger than 256 pixels
// a side; unchanged otherwise or when it does not decode.
tarnolite_doc::ImageBlob with_proxy(tarnolite_doc::ImageBlob blob);

// The copy of a node with every identifier set to 0.
Node without_ids(const Node& node);

tarnolite_color::blend::BlendMode blend(tree::BlendMode mode);

// The mask flags, gradient midpoints, display names and blend words of the
// raw markup.
void mask_flags(const xml::Document& doc, std::string_view text, Importer& importer);
void midpoint_stops(const xml::Document& doc, Importer& importer);
void display_names(const xml::Document& doc, Importer& importer);
void blend_words(const xml::Document& doc, std::string_view text, Importer& importer);

// Groups that were layers in the source become sublayers.
void promote_sublayers(Node& layer, const std::unordered_set<tarnolite_doc::node::NodeId>& sublayers);

}  // namespace tarnolite_svg::import
