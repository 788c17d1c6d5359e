// Deleting the direct-selected anchors (opening closed paths there) and
// cutting paths apart at them.
#include <nlohmann/json.hpp>

#include "cmd/draw2/draw2.hpp"
#include "cmd/path/path.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::path {

using json = nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::selection::AnchorRef;
using tarnolite_doc::selection::AnchorSet;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;

namespace {

// The contour without the anchors listed; a closed one opens at the highest
// of them and is read on from the anchor after it.
void delete_from(SubPath& contour, const std::vector<std::size_t>& descending) {
    std::vector<bool> gone(contour.anchors.size(), false);
    for (std::size_t index : descending) gone[index] = true;
    std::vector<tarnolite_geom::path::Anchor> kept;
    const std::size_t n = contour.anchors.size();
    if (contour.closed) {
        const std::size_t start = descending.front() + 1;
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (start + k) % n;
            if (!gone[i]) kept.push_back(contour.anchors[i]);
        }
        contour.closed = false;
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            if (!gone[i]) kept.push_back(contour.anchors[i]);
        }
    }
    contour.anchors = std::move(kept);
}

struct PlanEntry {
    NodeId id;
    std::vector<SubPath> pieces;
    std::vector<bool> flags;
    bool single = false;
};

}  // namespace

EngineResult<json> delete_anchors(const Command& command, const json&) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const std::map<NodeId, AnchorSet> sets = state->selection.anchors;
    return session.edit("Clear", [&](Document& doc, auto& selection) -> EngineResult<json> {
        for (const auto& [id, set] : sets) {
            PathData* path = TARNOLITE_TRY(editable_path(doc, id));
            // Per subpath, its referenced anchors from the highest down.
            std::map<std::size_t, std::vector<std::size_t>, std::greater<>> per;
            for (auto it = set.rbegin(); it != set.rend(); ++it) {
                if (it->first < path->subpaths.size() && it->second < path->subpaths[it->first].anchors.size()) {
                    per[it->first].push_back(it->second);
                }
            }
            for (const auto& [s, indices] : per) delete_from(path->subpaths[s], indices);
            std::erase_if(path->subpaths, [](const SubPath& c) { return c.anchors.size() < 2; });
            if (path->subpaths.empty()) TARNOLITE_TRY(doc.remove(id));
        }
        selection.clear();
        selection.anchors.clear();
        return json(nullptr);
    });
}

EngineResult<json> cut_at_anchors(const Command& command, const json&) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const Document& current = *state->document;
    std::vector<PlanEntry> plan;
    for (const auto& [id, set] : state->selection.anchors) {
        const Node* node = current.node(id);
        const auto* path = node ? node->kind.get_if<NodeKind::Path>() : nullptr;
        if (!path) continue;
        PlanEntry entry{id, {}, {}, path->path.subpaths.size() == 1};
        bool any = false;
        for (std::size_t m = 0; m < path->path.subpaths.size(); ++m) {
            const SubPath& contour = path->path.subpaths[m];
            std::vector<std::size_t> cuts;
            for (const AnchorRef& ref : set) {
                if (ref.first == m) cuts.push_back(ref.second);
            }
            std::vector<SubPath> pieces = contour.cut_at(cuts);
            for (std::size_t p = 0; p < pieces.size(); ++p) {
                const bool flag = contour.closed ? !pieces[p].closed : p > 0;
                any = any || flag;
                entry.flags.push_back(flag);
                entry.pieces.push_back(std::move(pieces[p]));
            }
        }
        if (any) plan.push_back(std::move(entry));
    }
    if (plan.empty()) {
        return std::unexpected(command.bad("direct-select anchor points to cut at (not the end points of open paths)"));
    }
    return session.edit("Cut Path", [&](Document& doc, auto& selection) -> EngineResult<json> {
        std::vector<NodeId> ids;
        std::vector<std::pair<NodeId, AnchorRef>> chosen;
        for (PlanEntry& entry : plan) {
            if (entry.single) {
                std::vector<PathData> pieces;
                pieces.reserve(entry.pieces.size());
                for (SubPath& piece : entry.pieces) pieces.push_back(PathData::single(std::move(piece)));
                const std::vector<NodeId> made = TARNOLITE_TRY(draw2::replace_with_pieces(doc, entry.id, std::move(pieces)));
                for (std::size_t i = 0; i < made.size(); ++i) {
                    if (entry.flags[i]) chosen.emplace_back(made[i], AnchorRef{0, 0});
                }
                ids.insert(ids.end(), made.begin(), made.end());
            } else {
                PathData* path = TARNOLITE_TRY(editable_path(doc, entry.id));
                path->subpaths = std::move(entry.pieces);
                for (std::size_t i = 0; i < entry.flags.size(); ++i) {
                    if (entry.flags[i]) chosen.emplace_back(entry.id, AnchorRef{i, 0});
                }
                ids.push_back(entry.id);
            }
        }
        selection.clear();
        selection.anchors.clear();
        for (const auto& [id, ref] : chosen) {
            selection.add(id);
            selection.anchors[id].insert(ref);
        }
        return draw2::ids_json(ids);
    });
}

}  // namespace tarnolite_engine::cmd::path
