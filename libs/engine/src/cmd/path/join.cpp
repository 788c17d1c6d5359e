// Joining two open paths (or closing one), Close Path, and Average.
#include <cmath>

#include <nlohmann/json.hpp>

#include "cmd/path/path.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::path {

using json = nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::Point;
using tarnolite_geom::path::Anchor;
using tarnolite_geom::path::AnchorKind;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;

namespace {

// End anchors closer than this merge into one.
constexpr double COINCIDENT = 1e-6;

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool is_path(const Document& doc, NodeId id) {
    const Node* node = doc.node(id);
    return node && node->kind.get_if<NodeKind::Path>();
}

SubPath* first_open(PathData& path) {
    for (auto& contour : path.subpaths) {
        if (!contour.closed) return &contour;
    }
    return nullptr;
}

EngineResult<json> close_single(Session& session, NodeId id) {
    return session.edit("Join", [&](Document& doc, auto&) -> EngineResult<json> {
        PathData* path = TARNOLITE_TRY(editable_path(doc, id));
        SubPath* contour = first_open(*path);
        if (!contour) return std::unexpected(EngineError::message_text("path is already closed"));
        auto& anchors = contour->anchors;
        if (anchors.size() >= 3 && distance(anchors.front().p, anchors.back().p) < COINCIDENT) {
            anchors.front().in = anchors.back().in;
            anchors.pop_back();
        }
        contour->closed = true;
        return json(nullptr);
    });
}

}  // namespace

EngineResult<json> join(const Command& command, const json& params) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const Document& current = *state->document;
    std::vector<NodeId> candidates;
    const auto ids = params.is_object() ? params.find("ids") : params.end();
    if (ids != params.end() && ids->is_array()) {
        for (const json& element : *ids) {
            std::optional<std::uint64_t> id;
            if (element.is_number_unsigned()) id = element.get<std::uint64_t>();
            else if (element.is_number_integer() && element.get<std::int64_t>() >= 0) id = element.get<std::int64_t>();
            if (!id) continue;
            if (!is_path(current, NodeId{*id})) return std::unexpected(command.bad(std::to_string(*id) + " isn't a path"));
            candidates.push_back(NodeId{*id});
        }
    } else {
        for (NodeId id : state->selection.ids) {
            if (is_path(current, id)) candidates.push_back(id);
        }
    }
    std::optional<std::pair<bool, bool>> ends;  // (A's end is "first", B's end is "last")
    if (const auto e = params.is_object() ? params.find("ends") : params.end(); e != params.end()) {
        auto word = [](const json& v) { return v.is_string() && (v == "first" || v == "last"); };
        if (!e->is_array() || e->size() != 2 || !word((*e)[0]) || !word((*e)[1])) {
            return std::unexpected(command.bad("ends must be two of \"first\" and \"last\""));
        }
        ends = std::pair{(*e)[0] == "first", (*e)[1] == "last"};
    }
    if (candidates.empty()) return std::unexpected(EngineError::message_text("select paths to join"));
    if (candidates.size() == 1) return close_single(session, candidates.front());
    const NodeId a_id = candidates[0];
    const NodeId b_id = candidates[1];
    if (a_id == b_id) return std::unexpected(command.bad("join two different paths"));
    return session.edit("Join", [&](Document& doc, auto& selection) -> EngineResult<json> {
        const Node* b_node = doc.node(b_id);
        const auto* b_path = b_node ? b_node->kind.get_if<NodeKind::Path>() : nullptr;
        if (!b_path) return std::unexpected(EngineError::no_such_object(b_id));
        PathData b_copy = b_path->path;
        PathData* a = TARNOLITE_TRY(editable_path(doc, a_id));
        SubPath* a_open = first_open(*a);
        SubPath* b_open = first_open(b_copy);
        if (!a_open || !b_open || a_open->anchors.empty() || b_open->anchors.empty()) {
            return std::unexpected(EngineError::message_text("join needs open paths"));
        }
        SubPath first = *a_open;
        SubPath second = *b_open;
        bool reverse_a = false;
        bool reverse_b = false;
        if (ends) {
            reverse_a = ends->first;
            reverse_b = ends->second;
        } else {
            const Point a0 = first.anchors.front().p, a1 = first.anchors.back().p;
            const Point b0 = second.anchors.front().p, b1 = second.anchors.back().p;
            const struct {
                double d;
                bool ra, rb;
            } options[] = {{distance(a1, b0), false, false},
                           {distance(a1, b1), false, true},
                           {distance(a0, b0), true, false},
                           {distance(a0, b1), true, true}};
            std::size_t best = 0;
            for (std::size_t i = 1; i < 4; ++i) {
                // Total order: a NaN ranks above every number, so it never wins over one.
                const double d = options[i].d, b = options[best].d;
                if (!std::isnan(d) && (std::isnan(b) || d < b)) best = i;
            }
            reverse_a = options[best].ra;
            reverse_b = options[best].rb;
        }
        if (reverse_a) first.reverse();
        if (reverse_b) second.reverse();
        auto& joined = first.anchors;
        std::size_t from = 0;
        if (distance(joined.back().p, second.anchors.front().p) < COINCIDENT) {
            joined.back().out = second.anchors.front().out;
            from = 1;
        }
        joined.insert(joined.end(), second.anchors.begin() + static_cast<std::ptrdiff_t>(from), second.anchors.end());
        first.closed = false;
        *a_open = std::move(first);
        TARNOLITE_TRY(doc.remove(b_id));
        selection.clear();
        selection.add(a_id);
        return json(nullptr);
    });
}

