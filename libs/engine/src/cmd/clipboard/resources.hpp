// The resources that travel with copied objects: their kinds, the references
// art makes to them, what a set of objects uses, and the rewrites that pasted
// objects go through when resources arrive under other names or ids.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tarnolite/color/color.hpp"
#include "tarnolite/color/paint.hpp"
#include "tarnolite/color/swatch.hpp"
#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/graphic_style.hpp"
#include "tarnolite/doc/node_fwd.hpp"
#include "tarnolite/doc/pattern_def.hpp"
#include "tarnolite/doc/symbol.hpp"
#include "tarnolite/doc/text_style_def.hpp"

namespace tarnolite_engine::cmd::clipboard::resources {

// The kinds of resource, in this order; `res_name` gives the word paste
// results list them under.
enum class Res : std::uint8_t { Image, Symbol, Pattern, Swatch, CharStyle, ParaStyle, Brush, GraphicStyle };
std::string_view res_name(Res kind);

// One reference found in art.
struct Named {
    Res kind;
    std::string name;
};
// A swatch link as paints carry it: the swatch and the tint applied.
struct Tint {
    std::string swatch;
    float tint = 1.0f;
};
// A graphic style by id.
struct Style {
    std::uint32_t id = 0;
};
using Ref = std::variant<Named, Tint, Style>;
using RefSink = std::function<void(Ref)>;

// The references one paint makes, in order: a linked solid's swatch and tint;
// a gradient's own swatch, then each linked stop; a pattern's name.
void paint_refs(const tarnolite_color::Paint& paint, const RefSink& sink);
// The references of a node and its subtree, pre-order, mask art included.
void node_refs(const tarnolite_doc::node::Node& node, const RefSink& sink);

// Where names are followed to their definitions.
struct ResourceSource {
    std::span<const tarnolite_color::swatch::Swatch* const> swatches;
    std::span<const tarnolite_doc::Symbol> symbols;
    std::span<const tarnolite_doc::pattern::PatternDef> patterns;
    std::span<const tarnolite_doc::GraphicStyle> graphic_styles;
    std::span<const tarnolite_doc::text::TextStyleDef> char_styles;
    std::span<const tarnolite_doc::text::TextStyleDef> para_styles;
};

// What a set of objects uses, following each definition once.
struct Used {
    // Distinct (swatch, tint) pairs with a tint below 1, first met first.
    std::vector<std::pair<std::string, float>> tints;
    std::map<Res, std::set<std::string>> names;
    std::set<std::uint32_t> style_ids;

    static Used of(const ResourceSource& source, std::span<const tarnolite_doc::node::Node> nodes);
    // Whether the swatch travels with the objects: global and spot colours and
    // gradient swatches by name, tint swatches by exact (name, tint); never
    // "[Registration]", process colours or pattern swatches.
    bool carries(const tarnolite_color::swatch::Swatch& swatch) const;
    bool uses(Res kind, std::string_view name) const;
};

// Renames, style ids and global colours with which pasted art is rewritten.
struct Relink {
    std::map<Res, std::map<std::string, std::string>> names;
    std::map<std::uint32_t, std::uint32_t> styles;
    std::map<std::string, tarnolite_color::Color> colors;

    void name(Res kind, std::string& name) const;
    void paint(tarnolite_color::Paint& paint) const;
    void appearance(std::vector<tarnolite_doc::appearance::AppearanceItem>& items) const;
    // The node, its mask art and its descendants; shared parts are copied first.
    void node(tarnolite_doc::node::Node& node) const;
};

}  // namespace tarnolite_engine::cmd::clipboard::resources
