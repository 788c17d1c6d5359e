// What the SVG writer asks of subsystems that sit above it or are not part
// of the program yet: baking live effects, text
// outlines, the union of clip shapes and symbol tinting. One process-wide
// set, installed at start-up before any export; each absent service answers
// as if it had nothing to do (described with each).
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"

namespace tarnolite_svg::exporter {

struct Services {
    // A copy of the document with live effects and appearances expanded into
    // plain art, or none when nothing needs it. Absent: the document is
    // written as it is.
    std::function<std::optional<tarnolite_doc::Document>(const tarnolite_doc::Document&)> bake_document;
    // Text as clip geometry. Absent: text clips to nothing.
    tarnolite_doc::node::TextOutliner outline_text;
    // One path covering several clip shapes. Absent: the paths are joined and
    // filled non-zero.
    tarnolite_doc::node::ClipCombiner unite;
    // A symbol's art tinted as an instance asks. Absent: the art unchanged.
    std::function<tarnolite_doc::node::Node(const tarnolite_doc::node::Node& art,
                                            const tarnolite_doc::node::Node& instance)>
        instance_art;
};

void install_services(Services services);
const Services& services();

}  // namespace tarnolite_svg::exporter
