// The writer record shared by every SVG element writer, one per export. The
// body is written first: it fills the style list, the definitions and the
// used ids that the head, written around it afterwards, depends on.
//
// Every piece of writer state that a subtree changes (depth, transforms,
// flags, captured texts) is put back when the subtree is finished.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/svg/export.hpp"

namespace tarnolite_svg::exporter {

// One style property: a static name and its value text.
struct Prop {
    std::string_view name;
    std::string value;
};
using Props = std::vector<Prop>;

// Reuse flags of a symbol's art: may be placed translated, rotated or
// mirrored, under any transform.
using ReuseFlags = std::array<bool, 3>;

// Patterns whose tiles hold patterns can multiply without bound: past this
// many written tiles in one export a pattern paints nothing.
inline constexpr std::uint64_t MAX_PATTERN_TILES = 250'000;

class Writer {
public:
    Writer(const tarnolite_doc::Document& document, const ExportOptions& options, std::string token);

    const tarnolite_doc::Document& doc;
    const ExportOptions& opt;
    const std::string token;

    std::string body;
    std::string defs;
    std::vector<std::string> styles;
    std::unordered_map<std::string, std::size_t> style_index;
    std::vector<std::string> warnings;
    std::unordered_set<std::string> used_ids;
    std::unordered_map<tarnolite_doc::node::NodeId, std::string> id_map;
    std::vector<LinkedImage> linked;

    tarnolite_geom::Affine xf;
    tarnolite_geom::Affine pin;
    std::uint32_t depth = 1;
    std::uint32_t layer_nesting = 0;
    std::uint32_t symbol_nesting = 0;
    bool knockout = false;
    bool secondary = false;

    // ---- lines, definitions, warnings
    void line(std::string_view text);
    void def(std::uint32_t level, std::string_view text);
    void warn(std::string_view message);
    std::string num(double v) const;
    std::string matrix(const tarnolite_geom::Affine& m) const;

    // ---- ids
    void assign_name_ids();
    std::string id_attr(const tarnolite_doc::node::Node& node) const;
    std::string fresh_id(std::string_view base);
    std::string unique_id(std::string_view name);

    // ---- nodes
    void children(const tarnolite_doc::node::ChildList& kids, std::size_t from = 0);
    void node(const tarnolite_doc::node::Node& node);
    void node_body(const tarnolite_doc::node::Node& node);
    Props group_props(const tarnolite_doc::node::Node& node, bool inherited_knockout) const;
    void group_children(tarnolite_doc::node::KindTag kind, tarnolite_doc::node::Knockout setting,
                        const tarnolite_doc::node::ChildList& kids, std::size_t from = 0);
    std::string attrs(const Props& props);
    std::size_t style_class(const std::string& text);

    // ---- shapes and paints
    std::string path_d(const std::vector<tarnolite_geom::path::SubPath>& subpaths) const;
    void path_d_into(std::string& out, const std::vector<tarnolite_geom::path::SubPath>& subpaths) const;
    // `closed`: the last subpath written closes the path (aligned strokes
    // are cut back to their side only then).
    void shape(const tarnolite_doc::node::Node& node, const std::string& d,
               tarnolite_geom::path::FillRule rule, const std::optional<tarnolite_geom::Rect>& bounds, bool closed);
    // The clip or mask attribute that cuts a stroke drawn at `width` back to
    // the inside or the outside of the path `d`.
    std::string align_attr(const tarnolite_doc::appearance::StrokeLayer& stroke, double width,
                           tarnolite_doc::appearance::StrokeAlign align, const std::string& d,
                           tarnolite_geom::path::FillRule rule, const std::optional<tarnolite_geom::Rect>& bounds);
    std::string paint(const tarnolite_color::Paint& paint, const std::optional<tarnolite_geom::Rect>& box);
    void fill_props(const tarnolite_doc::appearance::FillLayer& fill, bool even_odd,
                    const std::optional<tarnolite_geom::Rect>& box, Props& out);
    void stroke_props(const tarnolite_doc::appearance::StrokeLayer& stroke, double width,
                      const std::optional<tarnolite_geom::Rect>& box, Props& out);

