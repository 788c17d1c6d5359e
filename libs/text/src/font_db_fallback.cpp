// Fallback faces for characters a face lacks.
#include <algorithm>
#include <cmath>
#include <limits>

#include "cmap.hpp"
#include "fallback_state.hpp"

namespace tarnolite_text::fontdb {

const std::vector<std::string_view> FALLBACK_FAMILIES = {
    "Helvetica Neue",   "Arial",           "Segoe UI",          "Noto Sans",
    "DejaVu Sans",      "PingFang SC",     "Hiragino Sans",     "Hiragino Kaku Gothic ProN",
    "Apple SD Gothic Neo", "Heiti SC",     "STHeiti",           "Microsoft YaHei",
    "Yu Gothic",        "Malgun Gothic",   "Noto Sans CJK SC",  "Noto Sans CJK JP",
    "Arial Unicode MS", "Apple Symbols",   "Segoe UI Symbol",   "Noto Sans Symbols",
    "Noto Sans Symbols2", "Noto Emoji",    "Segoe UI Emoji",    "Apple Color Emoji",
    "Noto Color Emoji",
};

namespace {

namespace fs = std::filesystem;

struct Rank {
    bool other_family;
    bool italic;
    std::int32_t distance;
    auto operator<=>(const Rank&) const = default;
};

Rank rank_of(const FontFace& f) {
    double d = std::fabs(double(f.weight) - 400.0);
    std::int32_t distance = 0;
    if (std::isnan(d)) distance = 0;
    else if (d >= double(std::numeric_limits<std::int32_t>::max())) distance = std::numeric_limits<std::int32_t>::max();
    else distance = std::int32_t(d);
    return {!ascii_iequal(f.family, DEFAULT_FAMILY), f.italic, distance};
}

bool control_or_space(char32_t c) {
    if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return true;
    switch (c) {
    case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

std::vector<std::pair<char32_t, char32_t>> coverage_of(std::span<const std::byte> bytes) {
    std::vector<char32_t> codes;
    std::uint32_t count = sfnt::face_count(bytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto face = sfnt::Face::open(bytes, i);
        if (!face) continue;
        auto t = face->table(sfnt::tag("cmap"));
        if (!t || t->size() < 4) continue;
        auto choice = cmap::choose(*t);
        if (!choice) continue;
        cmap::for_each(*choice, [&](std::uint32_t code, std::uint32_t) {
            codes.push_back(code);
            if (choice->symbol && code >= 0xF000 && code <= 0xF0FF) codes.push_back(code - 0xF000);
        });
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    std::vector<std::pair<char32_t, char32_t>> ranges;
    for (char32_t c : codes) {
        if (!ranges.empty() && ranges.back().second + 1 == c) ranges.back().second = c;
        else ranges.emplace_back(c, c);
    }
    return ranges;
}

bool in_ranges(const std::vector<std::pair<char32_t, char32_t>>& ranges, char32_t c) {
    auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                               [](char32_t v, const std::pair<char32_t, char32_t>& r) { return v < r.first; });
    return it != ranges.begin() && std::prev(it)->second >= c;
}

}  // namespace

FontFacePtr FontDb::loaded_fallback(char32_t c, std::uint32_t exclude) const {
    std::shared_lock lock(m_faces_lock);
    std::vector<std::pair<Rank, const FontFacePtr*>> ranked;
    for (const FontFacePtr& f : m_faces)
        if (f->id != exclude) ranked.emplace_back(rank_of(*f), &f);
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [rank, f] : ranked)
        if ((*f)->covers(c)) return *f;
    return nullptr;
}

FontFacePtr FontDb::fallback_for(char32_t c, std::uint32_t exclude) {
    if (auto f = loaded_fallback(c, exclude)) return f;
    if (control_or_space(c)) return nullptr;
    return system_fallback(c, exclude);
}

FontFacePtr FontDb::system_fallback(char32_t c, std::uint32_t exclude) {
    {
        std::lock_guard lock(m_fallback_lock);
        if (m_fallback->misses.contains(c)) return nullptr;
    }
    auto any_covers = [&] {
        std::shared_lock lock(m_faces_lock);
        return std::any_of(m_faces.begin(), m_faces.end(), [&](const FontFacePtr& f) { return f->covers(c); });
    };
    for (std::string_view family : FALLBACK_FAMILIES) {
        if (is_loaded(family)) continue;
        if (!load_cataloged(family)) continue;
        if (any_covers()) return loaded_fallback(c, exclude);
    }
    ensure_catalog();
    std::vector<Path> paths;
    {
        std::shared_lock lock(m_catalog_lock);
        for (const auto& [key, family] : m_catalog)
            for (const CatalogFace& f : family.faces) paths.push_back(f.path);
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (const Path& p : paths) {
        std::error_code error;
        std::uintmax_t size = fs::file_size(p, error);
        if (error || size > FALLBACK_FILE_LIMIT) continue;
        auto time = fs::last_write_time(p, error);
        std::optional<fs::file_time_type> modified;
        if (!error) modified = time;
        bool known = false, covered = false;
        {
            std::lock_guard lock(m_fallback_lock);
            auto it = m_fallback->coverage.find(p);
            if (it != m_fallback->coverage.end() && it->second.size == size && it->second.modified == modified) {
                known = true;
                covered = in_ranges(it->second.ranges, c);
            }
        }
        if (known && !covered) continue;
        auto files = font_files(p);
        if (files.empty()) continue;
        SharedBytes bytes = std::move(files.front());
        if (!known) {
            auto ranges = coverage_of(*bytes);
            covered = in_ranges(ranges, c);
            std::lock_guard lock(m_fallback_lock);
            m_fallback->coverage[p] = {size, modified, std::move(ranges)};
        }
        if (!covered) continue;
        if (add_font_from(bytes, p) > 0 && any_covers()) return loaded_fallback(c, exclude);
    }
    std::lock_guard lock(m_fallback_lock);
    m_fallback->misses.insert(c);
    return nullptr;
}

}  // namespace tarnolite_text::fontdb
