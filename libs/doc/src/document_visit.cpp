// Visits over a whole document, edit modes, and the upkeep of its resource
// lists (saved selections, export assets, artboard guides, swatch lookup).
#include <charconv>
#include <limits>
#include <set>
#include <unordered_set>

#include <fmt/format.h>

#include "tarnolite/doc/document.hpp"
#include "text_util.hpp"

namespace tarnolite_doc {

using node::Node;
using node::NodeId;

void Document::visit_paints(const std::function<void(const tarnolite_color::Paint&)>& visit) const {
    auto at_node = [&visit](const Node& n) {
        for (const auto& item : n.appearance.items) visit(appearance::item_paint(item));
        if (const auto* text = n.kind.if_text()) {
            for (const auto& run : text->runs) {
                visit(run.style.fill);
                visit(run.style.stroke);
            }
        }
        if (const auto* mesh = n.kind.get_if<node::NodeKind::Mesh>()) {
            for (const auto& p : mesh->points) visit(tarnolite_color::Paint::solid(p.color));
        }
    };
    for (const auto& layer : layers) layer->walk(at_node);
    for (const auto& s : symbols) {
        if (s.art) s.art->walk(at_node);
    }
    for (const auto& p : patterns) {
        for (const auto& art : p.art) art->walk(at_node);
    }
    for (const auto& style : graphic_styles) {
        for (const auto& item : style.appearance.items) visit(appearance::item_paint(item));
    }
}

void Document::visit_placed(const std::function<void(const placed_document::PlacedDocument&)>& visit) const {
    for (const auto& root : placed_document::roots(*this)) {
        if (root) placed_document::walk_all(*root, visit);
    }
}

void Document::visit_images(const std::function<void(const node::ImageObject&)>& visit) const {
    for (const auto& root : placed_document::roots(*this)) {
        if (root) links::walk_all(*root, visit);
    }
}

void Document::drop_edit_modes() {
    const auto edit = std::exchange(mask_edit, std::nullopt);
    if (!edit) return;
    m_index.before_change(layers);
    if (std::erase_if(layers, [&](const node::NodePtr& l) { return l->id == edit->layer; }) > 0) {
        m_index.removed(edit->layer);
    }
}

const Document& Document::without_edit_modes(std::optional<Document>& storage) const {
    if (!mask_edit) return *this;
    storage = *this;
    storage->drop_edit_modes();
    return *storage;
}

const tarnolite_color::swatch::Swatch* Document::swatch(std::string_view name) const {
    for (const auto& s : swatches) {
        if (s.name == name) return &s;
    }
    for (const auto& g : swatch_groups) {
        for (const auto& s : g.swatches) {
            if (s.name == name) return &s;
        }
    }
    if (name == tarnolite_color::swatch::REGISTRATION_NAME) return &tarnolite_color::swatch::registration();
    return nullptr;
}

void Document::tidy_saved_selections() {
    if (saved_selections.empty()) return;
    const auto& current = std::as_const(saved_selections);
    std::unordered_set<NodeId> existing;
    for (const auto& layer : layers) layer->walk([&existing](const Node& n) { existing.insert(n.id); });
    std::vector<SavedSelection> kept;
    for (const auto& entry : current) {
        if (kept.size() == 25) break;
        auto name = SavedSelection::clean_name(entry.name);
        if (!name) continue;
        const bool taken = std::any_of(kept.begin(), kept.end(), [&](const SavedSelection& k) { return k.name == *name; });
        if (taken) continue;
        SavedSelection tidy;
        tidy.name = std::move(*name);
        std::unordered_set<NodeId> seen;
        for (NodeId id : entry.objects) {
            if (existing.contains(id) && seen.insert(id).second) tidy.objects.push_back(id);
        }
        kept.push_back(std::move(tidy));
    }
    saved_selections = std::move(kept);
}

void Document::prune_assets() {
    std::unordered_set<NodeId> existing;
    for (const auto& layer : layers) layer->walk([&existing](const Node& n) { existing.insert(n.id); });
    bool all_exist = true;
    for (const auto& a : std::as_const(assets)) {
        for (NodeId id : a.nodes) all_exist = all_exist && existing.contains(id);
    }
    if (all_exist) return;
    auto& kept = assets.mut();
    for (auto& a : kept) std::erase_if(a.nodes, [&](NodeId id) { return !existing.contains(id); });
    std::erase_if(kept, [](const assets::ExportAsset& a) { return a.nodes.empty(); });
}

std::string Document::next_asset_name() const {
    std::uint64_t largest = 0;
    bool any = false;
    for (const auto& a : assets) {
        std::string_view rest = a.name;
        if (!rest.starts_with("Asset ")) continue;
        rest.remove_prefix(6);
        if (rest.starts_with('+')) rest.remove_prefix(1);
        if (rest.empty() || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        std::uint64_t n = 0;
        const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
        if (ec != std::errc{} || ptr != rest.data() + rest.size()) continue;
        largest = any ? std::max(largest, n) : n;
        any = true;
    }
    if (!any) return "Asset 1";
    const std::uint64_t next = largest == std::numeric_limits<std::uint64_t>::max() ? largest : largest + 1;
    return fmt::format("Asset {}", next);
}

std::optional<std::pair<double, double>> Document::guide_span(const Guide& guide) const {
    if (!guide.artboard) return std::nullopt;
    for (const auto& a : artboards) {
        if (a.id != *guide.artboard) continue;
        return guide.vertical ? std::pair{a.rect.y0, a.rect.y1} : std::pair{a.rect.x0, a.rect.x1};
    }
    return std::nullopt;
}

bool Document::guide_passes(const Guide& guide, double x, double y, double tolerance) const {
    const auto span = guide_span(guide);
    if (!span) return true;
    const double v = guide.vertical ? y : x;
    if (std::isnan(v)) return false;
    return span->first - tolerance <= v && v <= span->second + tolerance;
}

namespace {

// Guides are shared between document copies: look before changing them.
bool has_guides_on(const SharedList<Guide>& guides, std::uint32_t artboard) {
    return std::any_of(guides.begin(), guides.end(), [&](const Guide& g) { return g.artboard == artboard; });
}

}  // namespace

void Document::move_artboard_guides(std::uint32_t artboard, double dx, double dy) {
    if (!has_guides_on(guides, artboard)) return;
    for (auto& g : guides.mut()) {
        if (g.artboard == artboard) g.pos += g.vertical ? dx : dy;
    }
}

void Document::map_artboard_guides(std::uint32_t artboard, const tarnolite_geom::Affine& m) {
    if (!has_guides_on(guides, artboard)) return;
    for (auto& g : guides.mut()) {
        if (g.artboard == artboard) g.pos = g.vertical ? m.a * g.pos + m.e : m.d * g.pos + m.f;
    }
}

void Document::copy_artboard_guides(std::uint32_t source, std::uint32_t target, double dx, double dy) {
    const std::size_t n = guides.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Guide& original = std::as_const(guides)[i];
        if (original.artboard != source) continue;
        Guide copy = original;
        copy.artboard = target;
        copy.pos += copy.vertical ? dx : dy;
        guides.push_back(copy);
    }
}

std::optional<std::string> SavedSelection::clean_name(std::string_view name) {
    const std::string_view kept = detail::first_scalars(detail::trim(name), 255);
    if (kept.empty()) return std::nullopt;
    return std::string(kept);
}

std::string SavedSelection::default_name(std::span<const SavedSelection> existing) {
    for (std::size_t k = 1;; ++k) {
        std::string candidate = fmt::format("Selection {}", k);
        const bool taken =
            std::any_of(existing.begin(), existing.end(), [&](const SavedSelection& s) { return s.name == candidate; });
        if (!taken) return candidate;
    }
}

}  // namespace tarnolite_doc
