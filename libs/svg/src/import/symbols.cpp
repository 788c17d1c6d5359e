// Uses of symbol elements back into shared symbols: the first use defines
// the document symbol, and every use whose content matches and whose
// placement the art tolerates becomes an instance.
#include <cmath>

#include <fmt/format.h>

#include "import/importer.hpp"
#include "tarnolite/doc/symbol.hpp"
#include "tarnolite/svg/reuse.hpp"

namespace tarnolite_svg::import {

namespace {

using tarnolite_doc::node::NodeKind;
using tarnolite_geom::Affine;
using tarnolite_geom::Point;

constexpr double TOLERANCE = 1e-9;

bool transparent(const tree::Group& g) {
    return g.id.empty() && !g.clip_path && !g.mask && g.filters.empty() && g.opacity >= 1.0f &&
           g.blend == tree::BlendMode::Normal;
}

}  // namespace

std::optional<Node> Importer::symbol_instance(const tree::Group& g, const Affine& m, const std::string& symbol_id) {
    if (!g.filters.empty()) return std::nullopt;
    Affine t = m * g.transform.affine();
    const tree::Group* current = &g;
    while (current->children.size() == 1) {
        const tree::Group* child = current->children.front().group();
        if (child == nullptr || !transparent(*child) || text_slot(child->children)) break;
        t = t * child->transform.affine();
        current = child;
    }
    std::vector<NodePtr> content = children(*current, Affine::identity());
    if (content.empty()) return std::nullopt;
    Node art;
    if (content.size() == 1) {
        art = *content.front();
    } else {
        art.id = next_id();
        NodeKind::Group ag;
        ag.children = std::move(content);
        art.kind.value = std::move(ag);
    }

    // Whether the use's clip path leaves the whole art visible.
    bool harmless = true;
    if (g.clip_path) {
        harmless = false;
        const auto bounds = art.visual_bounds();
        if (bounds && !g.clip_path->clip_path) {
            const auto shapes = clip_shapes(*g.clip_path, t);
            const double inset = 0.000001 * std::max(bounds->width() + bounds->height(), 1e-9);
            const Point corners[] = {{bounds->x0 + inset, bounds->y0 + inset},
                                     {bounds->x1 - inset, bounds->y0 + inset},
                                     {bounds->x1 - inset, bounds->y1 - inset},
                                     {bounds->x0 + inset, bounds->y1 - inset}};
            harmless = true;
            for (const Point& c : corners) {
                const Point p = t * c;
                bool covered = false;
                for (const auto& s : shapes) covered = covered || tarnolite_geom::winding(s.path, p) != 0;
                harmless = harmless && covered;
            }
        }
    }
    auto allowed = [&](const std::array<bool, 3>& flags) {
        const bool identity = std::fabs(t.b) < TOLERANCE && std::fabs(t.a - 1.0) < TOLERANCE &&
                              std::fabs(t.c) < TOLERANCE && std::fabs(t.d - 1.0) < TOLERANCE;
        const bool orthonormal = std::fabs(t.a * t.a + t.b * t.b - 1.0) < TOLERANCE &&
                                 std::fabs(t.c * t.c + t.d * t.d - 1.0) < TOLERANCE &&
                                 std::fabs(t.a * t.c + t.b * t.d) < TOLERANCE;
        if (identity) return flags[0];
        if (orthonormal) return flags[1];
        return flags[2];
    };

    std::string name;
    if (auto it = made_symbols.find(symbol_id); it != made_symbols.end()) {
        if (!harmless) return std::nullopt;
        if (!(without_ids(art) == *it->second.art)) return std::nullopt;
        if (!allowed(it->second.flags)) return std::nullopt;
        name = it->second.name;
    } else {
        const std::string base = name_of(symbol_id);
        name = base;
        auto taken = [&](const std::string& n) {
            for (const auto& s : std::as_const(doc).symbols) {
                if (s.name == n) return true;
            }
            return false;
        };
        for (std::uint64_t k = 2; taken(name); ++k) name = fmt::format("{} {}", base, k);
        std::array<bool, 3> flags{true, true, true};
        exporter::Reuse::scan(flags, doc.symbols, art, 0);
        auto shared = std::make_shared<const Node>(without_ids(art));
        doc.symbols.push_back(tarnolite_doc::Symbol{name, shared});
        made_symbols.emplace(symbol_id, SymbolMade{shared, name, flags});
        if (!harmless || !allowed(flags)) return std::nullopt;
    }

    const std::string label = is_generated(g.id) ? std::string("a symbol instance") : fmt::format("'{}'", g.id);
    std::optional<tarnolite_doc::node::OpacityMask> mask;
    if (g.mask) mask = opacity_mask(*g.mask, t, label);
    NodeKind kind;
    kind.value = tarnolite_doc::Boxed<NodeKind::SymbolInstance>(NodeKind::SymbolInstance{name, t});
    Node n = named(g.id, std::move(kind));
    n.opacity = g.opacity;
    n.blend = blend(g.blend);
    n.isolate = g.isolate;
    if (mask) n.mask = std::move(*mask);
    return n;
}

}  // namespace tarnolite_svg::import