EngineResult<json> close_path(const Command& command, const json& params) {
    const auto id = index_param(params, "id");
    if (!id) return std::unexpected(command.bad("missing id"));
    const auto in = point_param(params, "in");
    const auto flag = params.is_object() ? params.find("independent") : params.end();
    const bool independent = flag != params.end() && flag->is_boolean() && flag->get<bool>();
    Session& session = command.session();
    TARNOLITE_TRY(session.doc());
    return session.edit("Close Path", [&](Document& doc, auto& selection) -> EngineResult<json> {
        PathData* path = TARNOLITE_TRY(editable_path(doc, NodeId{*id}));
        SubPath* last = nullptr;
        for (auto& contour : path->subpaths) {
            if (!contour.closed) last = &contour;
        }
        if (!last) return std::unexpected(EngineError::message_text("path is already closed"));
        last->closed = true;
        if (in && !last->anchors.empty()) {
            Anchor& a = last->anchors.front();
            a.in = *in;
            if (!independent) {
                a.out = Point{2 * a.p.x - in->x, 2 * a.p.y - in->y};
                a.kind = AnchorKind::Smooth;
            }
        }
        selection.clear();
        selection.add(NodeId{*id});
        return json(nullptr);
    });
}

EngineResult<json> average(const Command& command, const json& params) {
    Session& session = command.session();
    const std::vector<AnchorTarget> targets = TARNOLITE_TRY(anchor_targets(session));
    const Document& current = *TARNOLITE_TRY(session.doc())->document;
    double sx = 0.0, sy = 0.0;
    std::size_t count = 0;
    for (const AnchorTarget& target : targets) {
        const auto* path = current.node(target.id)->kind.get_if<NodeKind::Path>();
        for (const auto& [s, a] : target.anchors) {
            if (s >= path->path.subpaths.size() || a >= path->path.subpaths[s].anchors.size()) continue;
            const Point p = path->path.subpaths[s].anchors[a].p;
            sx += p.x;
            sy += p.y;
            ++count;
        }
    }
    if (count == 0) return json(nullptr);
    const Point mean{sx / static_cast<double>(count), sy / static_cast<double>(count)};
    const auto axis = params.is_object() ? params.find("axis") : params.end();
    const std::string word = axis != params.end() && axis->is_string() ? axis->get<std::string>() : "both";
    return session.edit("Average", [&](Document& doc, auto&) -> EngineResult<json> {
        for (const AnchorTarget& target : targets) {
            PathData* path = TARNOLITE_TRY(editable_path(doc, target.id));
            for (const auto& [s, i] : target.anchors) {
                if (s >= path->subpaths.size() || i >= path->subpaths[s].anchors.size()) continue;
                Anchor& a = path->subpaths[s].anchors[i];
                Point to = mean;
                if (word == "vertical") to = {mean.x, a.p.y};
                if (word == "horizontal") to = {a.p.x, mean.y};
                const tarnolite_geom::Vec2 by = to - a.p;
                a.p = a.p + by;
                a.in = a.in + by;
                a.out = a.out + by;
            }
        }
        return json(nullptr);
    });
}

}  // namespace tarnolite_engine::cmd::path