    // ---- filters
    // Opens one filter group per raster effect of the list (the first effect
    // innermost) and answers how many; the caller closes them.
    std::uint32_t open_filters(const tarnolite_doc::node::Node& node,
                               const std::vector<tarnolite_doc::appearance::Effect>& effects);

    // ---- images
    void image(const tarnolite_doc::node::Node& node, const tarnolite_doc::node::ImageObject& image);
    std::optional<std::string> image_href(const std::string& key, const std::optional<tarnolite_doc::links::LinkInfo>& link);
    std::string blob_href(const tarnolite_doc::ImageBlob& blob);
    void share_images(const tarnolite_doc::node::Node& expansion);
    // A freeform gradient as a PNG of its colour field over the bounds
    // (document space), clipped to the path texts (output space).
    void raster_paint(const tarnolite_color::gradient::GradientPaint& paint, const tarnolite_geom::Rect& bounds,
                      const std::vector<std::string>& paths, tarnolite_geom::path::FillRule rule, const Props& props,
                      std::string_view extra);

    // ---- symbols, masks, knockout
    void symbol_instance(const tarnolite_doc::node::Node& node);
    std::optional<std::string> symbol_use(const tarnolite_doc::Symbol& symbol, const tarnolite_doc::node::Node& instance,
                                          const tarnolite_geom::Affine& instance_xf);
    void masked(const tarnolite_doc::node::Node& node);
    void knockout_group(const tarnolite_doc::node::ChildList& kids, std::size_t from);

private:
    struct SymbolEntry {
        std::optional<std::string> id;
        ReuseFlags reuse{true, true, true};
    };

    std::unordered_set<std::string> m_warned;
    std::map<std::tuple<std::string, std::uint32_t, std::uint32_t>, std::string> m_shared_images;
    std::unordered_map<std::string, SymbolEntry> m_symbols;
    std::optional<std::string> m_knockout_filter;
    std::unordered_map<std::string, std::string> m_gradients;
    std::unordered_map<std::string, std::string> m_patterns;
    std::uint32_t m_pattern_nesting = 0;
    std::uint64_t m_pattern_tiles = 0;

    void plain_group(const tarnolite_doc::node::Node& node, const tarnolite_doc::node::ChildList& kids,
                     tarnolite_doc::node::KindTag kind);
    void clip_group(const tarnolite_doc::node::Node& node, const tarnolite_doc::node::ChildList& kids,
                    tarnolite_doc::node::KindTag kind);
    void live(const tarnolite_doc::node::Node& node);
    std::string gradient(const tarnolite_color::gradient::GradientPaint& paint,
                         const std::optional<tarnolite_geom::Rect>& box);
    std::string pattern(const tarnolite_color::Paint::Pattern& paint);
    // Writes into an empty body at `at_depth` and hands back what was written.
    template <class F>
    std::string capture(std::uint32_t at_depth, F&& write);
};

template <class F>
std::string Writer::capture(std::uint32_t at_depth, F&& write) {
    std::string saved_body;
    saved_body.swap(body);
    const std::uint32_t saved_depth = depth;
    depth = at_depth;
    write();
    std::string captured;
    captured.swap(body);
    body.swap(saved_body);
    depth = saved_depth;
    return captured;
}

// One complete SVG text; `token` goes in front of every generated id and class.
Output write(const tarnolite_doc::Document& document, const ExportOptions& options,
             std::optional<std::span<const std::uint8_t>> native, std::string token);

// Moves pattern paints and unlinked opacity masks of the node and everything
// below it by `m`, so that they keep their place on the page while the
// geometry is moved by the inverse.
void pin_to_page(tarnolite_doc::node::Node& node, const tarnolite_geom::Affine& m);

// The transparency properties of a node: display, opacity, blend, isolation.
Props transparency(const tarnolite_doc::node::Node& node);
// "multiply", "color-burn"...; empty for Normal.
std::string_view blend_name(tarnolite_color::blend::BlendMode mode);
// "#rrggbb" of the colour's display RGB, halves rounded away from zero.
std::string color_hex(const tarnolite_color::Color& color);

}  // namespace tarnolite_svg::exporter
