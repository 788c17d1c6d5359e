// Small command handlers for tests of the tool host and the pointer
// interaction, installed over catalogue records with CommandOverride.
#pragma once

#include <nlohmann/json.hpp>

#include "engine_support.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::testing {

// Applies the matrix to every selected object as one edit labelled `label`.
inline EngineResult<void> transform_selection(Session& s, std::string_view label, const tarnolite_geom::Affine& m) {
    return s.edit_with(label, [&](Document& d, tarnolite_doc::selection::Selection& sel) -> EngineResult<void> {
        for (NodeId id : sel.ids) {
            Node* n = d.node_mut(id);
            if (!n) return std::unexpected(EngineError::no_such_object(id));
            n->transform_scaled(m, {});
        }
        return {};
    });
}

// object.move {dx, warning?}: moves the selection right; answers the warning
// text when one is given.
inline EngineResult<json> move_selection(Session& s, const json& p) {
    TARNOLITE_TRY(transform_selection(s, cmd::find_command("object.move")->label,
                                      tarnolite_geom::Affine::translate({cmd::f64_or(p, "dx", 0.0), 0.0})));
    if (p.contains("warning")) return json{{"warning", p.at("warning")}};
    return json::object();
}

// object.transform {matrix, copy?}
inline EngineResult<json> transform_matrix(Session& s, const json& p) {
    const auto m = cmd::matrix_param(p, "matrix");
    if (!m) return std::unexpected(cmd::bad("object.transform", "missing matrix"));
    TARNOLITE_TRY(transform_selection(s, "Transform", tarnolite_geom::Affine::from_coeffs(*m)));
    return json::object();
}

// object.group: always refused.
inline EngineResult<json> refuse(Session&, const json&) {
    return std::unexpected(EngineError::message_text("refused"));
}

// A session with three_rects open and rectangle 2 selected.
inline void open_three_rects(Session& s) {
    s.add_document(three_rects(), std::nullopt);
    s.active_doc()->selection.set(std::vector{NodeId{2}});
}

}  // namespace tarnolite_engine::testing
