// Session::select, the shared procedure behind every change of the object
// selection. It is deliberately not an edit: no undo step, no refresh passes,
// and the document keeps counting as saved.
#include <utility>

#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {

using tarnolite_doc::Document;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::selection::Selection;

namespace {

// The objects a puppet warp record was made for: the integer ids listed under
// "ids" in its state.
std::vector<NodeId> puppet_ids(const tarnolite_doc::puppet::PuppetPins& pins) {
    std::vector<NodeId> out;
    const nlohmann::json& state = pins.state.get();
    if (!state.is_object()) return out;
    const auto it = state.find("ids");
    if (it == state.end() || !it->is_array()) return out;
    for (const auto& v : *it) {
        if (v.is_number_unsigned()) out.emplace_back(v.get<std::uint64_t>());
        else if (v.is_number_integer() && v.get<std::int64_t>() >= 0) out.emplace_back(v.get<std::uint64_t>());
    }
    return out;
}

void follow_with_layer(DocState& state, const std::vector<NodeId>& before) {
    const auto& ids = state.selection.ids;
    if (ids.empty() || ids == before) return;
    const Document& doc = *state.document;
    const auto layer = doc.layer_containing(ids.back());
    if (!layer || !doc.is_editable(*layer)) return;
    if (state.current_layer() != layer) {
        state.current_layer_id = layer;
        state.highlighted_row_ids.clear();
    }
}

void drop_stale_puppet(DocState& state) {
    const auto& pins = state.document->puppet_pins;
    if (!pins || puppet_ids(*pins) == state.selection.ids) return;
    const bool saved_was_current = state.saved == state.document;
    auto copy = std::make_shared<Document>(*state.document);
    copy->puppet_pins.reset();
    state.document = std::move(copy);
    if (saved_was_current) state.saved = state.document;
}

}  // namespace

EngineResult<void> Session::select(const SelectFn& change) {
    paint_memory.appearance_focus.reset();
    DocState* state = active_doc();
    if (!state) return std::unexpected(EngineError::no_document());
    const std::vector<NodeId> before = state->selection.ids;
    change(state->selection, *state->document);
    state->selection.prune(*state->document);
    follow_with_layer(*state, before);
    ++state->revision;
    drop_stale_puppet(*state);
    return {};
}

EngineResult<void> Session::select_ids(std::span<const NodeId> ids) {
    return select([ids](Selection& sel, const Document&) {
        sel.clear();
        for (NodeId id : ids) sel.add(id);
    });
}

}  // namespace tarnolite_engine
