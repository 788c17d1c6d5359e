// Move, rotate, scale, reflect, shear, a raw matrix, Transform Again, the
// arrow-key nudge and the Transform panel's bounds, all through one routine,
// apply_transform.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/edit/roots.hpp"
#include "cmd/object/object.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/orient.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/engine/cmd/typecmd.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::object {

using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::orient::OrientedBox;
using tarnolite_doc::selection::Selection;
using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;

namespace {

constexpr double RAD = std::numbers::pi / 180.0;

// A linear part (a, b, c, d) about `o`, so that `o` stays fixed.
Affine about(double a, double b, double c, double d, Point o) {
    return Affine{a, b, c, d, o.x - a * o.x - c * o.y, o.y - b * o.x - d * o.y};
}

// The remainder of division by 360 brought into (−180, 180].
double wrap_degrees(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r <= -180.0) r += 360.0;
    if (r > 180.0) r -= 360.0;
    return r;
}

bool paints_pattern(const Node& root);

bool any_pattern(const Document& doc, std::span<const NodeId> targets) {
    for (NodeId id : targets) {
        const Node* n = doc.node(id);
        if (n && paints_pattern(*n)) return true;
    }
    return false;
}

bool paints_pattern(const Node& root) {
    bool found = false;
    root.walk([&](const Node& n) {
        for (const auto& item : n.appearance.items) {
            if (tarnolite_doc::appearance::item_paint(item).if_pattern()) found = true;
        }
    });
    return found;
}

bool has_live_effects(const Node& root) {
    bool found = false;
    root.walk([&](const Node& n) {
        if (!n.appearance.effects.empty()) found = true;
        for (const auto& item : n.appearance.items) {
            if (!tarnolite_doc::appearance::item_effects(item).empty()) found = true;
        }
    });
    return found;
}

bool within_canvas(const Rect& r) {
    for (double v : {r.x0, r.y0, r.x1, r.y1}) {
        if (!std::isfinite(v) || std::fabs(v) > 4'000'000.0) return false;
    }
    return true;
}

// Area type reshapes its frame instead of its text; false when the frame
// could not take the matrix, with the text put back as it was.
bool transform_area_frame(tarnolite_doc::text::TextObject& text, const Affine& m) {
    if (!std::holds_alternative<tarnolite_doc::text::TextKind::Area>(text.kind.value)) return false;
    const auto kept = text.kind;
    const auto auto_frame = typecmd::auto_height_frame(text);
    if (!text.transform_area(m)) return false;
    const auto frame = text.area_frame();
    const auto bounds = frame ? frame->bounds() : std::nullopt;
    if (!std::holds_alternative<tarnolite_doc::text::TextKind::Area>(text.kind.value) || !bounds ||
        !within_canvas(*bounds)) {
        text.kind = kept;
        return false;
    }
    if (auto_frame) {
        const auto after = typecmd::auto_height_frame(text);
        if (after && std::fabs(after->height() - auto_frame->height()) > 1e-6) {
            text.area.fit = tarnolite_doc::text::AreaFit{};
        }
    }
    typecmd::refresh_bounds(text);
    return true;
}

// Runs the handler of another catalogue record without its enabling check.
EngineResult<Json> run_other(Session& session, std::string_view id, const Json& params, std::string_view what) {
    const std::string missing = fmt::format("{} needs `{}`, which is not built yet", what, id);
    const CommandSpec* spec = find_command(id);
    if (!spec || !spec->run) return std::unexpected(EngineError::message_text(missing));
    auto answer = spec->run(Command(session, *spec), params);
    if (!answer && answer.error().kind() == EngineError::Kind::Message && answer.error().detail() == NOT_BUILT_YET) {
        return std::unexpected(EngineError::message_text(missing));
    }
    return answer;
}

EngineResult<Point> origin_for(const Command& command, const Json& params, std::span<const NodeId> targets) {
    return origin_of(command.session(), params, targets);
}

