// The lens flare: halo, rays, centre and rings, white radial gradients in
// Screen mode, with a seeded generator so equal parameters give equal art.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "cmd/create/create.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/color/gradient.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/geom/shapes.hpp"

namespace tarnolite_engine::cmd::create {

using json = nlohmann::json;
using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::Point;
using tarnolite_geom::path::PathData;
namespace gradient = tarnolite_color::gradient;

namespace {

constexpr std::uint64_t MAX_RAYS = 50;
constexpr std::uint64_t MAX_RINGS = 50;
constexpr std::uint64_t UNSEEDED = 0x2545F4914F6CDD1DULL;
// Every part brightens what lies beneath.
constexpr tarnolite_color::blend::BlendMode SCREEN = tarnolite_color::blend::BlendMode::Value::Screen;

struct Xorshift {
    std::uint64_t s;
    double next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<double>(s >> 11) * 0x1.0p-53;
    }
};

std::optional<std::uint64_t> count_param(const json& params, std::string_view key) {
    const auto it = params.is_object() ? params.find(key) : params.end();
    if (it == params.end()) return std::nullopt;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    if (it->is_number_integer() && it->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(it->get<std::int64_t>());
    return std::nullopt;
}

// A percentage as a factor, clamped to 0 … 10.
double factor(const json& params, std::string_view key, double percent) {
    return std::clamp(f64_or(params, key, percent) / 100.0, 0.0, 10.0);
}

Paint radial(Point centre, double radius, std::initializer_list<std::pair<float, float>> stops) {
    gradient::GradientPaint paint;
    paint.gradient.kind = gradient::GradientKind::Radial;
    for (const auto& [offset, opacity] : stops) {
        gradient::GradientStop stop;
        stop.offset = offset;
        stop.color = Color::rgb(1.0f, 1.0f, 1.0f);
        stop.opacity = opacity;
        paint.gradient.stops.push_back(stop);
    }
    paint.geom = gradient::GradientGeom{centre, Point{centre.x + radius, centre.y}, 1.0, std::nullopt};
    return Paint::gradient(std::move(paint));
}

PathData circle(Point c, double r) { return tarnolite_geom::shapes::ellipse({c.x - r, c.y - r, c.x + r, c.y + r}); }

struct Piece {
    std::string name;
    PathData path;
    Paint fill;
    float opacity = 1.0f;
};

}  // namespace

EngineResult<json> flare(const Command& command, const json& params) {
    const double cx = TARNOLITE_TRY(f64_req(params, "cx", command.id()));
    const double cy = TARNOLITE_TRY(f64_req(params, "cy", command.id()));
    const Point c{cx, cy};
    const double r = std::max(f64_or(params, "diameter", 100.0) / 2.0, 0.5);
    const float centre_opacity = static_cast<float>(std::min(factor(params, "opacity", 50), 1.0));
    const double b = std::min(factor(params, "brightness", 30), 1.0);
    const double g = factor(params, "growth", 20);
    const double f = std::min(factor(params, "fuzziness", 50), 1.0);
    const std::uint64_t rays = std::min(count_param(params, "rays").value_or(15), MAX_RAYS);
    const double longest = factor(params, "longest", 300) * r;
    const double z = 0.75 * std::min(factor(params, "rayFuzziness", 100), 1.0);
    const std::uint64_t rings = std::min(count_param(params, "rings").value_or(10), MAX_RINGS);
    const double ring_base = factor(params, "largest", 50) * r;
    Point end;
    const auto x2 = params.is_object() ? params.find("x2") : params.end();
    const auto y2 = params.is_object() ? params.find("y2") : params.end();
    if (x2 != params.end() && y2 != params.end() && x2->is_number() && y2->is_number()) {
        end = {x2->get<double>(), y2->get<double>()};
    } else {
        const double direction = f64_or(params, "direction", 45.0) * std::numbers::pi / 180.0;
        const double length = f64_or(params, "pathLength", 300.0);
        end = {cx + std::cos(direction) * length, cy - std::sin(direction) * length};
    }
    const auto seed = count_param(params, "seed");
    Xorshift random{seed ? (*seed | 1u) : UNSEEDED};

    std::vector<Piece> pieces;
    const double h = (1.0 + g) * r * 1.6;
    const float k = std::clamp(1.0f - 0.6f * static_cast<float>(f), 0.05f, 0.95f);
    pieces.push_back({"Halo", circle(c, h), radial(c, h, {{0.0f, 0.0f}, {0.75f * k, 0.0f}, {k, 0.5f}, {1.0f, 0.0f}})});
    if (rays > 0) {
        const double d = 0.035 * r;
        tarnolite_geom::BezPath fan;
        double reach = 0.0;
        for (std::uint64_t i = 0; i < rays; ++i) {
            const double a = (static_cast<double>(i) + 0.6 * random.next()) * 2.0 * std::numbers::pi / static_cast<double>(rays);
            const double l = std::max(1.0 - random.next() * z, 0.1) * longest;
            reach = std::max(reach, l);
            const double sa = std::sin(a), ca = std::cos(a);
            fan.push_back(tarnolite_geom::MoveTo{{cx - sa * d, cy + ca * d}});
            fan.push_back(tarnolite_geom::LineTo{{cx + ca * l, cy + sa * l}});
            fan.push_back(tarnolite_geom::LineTo{{cx + sa * d, cy - ca * d}});
            fan.push_back(tarnolite_geom::LineTo{{cx - ca * 4 * d, cy - sa * 4 * d}});
            fan.push_back(tarnolite_geom::ClosePath{});
        }
        pieces.push_back({"Rays", PathData::from_bezpath(fan), radial(c, reach, {{0.0f, 0.9f}, {0.25f, 0.35f}, {1.0f, 0.0f}})});
    }
    pieces.push_back({"Center", circle(c, r),
                      radial(c, r, {{0.0f, 1.0f}, {static_cast<float>(0.25 + 0.5 * b), 0.6f}, {1.0f, 0.0f}}), centre_opacity});
    for (std::uint64_t i = 0; i < rings; ++i) {
        const double u1 = random.next();
        const Point at{cx + u1 * (end.x - cx), cy + u1 * (end.y - cy)};
        const double radius = std::max((0.25 + 0.75 * random.next()) * ring_base, 0.5);
        const bool outlined = random.next() >= 0.5;
        Paint fill = outlined ? radial(at, radius, {{0.0f, 0.0f}, {0.7f, 0.05f}, {0.92f, 0.35f}, {1.0f, 0.0f}})
                              : radial(at, radius, {{0.0f, 0.25f}, {0.8f, 0.2f}, {1.0f, 0.0f}});
        pieces.push_back({"Ring", circle(at, radius), std::move(fill)});
    }

    Session& session = command.session();
    DocState* state = TARNOLITE_TRY(session.doc_mut());
    const auto parent = state->insertion_parent();
    return session.edit("Flare", [&](tarnolite_doc::Document& doc, auto& selection) -> EngineResult<json> {
        NodeKind::Group group;
        for (Piece& piece : pieces) {
            Node node = Node::path(TARNOLITE_TRY(doc.allocate_id()), std::move(piece.path),
                                   tarnolite_doc::appearance::Appearance::basic(std::move(piece.fill), Paint::none(), 0.0));
            node.name = std::move(piece.name);
            node.opacity = piece.opacity;
            node.blend = SCREEN;
            group.children.push_back(std::make_shared<const Node>(std::move(node)));
        }
        Node node;
        node.id = TARNOLITE_TRY(doc.allocate_id());
        node.name = "Flare";
        node.kind.value = std::move(group);
        const auto* siblings = doc.children(parent);
        const NodeId id = TARNOLITE_TRY(doc.insert(parent, siblings ? siblings->size() : 0, std::move(node)));
        selection.clear();
        selection.add(id);
        return json{{"id", id.value}};
    });
}

}  // namespace tarnolite_engine::cmd::create
