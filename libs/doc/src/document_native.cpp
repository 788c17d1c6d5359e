// The upkeep the native file needs around a document: placed documents'
// resources, images only linked objects use, and the older form of the
// colour-profile settings.
#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/image_object.hpp"
#include "tarnolite/doc/placed_document.hpp"

namespace tarnolite_doc {

namespace {

constexpr std::string_view PLACED_PREFIX = "placed:";
constexpr const char* LEGACY_PROFILES_KEY = "colorProfiles";

bool placed_name(std::string_view name) { return name.starts_with(PLACED_PREFIX); }

std::optional<std::string> legacy_name(const nlohmann::json& v, const char* key) {
    const auto it = v.find(key);
    if (it == v.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

bool Document::has_placed() const {
    bool found = false;
    for (const auto& root : placed_document::roots(*this)) {
        if (found) break;
        if (root) placed_document::walk_all(*root, [&found](const placed_document::PlacedDocument&) { found = true; });
    }
    return found;
}

void Document::drop_placed_resources() {
    const auto is_placed_symbol = [](const Symbol& s) { return placed_name(s.name); };
    if (std::any_of(symbols.cbegin(), symbols.cend(), is_placed_symbol)) std::erase_if(symbols.mut(), is_placed_symbol);
    const auto is_placed_pattern = [](const pattern::PatternDef& p) { return placed_name(p.name); };
    if (std::any_of(patterns.cbegin(), patterns.cend(), is_placed_pattern)) {
        std::erase_if(patterns.mut(), is_placed_pattern);
    }
    const auto& table = std::as_const(images);
    if (std::any_of(table.begin(), table.end(), [](const auto& e) { return placed_name(e.first); })) {
        std::erase_if(images.mut(), [](const auto& e) { return placed_name(e.first); });
    }
}

std::set<std::string> Document::linked_only_images() const {
    std::set<std::string> linked;
    std::set<std::string> embedded;
    visit_images([&](const node::ImageObject& image) { (image.link ? linked : embedded).insert(image.key); });
    visit_placed([&](const placed_document::PlacedDocument& placed) { linked.insert(placed.key); });
    for (const std::string& key : embedded) linked.erase(key);
    return linked;
}

void Document::migrate_color_profiles() {
    if (!unknown.get().is_object() || !unknown.get().contains(LEGACY_PROFILES_KEY)) return;
    nlohmann::json& map = unknown.get_mut();
    const nlohmann::json legacy = std::move(map[LEGACY_PROFILES_KEY]);
    map.erase(LEGACY_PROFILES_KEY);
    if (color_profiles.rgb || color_profiles.cmyk || !legacy.is_object()) return;
    color_profiles.rgb = legacy_name(legacy, "rgb");
    color_profiles.cmyk = legacy_name(legacy, "cmyk");
}

void Document::store_legacy_color_profiles() {
    const profiles::ColorProfiles moved = std::exchange(color_profiles, profiles::ColorProfiles{});
    if (!moved.rgb && !moved.cmyk) return;
    nlohmann::json legacy = nlohmann::json::object();
    legacy["rgb"] = moved.rgb ? nlohmann::json(*moved.rgb) : nlohmann::json(nullptr);
    legacy["cmyk"] = moved.cmyk ? nlohmann::json(*moved.cmyk) : nlohmann::json(nullptr);
    nlohmann::json map = unknown.get().is_object() ? unknown.get() : nlohmann::json::object();
    map[LEGACY_PROFILES_KEY] = std::move(legacy);
    unknown = JsonValue(std::move(map));
}

}  // namespace tarnolite_doc
