// Canonical names, face matching and family lists.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <unicode/ustring.h>

#include "tarnolite/text/font_db.hpp"

namespace tarnolite_text::fontdb {
namespace {

std::string full_lower(const std::string& s) {
    std::vector<UChar> wide(s.size() + 1);
    int32_t len = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(wide.data(), int32_t(wide.size()), &len, s.data(), int32_t(s.size()), 0xFFFD, nullptr,
                         &status);
    if (U_FAILURE(status)) return s;
    std::vector<UChar> lower(std::size_t(len) * 3 + 1);
    status = U_ZERO_ERROR;
    int32_t n = u_strToLower(lower.data(), int32_t(lower.size()), wide.data(), len, "", &status);
    if (U_FAILURE(status)) return s;
    std::string out(std::size_t(n) * 3 + 1, '\0');
    int32_t m = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), int32_t(out.size()), &m, lower.data(), n, &status);
    out.resize(U_SUCCESS(status) ? std::size_t(m) : 0);
    return out;
}

// Floats ordered totally (as IEEE totalOrder does for the values met here).
int total_cmp(float a, float b) {
    auto key = [](float f) {
        std::int32_t i;
        std::memcpy(&i, &f, sizeof i);
        if (i < 0) i ^= 0x7FFFFFFF;
        return i;
    };
    std::int32_t x = key(a), y = key(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

bool has_key(const std::vector<std::string>& keys, const std::string& k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

}  // namespace

std::vector<std::pair<std::string, Alias>> FontDb::loaded_aliases(const std::string& key) const {
    std::vector<std::pair<std::string, Alias>> out;
    std::shared_lock lock(m_faces_lock);
    for (const FontFacePtr& f : m_faces)
        for (auto& entry : Alias::of(f->family, f->style, f->keys))
            if (entry.first == key) out.push_back(std::move(entry));
    return out;
}

std::pair<std::string, std::string> FontDb::canonical(std::string_view family, std::string_view style) {
    std::pair<std::string, std::string> unchanged{std::string(family), std::string(style)};
    if (is_loaded(family)) return unchanged;
    ensure_catalog();
    {
        std::shared_lock lock(m_catalog_lock);
        if (m_catalog.contains(ascii_lower(family))) return unchanged;
    }
    std::string key = norm(family);
    std::vector<Alias> candidates;
    for (auto& [k, alias] : loaded_aliases(key)) candidates.push_back(std::move(alias));
    {
        std::shared_lock lock(m_alias_lock);
        auto it = m_alias_index.find(key);
        if (it != m_alias_index.end()) candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    }
    if (candidates.empty()) return unchanged;
    for (const Alias& a : candidates)
        if (!a.style) return {a.family, std::string(style)};
    std::string style_key = norm(style);
    for (const Alias& a : candidates)
        if (!a.legacy_style || *a.legacy_style == style_key) return {a.family, *a.style};
    return {candidates.front().family, std::string(style)};
}

FontFacePtr FontDb::find(std::string_view family, std::string_view style) const {
    std::vector<FontFacePtr> candidates;
    {
        std::shared_lock lock(m_faces_lock);
        for (const FontFacePtr& f : m_faces)
            if (ascii_iequal(f->family, family)) candidates.push_back(f);
    }
    if (candidates.empty()) return nullptr;
    std::string s = norm(style);
    for (const FontFacePtr& f : candidates)
        if (norm(f->style) == s) return f;
    for (const FontFacePtr& f : candidates)
        if (has_key(f->keys.style_keys, s)) return f;
    float w = style_weight(style);
    bool italic = style_italic(style);
    FontFacePtr best;
    float best_score = 0;
    for (const FontFacePtr& f : candidates) {
        float score = std::fabs(f->weight - w) + (f->italic != italic ? 1000.0f : 0.0f);
        if (!best || total_cmp(score, best_score) < 0) {
            best = f;
            best_score = score;
        }
    }
    return best;
}

FontFacePtr FontDb::face(std::string_view family, std::string_view style) {
    auto [f, s] = canonical(family, style);
    FontFacePtr found = find(f, s);
    if (!found) {
        load_cataloged(f);
        if (auto again = find(f, s)) return again;
    } else {
        std::string key = norm(s);
        if (norm(found->style) == key) return found;
        ensure_catalog();
        bool catalogued = false;
        {
            std::shared_lock lock(m_catalog_lock);
            auto it = m_catalog.find(ascii_lower(f));
            if (it != m_catalog.end())
                catalogued = std::any_of(it->second.faces.begin(), it->second.faces.end(),
                                         [&](const CatalogFace& c) { return norm(c.style) == key; });
        }
        if (catalogued) {
            load_cataloged(f);
            if (auto again = find(f, s)) return again;
        }
        return found;
    }
    if (auto fallback = find(DEFAULT_FAMILY, s)) return fallback;
    std::shared_lock lock(m_faces_lock);
    return m_faces.empty() ? nullptr : m_faces.front();
}

std::optional<std::pair<FontFacePtr, FaceMatch>> FontDb::resolve(std::string_view family, std::string_view style) {
    auto [f, s] = canonical(family, style);
    FontFacePtr found = face(f, s);
    if (!found) return std::nullopt;
    if (!ascii_iequal(found->family, f)) return std::pair{found, FaceMatch::OtherFamily};
    std::string key = norm(s);
    bool exact = norm(found->style) == key || has_key(found->keys.style_keys, key);
    return std::pair{found, exact ? FaceMatch::Exact : FaceMatch::OtherStyle};
}

FontFacePtr FontDb::face_version(std::string_view family, std::string_view style,
                                 const std::optional<std::string>& version) {
    FontFacePtr found = face(family, style);
    if (!found || !version || found->version == *version) return found;
    auto search = [&]() -> FontFacePtr {
        std::shared_lock lock(m_faces_lock);
        for (const FontFacePtr& f : m_faces)
            if (ascii_iequal(f->family, found->family) && ascii_iequal(f->style, found->style) &&
                f->version == *version)
                return f;
        return nullptr;
    };
    if (auto f = search()) return f;
    load_family_files(found->family);
    if (auto f = search()) return f;
    return found;
}

std::vector<FontFacePtr> FontDb::versions(const FontFacePtr& face) {
    load_family_files(face->family);
    std::vector<FontFacePtr> out{face};
    std::shared_lock lock(m_faces_lock);
    for (const FontFacePtr& f : m_faces)
        if (f->id != face->id && ascii_iequal(f->family, face->family) && ascii_iequal(f->style, face->style))
            out.push_back(f);
    return out;
}

std::vector<std::string> FontDb::styles(std::string_view family) {
    std::string f = canonical(family, "").first;
    struct Entry {
        bool italic;
        float weight;
        std::string style;
    };
    std::vector<Entry> entries;
    auto add = [&](bool italic, float weight, const std::string& style) {
        if (std::none_of(entries.begin(), entries.end(), [&](const Entry& e) { return ascii_iequal(e.style, style); }))
            entries.push_back({italic, weight, style});
    };
    {
        std::shared_lock lock(m_faces_lock);
        for (const FontFacePtr& face : m_faces)
            if (ascii_iequal(face->family, f)) add(face->italic, face->weight, face->style);
    }
    ensure_catalog();
    {
        std::shared_lock lock(m_catalog_lock);
        auto it = m_catalog.find(ascii_lower(f));
        if (it != m_catalog.end())
            for (const CatalogFace& c : it->second.faces) add(c.italic, c.weight, c.style);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.italic != b.italic) return !a.italic;
        if (int c = total_cmp(a.weight, b.weight)) return c < 0;
        return a.style < b.style;
    });
    std::vector<std::string> out;
    for (Entry& e : entries) out.push_back(std::move(e.style));
    return out;
}

