// The whole drawing as one plain record: title and units, artboards, the
// layer trees, the document-wide resources, the view and panel state saved
// with the file, and the document's settings.
//
// Copy-on-write: the layer trees, the art of symbols and pattern definitions,
// image bytes and the puppet-pin record are held through shared pointers, and
// so are the document-level lists (swatches, styles, symbols, guides...: see
// shared_list.hpp) and JSON values; a copy of a Document shares all of them
// and costs only its own record and its top-level layer list. Every edit of
// the tree goes through `node_mut`, `children_mut`, `insert`, `remove` and
// `move_node`, which copy exactly the nodes on the path from the top-level
// list to the change; everything else stays shared with earlier copies (undo
// snapshots). Equality compares node trees and lists by content, never by
// pointer.
//
// Lookups by identifier go through an index kept beside the tree (see
// id_index.hpp): time proportional to the depth of the node, answers checked
// against the tree, so the tree may also be changed directly (`layers` is a
// plain list). References handed out for change (`node_mut`, `children_mut`,
// `make_mut` on a slot, non-const access to a shared list) stay valid until
// the document is next copied.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tarnolite/color/paint.hpp"
#include "tarnolite/color/swatch.hpp"
#include "tarnolite/doc/assets.hpp"
#include "tarnolite/doc/doc_error.hpp"
#include "tarnolite/doc/graphic_style.hpp"
#include "tarnolite/doc/guide.hpp"
#include "tarnolite/doc/id_index.hpp"
#include "tarnolite/doc/image_blob.hpp"
#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/doc/metadata.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/doc/pattern_def.hpp"
#include "tarnolite/doc/profiles.hpp"
#include "tarnolite/doc/puppet.hpp"
#include "tarnolite/doc/raster_settings.hpp"
#include "tarnolite/doc/saved_selection.hpp"
#include "tarnolite/doc/saved_view.hpp"
#include "tarnolite/doc/setup.hpp"
#include "tarnolite/doc/sides.hpp"
#include "tarnolite/doc/shared_list.hpp"
#include "tarnolite/doc/slices.hpp"
#include "tarnolite/doc/symbol.hpp"
#include "tarnolite/doc/text_style_def.hpp"
#include "tarnolite/doc/units.hpp"
#include "tarnolite/doc/variables.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc {

struct Artboard {
    std::uint32_t id = 0;
    std::string name;
    tarnolite_geom::Rect rect;
    bool show_center_mark = false;
    bool show_cross_hairs = false;

    bool operator==(const Artboard&) const = default;
};

// Opacity-mask editing in progress: the mask of `object` is edited on the
// temporary top-level layer `layer`.
struct MaskEdit {
    node::NodeId object;
    node::NodeId layer;

    bool operator==(const MaskEdit&) const = default;
};

// Where a node sits: its parent (none at the top level), its index there and
// the number of entries in that list.
struct Position {
    std::optional<node::NodeId> parent;
    std::size_t index = 0;
    std::size_t count = 0;

    bool operator==(const Position&) const = default;
};

class Document {
public:
    std::uint32_t version = 1;
    std::string title;
    bool template_ = false;
    Unit units = Unit::Points;
    ColorMode color_mode = ColorMode::Rgb;
    SharedList<Artboard> artboards;
    node::ChildList layers;
    SharedList<tarnolite_color::swatch::Swatch> swatches;
    SharedList<tarnolite_color::swatch::SwatchGroup> swatch_groups;
    SharedList<GraphicStyle> graphic_styles;
    SharedList<text::TextStyleDef> char_styles;
    SharedList<text::TextStyleDef> para_styles;
    SharedList<std::vector<node::NodeId>> text_threads;
    SharedList<Symbol> symbols;
    SharedList<Guide> guides;
    SharedList<SavedView> views;
    SharedList<SavedSelection> saved_selections;
    variables::Variables variables;
    GridPrefs grid;
    double raster_effects_ppi = 72.0;
    SharedMap<std::string, ImageBlob> images;
    SharedList<pattern::PatternDef> patterns;
    std::optional<pattern::PatternEdit> pattern_edit;
    std::optional<MaskEdit> mask_edit;
    node::NodeId next_id{1};
    // Named entries that other parts of the program keep with the document.
    JsonValue unknown = nlohmann_empty_object();
    bool page_isolate = false;
    bool page_knockout = false;
    bool spot_use_lab = true;
    setup::DocSetup setup;
    bool paste_remembers_layers = false;
    metadata::DocMetadata metadata;
    rastersettings::RasterEffectsSettings raster_effects;
    std::optional<SavedView> last_view;
    std::optional<std::vector<node::NodeId>> layers_open;
    profiles::ColorProfiles color_profiles;
    JsonValue export_settings = nlohmann_empty_object();
    // Top-level entries of a file that no field knows, kept to be written back.
    JsonValue extra_keys = nlohmann_empty_object();
    SharedList<slices::Slice> slices;
    bool slices_clip_to_artboard = true;
    std::optional<JsonValue> print_setup;
    SharedList<assets::ExportAsset> assets;
    // The last puppet warp; in memory only.
    std::shared_ptr<const puppet::PuppetPins> puppet_pins;

    // ---- new documents

    // An RGB document with one artboard of that size, one layer, the default
    // swatches and four graphic styles.
    static Document create(double width, double height) { return new_with_mode(width, height, ColorMode::Rgb); }
    static Document new_with_mode(double width, double height, ColorMode mode);

