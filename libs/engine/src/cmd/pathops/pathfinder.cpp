// The ten pathfinder commands: the selected roots, back to front, become
// styled shapes; the pathfinder operation combines them; the result (one
// object for a shape mode, one group of pieces for a division) takes the
// front-most root's place and every root goes, as one undo step.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "cmd/edit/roots.hpp"
#include "cmd/pathops/pathops.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/pathops/normalize.hpp"
#include "tarnolite/pathops/pathfinder.hpp"

namespace tarnolite_engine::cmd::pathops {

using json = nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;
using tarnolite_pathops::pathfinder::PathfinderOp;
using tarnolite_pathops::pathfinder::Shape;

namespace {

bool shape_mode(PathfinderOp op) {
    return op == PathfinderOp::Unite || op == PathfinderOp::MinusFront || op == PathfinderOp::Intersect ||
           op == PathfinderOp::Exclude || op == PathfinderOp::MinusBack;
}

bool has_anchor(const PathData& path) {
    for (const auto& contour : path.subpaths) {
        if (!contour.anchors.empty()) return true;
    }
    return false;
}

// The shapes of the roots, back to front, with their styles.
struct Inputs {
    std::vector<Shape> shapes;
    StyleList styles;
    // Some outline holds a coordinate that is not finite.
    bool invalid = false;

    void add(PathData path, FillRule rule, Style style) {
        if (!has_anchor(path)) return;
        if (!finite_path(path)) invalid = true;
        const std::uint64_t index = styles.index_of(std::move(style));
        shapes.push_back(Shape{std::move(path), index, rule});
    }
};

Inputs collect(const Document& doc, std::span<const NodeId> roots, bool unite_groups, EngineError& missing,
               bool& failed) {
    Inputs in;
    std::vector<const Node*> found;
    for (NodeId root : roots) {
        const Node* node = doc.node(root);
        if (!node) {
            missing = EngineError::no_such_object(root);
            failed = true;
            return in;
        }
        found.clear();
        leaves(*node, found);
        if (unite_groups && found.size() >= 2) {
            std::vector<std::pair<PathData, FillRule>> outlines;
            outlines.reserve(found.size());
            bool finite = true;
            for (const Node* leaf : found) {
                if (auto outline = node_path(*leaf)) {
                    finite = finite && finite_path(outline->first);
                    outlines.push_back(std::move(*outline));
                }
            }
            if (!finite) {
                // Never unite what holds NaN or infinities: the run fails below.
                in.invalid = true;
                in.add(std::move(outlines.front().first), FillRule::NonZero, leaf_style(*found.back()));
                continue;
            }
            std::vector<tarnolite_pathops::boolean::UnionItem> items;
            items.reserve(outlines.size());
            for (const auto& [path, rule] : outlines) items.push_back({&path, rule});
            in.add(tarnolite_pathops::boolean::unite_all(items), FillRule::NonZero, leaf_style(*found.back()));
            continue;
        }
        for (const Node* leaf : found) {
            if (auto outline = node_path(*leaf)) in.add(std::move(outline->first), outline->second, leaf_style(*leaf));
        }
    }
    return in;
}

// Outline pieces are strokes: no fill, one 1 pt basic stroke painted with the
// style's fill, else its stroke.
tarnolite_doc::appearance::Appearance outline_look(const Style& style) {
    tarnolite_color::Paint paint = style.appearance.fill_paint();
    if (paint.is_none()) paint = style.appearance.stroke_paint();
    auto look = tarnolite_doc::appearance::Appearance::basic(tarnolite_color::Paint::none(), std::move(paint), 1.0);
    look.items.erase(look.items.begin());
    return look;
}

}  // namespace

EngineResult<json> run_pf(const Command& command, std::uint8_t code) {
    Session& session = command.session();
    const auto op = static_cast<PathfinderOp>(code);
    const std::string label(command.record().label);
    const std::vector<NodeId> roots = TARNOLITE_TRY(edit::selected_roots(session));
    if (roots.empty()) return std::unexpected(EngineError::message_text("nothing selected"));
    const NodeId front = roots.back();
    return session.edit(label, [&](Document& doc, tarnolite_doc::selection::Selection& selection) -> EngineResult<json> {
        EngineError missing = EngineError::message_text("");
        bool failed = false;
        Inputs in = collect(doc, roots, shape_mode(op), missing, failed);
        if (failed) return std::unexpected(missing);
        if (in.shapes.empty()) {
            return std::unexpected(EngineError::message_text(label + ": select paths, compound paths, groups or text"));
        }
        if (in.invalid) return std::unexpected(EngineError::message_text("paths contain invalid coordinates"));
        std::vector<Shape> results = tarnolite_pathops::pathfinder::pathfinder(op, in.shapes);
        const auto& styles = in.styles.styles();
        if (std::none_of(results.begin(), results.end(), [](const Shape& s) { return has_anchor(s.path); })) {
            return std::unexpected(EngineError::message_text(label + " produced an empty result"));
        }
        const auto at = doc.position(front);
        if (!at) return std::unexpected(EngineError::no_such_object(front));
        Node made;
        if (shape_mode(op)) {
            auto first = std::find_if(results.begin(), results.end(), [](const Shape& s) { return has_anchor(s.path); });
            if (first->style >= styles.size()) {
                return std::unexpected(EngineError::message_text(label + ": lost track of a shape's style"));
            }
            made = TARNOLITE_TRY(shape_node_styled(doc, std::move(first->path), styles[first->style]));
        } else {
            NodeKind::Group group;
            for (Shape& piece : results) {
                if (!has_anchor(piece.path)) continue;
                if (piece.style >= styles.size()) {
                    return std::unexpected(EngineError::message_text(label + ": lost track of a shape's style"));
                }
                const Style& style = styles[piece.style];
                Node node = TARNOLITE_TRY(shape_node_styled(doc, std::move(piece.path), style));
                if (op == PathfinderOp::Outline) node.appearance = outline_look(style);
                group.children.push_back(std::make_shared<const Node>(std::move(node)));
            }
            made.id = TARNOLITE_TRY(doc.allocate_id());
            made.kind.value = std::move(group);
        }
        const NodeId id = TARNOLITE_TRY(doc.insert(at->parent, at->index + 1, std::move(made)));
        for (NodeId root : roots) TARNOLITE_TRY(doc.remove(root));
        selection.clear();
        selection.add(id);
        return ids_json(std::vector<NodeId>{id});
    });
}

}  // namespace tarnolite_engine::cmd::pathops