FontFacePtr FontDb::find_postscript(std::string_view postscript) {
    std::string key = norm(postscript);
    if (key.empty()) return nullptr;
    auto search = [&]() -> FontFacePtr {
        std::shared_lock lock(m_faces_lock);
        for (const FontFacePtr& f : m_faces)
            if (has_key(f->keys.postscript_keys, key)) return f;
        return nullptr;
    };
    if (auto f = search()) return f;
    ensure_catalog();
    std::optional<std::pair<std::string, std::string>> target;
    {
        std::shared_lock lock(m_alias_lock);
        auto it = m_alias_index.find(key);
        if (it != m_alias_index.end())
            for (const Alias& a : it->second)
                if (a.style && !a.legacy_style) {
                    target = {a.family, *a.style};
                    break;
                }
    }
    if (!target || !face(target->first, target->second)) return nullptr;
    return search();
}

std::optional<std::pair<std::string, std::string>> FontDb::by_postscript_name(std::string_view postscript) {
    ensure_catalog();
    std::shared_lock lock(m_postscript_lock);
    auto it = m_postscript_index.find(norm(postscript));
    if (it == m_postscript_index.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> FontDb::find_family(std::string_view family) {
    std::string key = norm(family);
    FamilyList list = family_list();
    for (const std::string& name : *list)
        if (norm(name) == key) return name;
    return std::nullopt;
}

FamilyList FontDb::family_list() {
    ensure_catalog();
    std::shared_lock catalog_lock(m_catalog_lock);
    std::lock_guard cache_lock(m_family_list_lock);
    if (m_family_list) return m_family_list;
    std::vector<std::string> names;
    {
        std::shared_lock faces_lock(m_faces_lock);
        for (const FontFacePtr& f : m_faces) names.push_back(f->family);
    }
    for (const auto& [key, family] : m_catalog) names.push_back(family.name);
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& n : names) keyed.emplace_back(full_lower(n), std::move(n));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto list = std::make_shared<std::vector<std::string>>();
    for (auto& [key, n] : keyed)
        if (list->empty() || !ascii_iequal(list->back(), n)) list->push_back(std::move(n));
    m_family_list = std::move(list);
    return m_family_list;
}

std::vector<std::string> FontDb::families() { return *family_list(); }

FamilyList FontDb::menu_family_list() {
    FamilyList source = family_list();
    std::lock_guard lock(m_menu_lock);
    if (m_menu && m_menu->first == source) return m_menu->second;
    auto menu = std::make_shared<std::vector<std::string>>();
    for (const std::string& n : *source)
        if (!n.starts_with('.')) menu->push_back(n);
    m_menu = std::pair<FamilyList, FamilyList>{source, menu};
    return menu;
}

bool FontDb::has_family(std::string_view family) {
    std::string f = canonical(family, "").first;
    if (is_loaded(f)) return true;
    ensure_catalog();
    std::shared_lock lock(m_catalog_lock);
    return m_catalog.contains(ascii_lower(f));
}

}  // namespace tarnolite_text::fontdb