    // Field by field; node trees by content.
    bool operator==(const Document& other) const;

    // ---- tree access

    const node::Node* node(node::NodeId id) const;
    const node::NodePtr* node_arc(node::NodeId id) const;
    std::optional<std::vector<std::size_t>> index_path(node::NodeId id) const;
    std::optional<std::vector<node::NodeId>> ancestry(node::NodeId id) const;
    std::optional<node::NodeId> parent_of(node::NodeId id) const;
    std::optional<Position> position(node::NodeId id) const;
    // The top-level list without a parent, a container's children, or null.
    const node::ChildList* children(std::optional<node::NodeId> parent) const;

    // ---- copy-on-write edits

    // The node, made exclusively owned together with every ancestor.
    node::Node* node_mut(node::NodeId id);
    [[nodiscard]] DocResult<node::ChildList*> children_mut(std::optional<node::NodeId> parent);
    [[nodiscard]] DocResult<node::NodeId> insert(std::optional<node::NodeId> parent, std::size_t index, node::Node node);
    [[nodiscard]] DocResult<node::NodePtr> remove(node::NodeId id);
    [[nodiscard]] DocResult<void> move_node(node::NodeId id, std::optional<node::NodeId> parent, std::size_t index);

    // ---- identifiers

    // Hands out `next_id` and raises it; refuses when the counter is spent.
    [[nodiscard]] DocResult<node::NodeId> allocate_id();
    // A copy of `node` with fresh identifiers in pre-order, none of its nodes
    // shared with the source; the opacity-mask art stays shared.
    [[nodiscard]] DocResult<node::Node> reid(const node::Node& node);
    // Raises `next_id` above every identifier of the layer trees, slices and assets.
    void fix_next_id();
    void reserve_ids(std::uint64_t value);
    std::uint64_t node_count() const;

    // ---- layers and artboards

    [[nodiscard]] DocResult<node::NodeId> add_layer(std::optional<std::string> name);
    std::string next_layer_name() const;
    std::optional<node::NodeId> default_layer() const;
    std::array<std::uint8_t, 3> layer_color(node::NodeId id) const;
    std::optional<node::NodeId> layer_of(node::NodeId id) const;
    std::optional<node::NodeId> layer_containing(node::NodeId id) const;
    std::optional<std::size_t> artboard_at(tarnolite_geom::Point p) const;
    std::uint32_t next_artboard_id() const;

    // ---- visibility, selectable art, bounds and paint order

    bool is_visible(node::NodeId id) const;
    bool is_editable(node::NodeId id) const;
    std::vector<node::NodeId> selectable_art() const;
    std::vector<node::NodeId> art_on_artboard(const tarnolite_geom::Rect& rect, bool include_hidden_locked) const;
    std::optional<tarnolite_geom::Rect> art_bounds() const;
    std::optional<tarnolite_geom::Rect> bounds_of(std::span<const node::NodeId> ids, BoundsKind kind) const;
    std::vector<node::NodeId> paint_order(std::vector<node::NodeId> ids) const;

    // ---- visitors and edit modes

    void visit_paints(const std::function<void(const tarnolite_color::Paint&)>& visit) const;
    void visit_placed(const std::function<void(const placed_document::PlacedDocument&)>& visit) const;
    void visit_images(const std::function<void(const node::ImageObject&)>& visit) const;
    void drop_edit_modes();
    // This document when it is not in mask editing; otherwise a copy (kept in
    // `storage`) without the editing mode.
    const Document& without_edit_modes(std::optional<Document>& storage) const;

    // ---- resources and upkeep

    // Loose swatches first, then the groups; "[Registration]" falls back to
    // the process-wide registration swatch.
    const tarnolite_color::swatch::Swatch* swatch(std::string_view name) const;
    void tidy_saved_selections();
    void prune_assets();
    std::string next_asset_name() const;
    std::optional<std::pair<double, double>> guide_span(const Guide& guide) const;
    bool guide_passes(const Guide& guide, double x, double y, double tolerance) const;
    void move_artboard_guides(std::uint32_t artboard, double dx, double dy);
    void map_artboard_guides(std::uint32_t artboard, const tarnolite_geom::Affine& m);
    void copy_artboard_guides(std::uint32_t source, std::uint32_t target, double dx, double dy);

    // ---- native file upkeep

    // Whether any node of the layers, the symbols' art or the pattern art
    // (masks included) is a placed native document.
    bool has_placed() const;
    // Removes the symbols, pattern definitions and image entries whose names
    // or keys begin "placed:" (a placed document brings them when loaded).
    void drop_placed_resources();
    // The image keys that only linked image objects and placed documents use.
    std::set<std::string> linked_only_images() const;
    // Turns an older file's "colorProfiles" entry of `unknown` into the
    // colour-profile settings when the record has none; the entry goes.
    void migrate_color_profiles();
    // Moves the colour-profile settings into that older entry (written by
    // the older file versions); nothing is stored when neither was set.
    void store_legacy_color_profiles();

private:
    static JsonValue nlohmann_empty_object();
    // The nodes from the top-level entry down to `id`, or empty.
    std::vector<const node::Node*> chain_nodes(node::NodeId id) const;
    // The list holding the node at `path`, every node above it made unshared.
    node::ChildList& list_mut(const std::vector<std::size_t>& path);

    // Where each node hangs; a cache that copies share, never compared.
    IdIndex m_index;
};

}  // namespace tarnolite_doc
