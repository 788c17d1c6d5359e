// The font commands that read: the fonts a document uses and whether the font
// database supplies them (`text.fonts`), the families and styles it offers
// (`text.fontList`), and a new scan of the font folders (`text.rescanFonts`).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_doc::node {
class Node;
}

namespace tarnolite_engine {
class Session;
}

namespace tarnolite_engine::cmd::fonts {

// The text objects a font command works on: those below the selected
// objects (selection only) or below every layer, each once, in pre-order.
EngineResult<std::vector<tarnolite_doc::node::NodeId>> scope(const Session& session, bool selection_only);

// (family, style, version) of a run, ordered by family, style, then version
// (no version first).
using UsedFont = std::tuple<std::string, std::string, std::optional<std::string>>;
// Adds the font of every run of every text node below `node`.
void used_fonts(std::set<UsedFont>& out, const tarnolite_doc::node::Node& node);

}  // namespace tarnolite_engine::cmd::fonts
