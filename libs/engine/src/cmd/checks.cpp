#include "tarnolite/engine/checks.hpp"

#include <algorithm>

#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd {

namespace {

constexpr std::string_view NO_DOCUMENT = "no document open";
constexpr std::string_view NOTHING_SELECTED = "nothing selected";

}  // namespace

Availability always(const Session&) { return available(); }

Availability has_doc(const Session& session) {
    if (!session.active_doc()) return unavailable(std::string(NO_DOCUMENT));
    return available();
}

Availability has_selection(const Session& session) {
    const DocState* state = session.active_doc();
    if (!state) return unavailable(std::string(NO_DOCUMENT));
    if (state->selection.ids.empty()) return unavailable(std::string(NOTHING_SELECTED));
    return available();
}

Availability has_selection_or_guides(const Session& session) {
    const DocState* state = session.active_doc();
    if (!state) return unavailable(std::string(NO_DOCUMENT));
    if (state->selection.ids.empty() && state->selection.guides.empty()) {
        return unavailable(std::string(NOTHING_SELECTED));
    }
    return available();
}

Availability has_selection_or_artboard_tool(const Session& session) {
    if (session.tool && session.tool->id() == "artboard") return has_doc(session);
    return has_selection(session);
}

Availability has_multi(const Session& session) {
    const DocState* state = session.active_doc();
    if (!state) return unavailable(std::string(NO_DOCUMENT));
    if (state->selection.ids.size() < 2) return unavailable("select at least two objects");
    return available();
}

Availability has_clipboard(const Session& session) {
    if (!session.active_doc()) return unavailable(std::string(NO_DOCUMENT));
    if (session.clipboard.nodes.empty() && !session.clipboard.artboard) return unavailable("clipboard is empty");
    return available();
}

Availability has_anchors(const Session& session) {
    const DocState* state = session.active_doc();
    if (!state) return unavailable(std::string(NO_DOCUMENT));
    const auto& anchors = state->selection.anchors;
    const bool any =
        std::any_of(anchors.begin(), anchors.end(), [](const auto& entry) { return !entry.second.empty(); });
    if (!any) return unavailable("no anchor points selected");
    return available();
}

Availability can_undo(const Session& session) {
    const DocState* state = session.active_doc();
    if (!state || state->history.undo.empty()) return unavailable("nothing to undo");
    return available();
}

Availability can_redo(const Session& session) {
    const DocState* state = session.active_doc();
    if (!state || state->history.redo.empty()) return unavailable("nothing to redo");
    return available();
}

}  // namespace tarnolite_engine::cmd
