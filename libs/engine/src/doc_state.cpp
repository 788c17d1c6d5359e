#include "tarnolite/engine/doc_state.hpp"

#include <algorithm>

#include "cmd/fileio/file_stem.hpp"
#include "tarnolite/doc/document.hpp"

namespace tarnolite_engine {

using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;

std::atomic<std::uint64_t> NEXT_DOC_UID{1};

namespace {

bool is_layer(const Node* n) { return n != nullptr && n->kind.get_if<NodeKind::Layer>() != nullptr; }

bool is_layer_or_group(const Node* n) {
    return n != nullptr &&
           (n->kind.get_if<NodeKind::Layer>() != nullptr || n->kind.get_if<NodeKind::Group>() != nullptr);
}

}  // namespace

DocState::DocState(Document doc, std::optional<std::string> path)
    : file_path(std::move(path)), uid(NEXT_DOC_UID.fetch_add(1, std::memory_order_relaxed)) {
    if (doc.layers_open) {
        open_rows.ids.insert(doc.layers_open->begin(), doc.layers_open->end());
        doc.layers_open.reset();
    } else {
        for (const auto& layer : doc.layers) open_rows.ids.insert(layer->id);
    }
    last_view = std::move(doc.last_view);
    doc.last_view.reset();
    current_layer_id = doc.default_layer();
    document = std::make_shared<const Document>(std::move(doc));
    saved = document;
}

std::string DocState::title() const {
    std::optional<std::string> name = file_path ? cmd::fileio::file_name(*file_path) : std::nullopt;
    std::string shown = name ? std::move(*name) : document->title;
    if (converted) return cmd::fileio::file_stem(shown) + " [Converted]";
    if (recovered) return cmd::fileio::file_stem(shown) + " [Recovered]";
    return shown;
}

void DocState::mark_unsaved() {
    saved = std::make_shared<const Document>(Document::new_with_mode(1.0, 1.0, document->color_mode));
}

std::optional<NodeId> DocState::current_layer() const {
    if (current_layer_id && is_layer(document->node(*current_layer_id))) return current_layer_id;
    return std::nullopt;
}

std::vector<NodeId> DocState::highlighted_rows() const {
    std::vector<NodeId> out;
    for (NodeId id : highlighted_row_ids) {
        if (document->node(id) != nullptr) out.push_back(id);
    }
    return out;
}

std::optional<NodeId> DocState::insertion_parent() const {
    const Document& doc = *document;
    if (isolated_group && is_layer_or_group(doc.node(*isolated_group))) return isolated_group;
    if (current_layer_id && is_layer(doc.node(*current_layer_id))) {
        const auto chain = doc.ancestry(*current_layer_id);
        const bool usable = !chain || std::all_of(chain->begin(), chain->end(), [&](NodeId id) {
            const Node* n = doc.node(id);
            return n != nullptr && n->visible && !n->locked;
        });
        if (usable) return current_layer_id;
    }
    return doc.default_layer();
}

std::optional<std::vector<NodeId>> OpenRows::saved(const Document& doc) const {
    if (doc.layers.empty()) return std::nullopt;
    std::vector<NodeId> open;
    std::vector<NodeId> top;
    for (const auto& layer : doc.layers) {
        top.push_back(layer->id);
        layer->walk([&](const Node& n) {
            if (n.kind.is_container() && ids.contains(n.id)) open.push_back(n.id);
        });
    }
    std::sort(open.begin(), open.end());
    std::sort(top.begin(), top.end());
    if (open == top) return std::nullopt;
    return open;
}

void DocState::push_undo(HistoryEntry entry) {
    if (undo_group) {
        if (undo_group->document && !history.undo.empty() && history.undo.back().document == undo_group->document) {
            return;
        }
        undo_group->document = entry.document;
        if (!undo_group->start_document) {
            undo_group->start_document = entry.document;
            undo_group->start_selection = entry.selection;
        }
    }
    history.undo.push_back(std::move(entry));
    while (history.undo.size() > history.limit) history.undo.erase(history.undo.begin());
    history.redo.clear();
}

namespace {

// Takes the newest step of `from`, puts the current state onto `to` under the
// step's label and makes the step's state current.
std::string step(DocState& state, std::vector<HistoryEntry>& from, std::vector<HistoryEntry>& to) {
    HistoryEntry taken = std::move(from.back());
    from.pop_back();
    to.push_back(HistoryEntry{std::move(state.selection), taken.label, std::move(state.document)});
    state.document = std::move(taken.document);
    state.selection = std::move(taken.selection);
    state.revision += 1;
    state.selection.prune(*state.document);
    return std::move(taken.label);
}

}  // namespace

EngineResult<std::string> DocState::undo() {
    if (history.undo.empty()) return std::unexpected(EngineError::message_text("nothing to undo"));
    return step(*this, history.undo, history.redo);
}

EngineResult<std::string> DocState::redo() {
    if (history.redo.empty()) return std::unexpected(EngineError::message_text("nothing to redo"));
    return step(*this, history.redo, history.undo);
}

}  // namespace tarnolite_engine
