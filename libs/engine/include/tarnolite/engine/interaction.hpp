// An open pointer gesture on one document: everything needed to put the
// document back as it was when the gesture began, and the command it last
// previewed. While it is open, edits raise the revision but push no undo step;
// the gesture becomes one step when it is committed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/doc/selection.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine {

// A command previewed inside a gesture: its id and its parameters with the
// values its handler noted for the journal.
struct PreviewedCommand {
    std::string id;
    tarnolite_doc::JsonValue params;

    bool operator==(const PreviewedCommand&) const = default;
};

struct Interaction {
    tarnolite_doc::selection::Selection selection;
    std::optional<tarnolite_doc::node::NodeId> current_layer;
    std::optional<tarnolite_doc::node::NodeId> isolated;
    std::string label;
    std::vector<tarnolite_doc::node::NodeId> highlighted_rows;
    std::optional<PreviewedCommand> last_preview;
    std::optional<std::string> highlighted_variable;
    std::optional<tarnolite_doc::JsonValue> repeat;
    // The document at the start: the same shared object the state held then.
    std::shared_ptr<const tarnolite_doc::Document> snapshot;
};

}  // namespace tarnolite_engine
