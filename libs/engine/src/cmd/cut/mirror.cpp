// Mirror & Cut: keep one side of an axis and join it with its reflection.
#include <cmath>

#include <nlohmann/json.hpp>

#include "cmd/cut/cut.hpp"
#include "cmd/draw2/draw2.hpp"
#include "cmd/edit/roots.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/pathops/boolean.hpp"

namespace tarnolite_engine::cmd::cut {

using json = nlohmann::json;
using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_geom::Vec2;
using tarnolite_geom::path::Anchor;
using tarnolite_geom::path::AnchorKind;
using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;

namespace {

// An end anchor this close to the axis line is on it.
constexpr double ON_AXIS = 0.001;

struct Axis {
    Point origin;
    Vec2 d;
    double side = 1.0;  // the sign t: the kept side is t·(−dy, dx)

    double distance(Point q) const { return d.x * (q.y - origin.y) - d.y * (q.x - origin.x); }
    Point project(Point q) const {
        const double s = (q.x - origin.x) * d.x + (q.y - origin.y) * d.y;
        return origin + d * s;
    }
    Affine reflection() const {
        const double a = 2 * d.x * d.x - 1;
        const double b = 2 * d.x * d.y;
        const double dd = 2 * d.y * d.y - 1;
        return Affine::from_coeffs({a, b, b, dd, origin.x - (a * origin.x + b * origin.y), origin.y - (dd * origin.y + b * origin.x)});
    }
};

AnchorKind kind_of(const Anchor& a) {
    return tarnolite_geom::path::is_smooth(a.p, a.in, a.out) ? AnchorKind::Smooth : AnchorKind::Corner;
}

// S joined with its reflection where its end meets the axis.
SubPath join_with_reflection(SubPath s, const Axis& axis, const Affine& m) {
    const bool first_on = std::fabs(axis.distance(s.anchors.front().p)) <= ON_AXIS;
    const bool last_on = std::fabs(axis.distance(s.anchors.back().p)) <= ON_AXIS;
    if (!last_on) s.reverse();
    const bool both = first_on && last_on;
    const std::size_t m_index = s.anchors.size() - 1;
    SubPath out;
    out.anchors.assign(s.anchors.begin(), s.anchors.begin() + static_cast<std::ptrdiff_t>(m_index));
    const Anchor& last = s.anchors[m_index];
    Anchor joint{axis.project(last.p), last.in, m * last.in, AnchorKind::Corner};
    joint.kind = kind_of(joint);
    out.anchors.push_back(joint);
    for (std::size_t k = m_index; k-- > 0;) {
        const Anchor& a = s.anchors[k];
        Anchor r{m * a.p, m * a.out, m * a.in, AnchorKind::Corner};
        r.kind = kind_of(r);
        out.anchors.push_back(r);
    }
    if (both) {
        const Anchor dropped = out.anchors.back();
        out.anchors.pop_back();
        Anchor& first = out.anchors.front();
        const Vec2 shift = axis.project(first.p) - first.p;
        first.p = first.p + shift;
        first.in = dropped.in;
        first.kind = kind_of(first);
        out.closed = true;
    }
    return out;
}

}  // namespace

EngineResult<json> mirror_cut(const Command& command, const json& params) {
    Axis axis;
    std::string axis_word = "vertical";
    if (const auto it = params.is_object() ? params.find("axis") : params.end(); it != params.end() && it->is_string()) {
        axis_word = it->get<std::string>();
    }
    if (axis_word == "free") {
        const Point from = TARNOLITE_TRY(point_req(params, "from", command));
        const Point to = TARNOLITE_TRY(point_req(params, "to", command));
        const double length = (to - from).hypot();
        if (!(std::isfinite(length) && length > 1e-9)) return std::unexpected(command.bad("`from` and `to` must differ"));
        axis.origin = from;
        axis.d = (to - from) / length;
    } else if (axis_word == "vertical" || axis_word == "horizontal") {
        axis.d = axis_word == "vertical" ? Vec2{0, 1} : Vec2{1, 0};
        if (params.is_object() && params.contains("from")) {
            axis.origin = TARNOLITE_TRY(point_req(params, "from", command));
        } else {
            Session& session = command.session();
            const std::vector<tarnolite_doc::node::NodeId> roots = TARNOLITE_TRY(edit::selected_roots(session));
            const auto box = TARNOLITE_TRY(session.doc())->document->bounds_of(roots, tarnolite_doc::BoundsKind::Geometric);
            if (!box) return std::unexpected(command.bad("the selection has no bounds"));
            axis.origin = {(box->x0 + box->x1) / 2, (box->y0 + box->y1) / 2};
        }
    } else {
        return std::unexpected(command.bad("unknown axis `" + axis_word + "` (vertical|horizontal|free)"));
    }
    std::string side;
    if (const auto it = params.is_object() ? params.find("keep") : params.end(); it != params.end() && it->is_string()) {
        side = it->get<std::string>();
    } else {
        side = std::fabs(axis.d.x) > std::fabs(axis.d.y) ? "top" : "left";
    }
    Vec2 k;
    if (side == "left") k = {-1, 0};
    else if (side == "right") k = {1, 0};
    else if (side == "top") k = {0, -1};
    else if (side == "bottom") k = {0, 1};
    else return std::unexpected(command.bad("unknown side `" + side + "` (left|right|top|bottom)"));
    const double u = axis.d.x * k.y - axis.d.y * k.x;
    if (std::fabs(u) < 1e-6) return std::unexpected(command.bad("`" + side + "` is not a side of this axis"));
    axis.side = u > 0 ? 1.0 : -1.0;
    const Vec2 n = Vec2{-axis.d.y, axis.d.x} * axis.side;
    const Affine m = axis.reflection();

    return run_cut(command, "Mirror & Cut", [&](const PathData& p, FillRule rule) -> Pieces {
        if (p.is_closed()) {
            const PathData kept = intersect(p, rule, cover_polygon(axis.origin, axis.d, n, p));
            if (!has_anchor(kept)) return std::vector<PathData>{};
            auto united = tarnolite_pathops::boolean::try_boolean(kept, FillRule::NonZero, kept.transformed(m), FillRule::NonZero,
                                                                  tarnolite_pathops::boolean::BoolOp::Union, 0.01);
            if (!united || !has_anchor(*united)) return std::vector<PathData>{};
            return std::vector<PathData>{std::move(*united)};
        }
        auto erased = draw2::erase_outline(p.subpaths, [&](Point q) { return axis.side * axis.distance(q) < 0.0; });
        const std::vector<SubPath> kept = erased ? std::move(*erased) : p.subpaths;
        PathData piece;
        for (const SubPath& s : kept) {
            const bool joins = !s.closed && s.anchors.size() > 1 &&
                               (std::fabs(axis.distance(s.anchors.front().p)) <= ON_AXIS ||
                                std::fabs(axis.distance(s.anchors.back().p)) <= ON_AXIS);
            if (joins) {
                piece.subpaths.push_back(join_with_reflection(s, axis, m));
            } else {
                piece.subpaths.push_back(s);
                PathData mirrored = PathData::single(s).transformed(m);
                piece.subpaths.push_back(std::move(mirrored.subpaths.front()));
            }
        }
        if (piece.subpaths.empty()) return std::vector<PathData>{};
        return std::vector<PathData>{std::move(piece)};
    });
}

}  // namespace tarnolite_engine::cmd::cut