EngineResult<Json> transform_roots(const Command& command, const Json& params, std::string_view label,
                                   const std::function<EngineResult<Affine>(std::span<const NodeId>)>& matrix) {
    const auto targets = TARNOLITE_TRY(selected_roots(command.session()));
    const Affine m = TARNOLITE_TRY(matrix(targets));
    return apply_transform(command.session(), label, targets, m, params);
}

}  // namespace

const Json* member(const Json& params, std::string_view key) {
    if (!params.is_object()) return nullptr;
    const auto it = params.find(key);
    return it == params.end() ? nullptr : &*it;
}

std::optional<double> number_of(const Json& params, std::string_view key) {
    const Json* v = member(params, key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<bool> flag_of(const Json& params, std::string_view key) {
    const Json* v = member(params, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

EngineResult<std::vector<NodeId>> selected_roots(const Session& session) { return edit::selected_roots(session); }

TransformScaling scaling(Session& session, const Json& params) {
    const bool strokes = flag_of(params, "strokes").value_or(session.prefs.scale_strokes);
    const bool corners = flag_of(params, "corners").value_or(session.prefs.scale_corners);
    session.note_journal("strokes", strokes);
    session.note_journal("corners", corners);
    TransformScaling options;
    options.scale_stroke_widths = strokes;
    options.keep_type_strokes = !strokes;
    options.keep_corner_radii = !corners;
    return options;
}

EngineResult<bool> transform_patterns(Session& session, const Json& params, std::span<const NodeId> targets) {
    const bool wanted = flag_of(params, "patterns").value_or(session.prefs.transform_pattern_tiles);
    const DocState* state = TARNOLITE_TRY(session.doc());
    if (any_pattern(*state->document, targets)) session.note_journal("patterns", wanted);
    return wanted;
}

std::vector<std::pair<NodeId, Rect>> items_bounds(const Document& doc, std::span<const NodeId> ids, tarnolite_doc::BoundsKind kind) {
    std::vector<std::pair<NodeId, Rect>> out;
    out.reserve(ids.size());
    for (NodeId id : ids) {
        if (const auto b = doc.bounds_of(std::span(&id, 1), kind)) out.emplace_back(id, *b);
    }
    return out;
}

EngineResult<tarnolite_doc::BoundsKind> preview_bounds(const Json& params, bool fallback, const Command& command) {
    const Json* v = member(params, "bounds");
    if (!v || !v->is_string()) return tarnolite_doc::bounds_kind(fallback);
    const auto& text = v->get_ref<const std::string&>();
    if (text == "preview") return tarnolite_doc::BoundsKind::Visual;
    if (text == "geometric") return tarnolite_doc::BoundsKind::Geometric;
    return std::unexpected(command.bad(fmt::format("bounds must be \"preview\" or \"geometric\", not `{}`", text)));
}

EngineResult<Point> origin_of(const Session& session, const Json& params, std::span<const NodeId> targets) {
    if (const auto p = point_param(params, "origin")) return *p;
    const DocState* state = TARNOLITE_TRY(session.doc());
    const auto box = tarnolite_doc::orient::oriented_bounds(*state->document, targets, tarnolite_doc::bounds_kind(session.prefs.use_preview_bounds));
    if (!box) return std::unexpected(EngineError::message_text("selection has no bounds"));
    return box->document_point({(box->rect.x0 + box->rect.x1) / 2.0, (box->rect.y0 + box->rect.y1) / 2.0});
}

EngineResult<Json> apply_transform(Session& session, std::string_view label, std::vector<NodeId> targets,
                                   const Affine& matrix, const Json& params) {
    const bool copy = flag_of(params, "copy").value_or(false);
    const bool type_areas = flag_of(params, "typeAreas").value_or(false);
    TransformScaling options;
    const bool scales = std::fabs(std::sqrt(std::fabs(matrix.determinant())) - 1.0) > 1e-9;
    if (scales) options = scaling(session, params);
    options.transform_pattern_tiles = TARNOLITE_TRY(transform_patterns(session, params, targets));
    const bool patterned = any_pattern(*TARNOLITE_TRY(session.doc())->document, targets);
    if (options.scale_stroke_widths) {
        const DocState* state = TARNOLITE_TRY(session.doc());
        for (NodeId id : targets) {
            const Node* n = state->document->node(id);
            if (n && has_live_effects(*n)) {
                return std::unexpected(EngineError::message_text(
                    "scaling live effects with Scale Strokes & Effects needs the effect catalogue, which is not built "
                    "yet; scale with strokes off or expand the appearance first"));
            }
        }
    }

    TARNOLITE_TRY(session.edit(label, [&](Document& doc, Selection& sel) -> EngineResult<void> {
        if (copy) targets = TARNOLITE_TRY(edit::duplicate_in(doc, sel, targets, Affine::identity()));
        for (NodeId id : targets) {
            Node* n = doc.node_mut(id);
            if (!n) continue;
            if (type_areas && !n->perspective) {
                if (auto* text = n->kind.if_text_mut(); text && transform_area_frame(*text, matrix)) continue;
            }
            n->transform_scaled(matrix, options);
        }
        return {};
    }));

    DocState* state = session.active_doc();
    if (state && !state->interaction) {
        state->transform_again.matrix = matrix.coeffs();
        state->transform_again.kind = copy ? TransformAgain::Kind::TransformWithCopy : TransformAgain::Kind::Transform;
        state->transform_again.value.reset();
    }
    // The notes travel with the answer as well as with the journal entry.
    Json ids = Json::array();
    for (NodeId id : targets) ids.push_back(id.value);
    Json answer{{"ids", std::move(ids)}};
    if (scales) {
        answer["strokes"] = options.scale_stroke_widths;
        answer["corners"] = !options.keep_corner_radii;
    }
    if (patterned) answer["patterns"] = options.transform_pattern_tiles;
    return answer;
}

EngineResult<Json> transform(const Command& command, const Json& params) {
    const auto k = matrix_param(params, "matrix");
    if (!k) return std::unexpected(command.bad("missing matrix [a,b,c,d,e,f]"));
    std::vector<NodeId> targets;
    if (const Json* list = member(params, "ids"); list && list->is_array()) {
        for (const Json& v : *list) {
            if (v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0)) {
                targets.emplace_back(v.get<std::uint64_t>());
            }
        }
    } else {
        targets = TARNOLITE_TRY(selected_roots(command.session()));
    }
    return apply_transform(command.session(), "Transform", std::move(targets), Affine::from_coeffs(*k), params);
}

EngineResult<Json> move_cmd(const Command& command, const Json& params) {
    return transform_roots(command, params, "Move", [&](std::span<const NodeId>) -> EngineResult<Affine> {
        return Affine::translate({number_of(params, "dx").value_or(0.0), number_of(params, "dy").value_or(0.0)});
    });
}

EngineResult<Json> rotate(const Command& command, const Json& params) {
    return transform_roots(command, params, "Rotate", [&](std::span<const NodeId> targets) -> EngineResult<Affine> {
        const Point o = TARNOLITE_TRY(origin_for(command, params, targets));
        double amount = number_of(params, "angle").value_or(0.0);
        if (flag_of(params, "absolute").value_or(false)) {
            const Document& doc = *command.session().active_doc()->document;
            std::optional<double> reference;
            bool agree = true;
            for (NodeId id : targets) {
                const Node* n = doc.node(id);
                if (!n) continue;
                if (!reference) {
                    reference = n->bbox_angle;
                } else if (std::fabs(wrap_degrees(n->bbox_angle - *reference)) > 1e-6) {
                    agree = false;
                }
            }
            amount = wrap_degrees(amount - (agree ? reference.value_or(0.0) : 0.0));
        }
        const double c = std::cos(amount * RAD);
        const double s = std::sin(amount * RAD);
        return about(c, -s, s, c, o);
    });
}

EngineResult<Json> scale(const Command& command, const Json& params) {
    return transform_roots(command, params, "Scale", [&](std::span<const NodeId> targets) -> EngineResult<Affine> {
        const Point o = TARNOLITE_TRY(origin_for(command, params, targets));
        const double sx = TARNOLITE_TRY(f64_req(params, "sx", command.id())) / 100.0;
        const double sy = number_of(params, "sy").transform([](double v) { return v / 100.0; }).value_or(sx);
        if (sx == 0.0 || sy == 0.0) return std::unexpected(command.bad("scale must be non-zero"));
        return about(sx, 0.0, 0.0, sy, o);
    });
}

EngineResult<Json> reflect(const Command& command, const Json& params) {
    return transform_roots(command, params, "Reflect", [&](std::span<const NodeId> targets) -> EngineResult<Affine> {
        const Point o = TARNOLITE_TRY(origin_for(command, params, targets));
        const Json* axis = member(params, "axis");
        if (axis && axis->is_string() && axis->get_ref<const std::string&>() == "horizontal") {
            return about(1.0, 0.0, 0.0, -1.0, o);
        }
        if (axis && axis->is_number()) {
            const double u2 = 2.0 * axis->get<double>() * RAD;
            return about(std::cos(u2), -std::sin(u2), -std::sin(u2), -std::cos(u2), o);
        }
        return about(-1.0, 0.0, 0.0, 1.0, o);
    });
}

EngineResult<Json> shear(const Command& command, const Json& params) {
    return transform_roots(command, params, "Shear", [&](std::span<const NodeId> targets) -> EngineResult<Affine> {
        const Point o = TARNOLITE_TRY(origin_for(command, params, targets));
        const double angle = std::clamp(number_of(params, "angle").value_or(0.0), -89.0, 89.0);
        const double t = std::tan(angle * RAD);
        const Json* axis = member(params, "axis");
        if (axis && axis->is_string() && axis->get_ref<const std::string&>() == "vertical") {
            return about(1.0, t, 0.0, 1.0, o);
        }
        return about(1.0, 0.0, -t, 1.0, o);
    });
}

EngineResult<Json> transform_again(const Command& command, const Json&) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const TransformAgain memory = state->transform_again;
    if (memory.value) {
        Json replay = memory.value->get();
        if (replay.is_object()) replay.erase("ids");
        return run_other(session, "perspective.transform", replay, "repeating a transform in perspective");
    }
    if (memory.kind == TransformAgain::Kind::None) {
        return std::unexpected(EngineError::message_text("no previous transform"));
    }
    const auto targets = TARNOLITE_TRY(selected_roots(session));
    const Json params = {{"copy", memory.kind == TransformAgain::Kind::TransformWithCopy}};
    return apply_transform(session, "Transform Again", targets, Affine::from_coeffs(memory.matrix), params);
}

EngineResult<Json> nudge(const Command& command, const Json& params) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const double step = session.prefs.keyboard_increment * (flag_of(params, "big").value_or(false) ? 10.0 : 1.0);
    const double dx = number_of(params, "dx").value_or(0.0) * step;
    const double dy = number_of(params, "dy").value_or(0.0) * step;
    auto finite_or_null = [](double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); };
    const bool anchors = std::any_of(state->selection.anchors.begin(), state->selection.anchors.end(),
                                     [&](const auto& entry) { return state->selection.contains(entry.first); });
    if (anchors) {
        return run_other(session, "path.moveAnchors", Json{{"dx", finite_or_null(dx)}, {"dy", finite_or_null(dy)}},
                         "nudging selected anchors");
    }
    if (!state->selection.ids.empty()) {
        const auto targets = TARNOLITE_TRY(selected_roots(session));
        return apply_transform(session, "Move", targets, Affine::translate({dx, dy}), params);
    }
    return run_other(session, "guide.move",
                     Json{{"copy", flag_of(params, "copy").value_or(false)}, {"dx", dx}, {"dy", dy}},
                     "nudging ruler guides");
}

