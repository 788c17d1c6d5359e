// The session's internal clipboard: detached copies of objects with every
// document resource they use (swatches, symbols, patterns, graphic styles,
// text styles, images), so that a paste into another document, or into the
// same one after the resources were deleted, reproduces the art. After an
// artboard was copied it also holds that artboard. The enabling checks read
// whether it holds anything; copying, pasting and the exchange formats fill it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tarnolite/color/swatch.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_engine::cmd::clipboard {

struct Clipboard {
    // Detached copies of the copied objects, each with its whole subtree and
    // the ids of the document it came from.
    std::vector<tarnolite_doc::node::Node> nodes;
    // Per object, the name of the nearest enclosing layer (for Paste
    // Remembers Layers); empty unless made from a selection.
    std::vector<std::optional<std::string>> layer_names;
    // The artboard the objects were copied from.
    std::optional<tarnolite_geom::Rect> source_board;
    // The uid of the open document the objects were copied from.
    std::optional<std::uint64_t> source_doc;
    // Set only when an artboard was copied or cut.
    std::optional<tarnolite_doc::Artboard> artboard;

    // The resources the objects use, each list in its document's order.
    std::vector<tarnolite_color::swatch::Swatch> swatches;
    std::vector<tarnolite_doc::Symbol> symbols;
    std::vector<tarnolite_doc::pattern::PatternDef> patterns;
    std::vector<tarnolite_doc::GraphicStyle> graphic_styles;
    std::vector<tarnolite_doc::text::TextStyleDef> char_styles;
    std::vector<tarnolite_doc::text::TextStyleDef> para_styles;
    std::map<std::string, tarnolite_doc::ImageBlob> images;

    bool empty() const { return nodes.empty() && !artboard; }

    // The objects of `ids` (those naming nothing skipped) with their layer
    // names, the artboard under their centre and their resources.
    static Clipboard copy(const tarnolite_doc::Document& doc, std::uint64_t source_doc,
                          const std::vector<tarnolite_doc::node::NodeId>& ids);
    // Everything inside the document's top-level layers.
    static Clipboard from_document(const tarnolite_doc::Document& doc);
    // The nodes with copies of the document's resources they use.
    static Clipboard gather(const tarnolite_doc::Document& doc, std::vector<tarnolite_doc::node::Node> nodes);
    // A standalone 100 x 100 pt document holding the objects on one layer
    // "Clipboard", with the resources.
    tarnolite_doc::Document to_document() const;
};

}  // namespace tarnolite_engine::cmd::clipboard
