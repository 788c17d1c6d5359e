#include <algorithm>
#include <cmath>
#include <variant>

#include <nlohmann/json.hpp>

#include "cmd/docinfo/docinfo.hpp"
#include "cmd/edit/roots.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::docinfo {

using tarnolite_doc::Document;
using tarnolite_doc::appearance::StrokeAlign;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::selection::Selection;

namespace {

// std::round takes halves away from zero, as the snapping wants.
double whole(double v) { return std::round(v); }

// Rounds the node's own strokes; answers the half-point offset an odd,
// centred stroke asks for.
double round_strokes(Node& node) {
    double offset = 0.0;
    for (auto& item : node.appearance.items) {
        auto* stroke = std::get_if<StrokeLayer>(&item);
        if (!stroke || !(stroke->width > 0.0)) continue;
        stroke->width = std::max(whole(stroke->width), 1.0);
        const bool odd = std::fmod(stroke->width, 2.0) == 1.0;
        if (odd && stroke->align == StrokeAlign::Center) offset = 0.5;
    }
    return offset;
}

double snapped_scale(double size) { return size > 1e-9 ? std::max(whole(size), 1.0) / size : 1.0; }

void snap(Node& node) {
    const double o = round_strokes(node);
    const auto bounds = node.geometric_bounds();
    if (!bounds) return;
    const double x0 = bounds->x0;
    const double y0 = bounds->y0;
    const double sx = snapped_scale(bounds->x1 - bounds->x0);
    const double sy = snapped_scale(bounds->y1 - bounds->y0);
    const tarnolite_geom::Affine m{sx, 0.0, 0.0, sy, whole(x0 - o) + o - sx * x0, whole(y0 - o) + o - sy * y0};
    node.transform_scaled(m, {});
}

}  // namespace

EngineResult<nlohmann::json> pixel_perfect(const Command& command, const nlohmann::json& params) {
    Session& session = command.session();
    std::vector<NodeId> ids;
    if (params.is_object() && params.contains("ids")) {
        ids = TARNOLITE_TRY(targets(session, params));
        TARNOLITE_TRY(session.doc());
    } else {
        ids = TARNOLITE_TRY(edit::selected_roots(session));
    }
    TARNOLITE_TRY(session.edit(command.record().label, [&](Document& doc, Selection&) -> EngineResult<void> {
        for (NodeId id : ids) {
            if (Node* node = doc.node_mut(id)) snap(*node);
        }
        return {};
    }));
    return nlohmann::json{{"count", ids.size()}};
}

}  // namespace tarnolite_engine::cmd::docinfo