EngineResult<Json> set_bounds(const Command& command, const Json& params) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const auto targets = TARNOLITE_TRY(selected_roots(session));
    const Document& doc = *state->document;
    const auto g = tarnolite_doc::orient::oriented_bounds(doc, targets, tarnolite_doc::BoundsKind::Geometric);
    if (!g) return std::unexpected(EngineError::message_text("no bounds"));
    Rect m = g->rect;
    if (session.prefs.use_preview_bounds) {
        if (const auto v = tarnolite_doc::orient::oriented_bounds(doc, targets, tarnolite_doc::BoundsKind::Visual)) {
            // Measured in G's frame: the visual box of the same rotated frame.
            if (v->angle == g->angle) m = v->rect;
        }
    }
    std::uint64_t r = 4;
    if (const Json* ref = member(params, "reference"); ref && ref->is_number_unsigned()) r = ref->get<std::uint64_t>();
    else if (ref && ref->is_number_integer() && ref->get<std::int64_t>() >= 0) r = ref->get<std::uint64_t>();
    const double col = static_cast<double>(r % 3) / 2.0;
    const double row = static_cast<double>(std::min<std::uint64_t>(r / 3, 2)) / 2.0;
    auto point_of = [&](const Rect& rc) { return Point{rc.x0 + col * (rc.x1 - rc.x0), rc.y0 + row * (rc.y1 - rc.y0)}; };
    const Point rm = point_of(m);
    const Point rg = point_of(g->rect);
    const double mw = m.x1 - m.x0, mh = m.y1 - m.y0;
    const double gw = g->rect.x1 - g->rect.x0, gh = g->rect.y1 - g->rect.y0;
    double w = number_of(params, "width").value_or(mw);
    double h = number_of(params, "height").value_or(mh);
    if (flag_of(params, "proportional").value_or(false)) {
        if (member(params, "width") && mw > 0.0) {
            h = mh * w / mw;
        } else if (member(params, "height") && mh > 0.0) {
            w = mw * h / mh;
        }
    }
    const bool strokes = flag_of(params, "strokes").value_or(session.prefs.scale_strokes);
    const double ex = mw - gw, ey = mh - gh;
    double k = 1.0;
    if (strokes) {
        const double rx = (mw > 1e-9 && gw > 1e-9) ? w / mw : 1.0;
        const double ry = (mh > 1e-9 && gh > 1e-9) ? h / mh : 1.0;
        k = std::sqrt(std::fabs(rx * ry));
    }
    const double sx = gw > 1e-9 ? (w - ex * k) / gw : 1.0;
    const double sy = gh > 1e-9 ? (h - ey * k) / gh : 1.0;
    const double kk = strokes ? std::sqrt(std::fabs(sx * sy)) : 1.0;
    const Point rm_doc = g->document_point(rm);
    const Point target_doc{number_of(params, "x").value_or(rm_doc.x), number_of(params, "y").value_or(rm_doc.y)};
    const Point target = g->to_frame() * target_doc;
    // The measured reference point after the change: RG scaled about RM plus
    // the outset carried by the stroke factor.
    const Point rg_scaled{rm.x + sx * (rg.x - rm.x), rm.y + sy * (rg.y - rm.y)};
    const Point measured{rg_scaled.x + (rm.x - rg.x) * kk, rg_scaled.y + (rm.y - rg.y) * kk};
    Affine local = about(sx, 0.0, 0.0, sy, rm);
    local = Affine::translate({target.x - measured.x, target.y - measured.y}) * local;
    return apply_transform(session, "Transform", targets, g->conjugate(local), params);
}

}  // namespace tarnolite_engine::cmd::object
