// The database record, its creation, the catalogue scan and loading.
#include "tarnolite/text/font_db.hpp"

#include <algorithm>

#include "fallback_state.hpp"
#include "tarnolite/base/log.hpp"
#include "tarnolite/text/builtin_fonts.hpp"

namespace tarnolite_text::fontdb {
namespace {

constexpr std::string_view LOG_TARGET = "tarnolite_text::fontdb";
namespace fs = std::filesystem;

std::optional<fs::file_time_type> modified(const Path& p) {
    std::error_code error;
    auto t = fs::last_write_time(p, error);
    if (error) return std::nullopt;
    return t;
}

void sort_unique(std::vector<Path>& paths) {
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
}

}  // namespace

FontDb& FontDb::global() {
    static FontDb db(FontPaths{});
    return db;
}

FontDb::FontDb(FontPaths paths, BuiltIns builtins)
    : m_paths(std::move(paths)), m_fallback(std::make_unique<SysFallback>()) {
    if (builtins == BuiltIns::None) return;
    for (const BuiltinFont& font : builtin_fonts()) {
        for (auto& [index, style] : enumerate_faces(font.bytes)) {
            if (auto face = make_face(FontBytes{font.bytes, nullptr}, index, std::move(style), std::nullopt))
                m_faces.push_back(std::move(face));
        }
    }
}

FontDb::~FontDb() = default;

std::vector<Path> FontDb::roots() const { return m_paths.paths ? *m_paths.paths : system_font_dirs(); }

void FontDb::ensure_catalog() {
    std::call_once(m_scan_guard, [&] { scan_font_dirs(); });
}

std::size_t FontDb::load_system_fonts() {
    std::optional<std::size_t> count;
    std::call_once(m_scan_guard, [&] { count = scan_font_dirs(); });
    return count ? *count : scan_font_dirs();
}

std::size_t FontDb::scan_font_dirs() {
    {
        std::unique_lock lock(m_loaded_families_lock);
        m_loaded_families.clear();
    }
    std::map<std::string, CatalogFamily> catalog;
    std::unordered_map<std::string, std::vector<Alias>> aliases;
    std::unordered_map<std::string, std::pair<std::string, std::string>> postscript;

    std::vector<Path> start = roots();
    std::vector<Path> work = start;
    std::set<Path> visited;
    ScanStamp stamp;
    stamp.roots = start;
    std::vector<std::pair<Path, bool>> files;
    std::size_t entries = 0;
    bool cut = false;
    while (!work.empty()) {
        Path p = std::move(work.back());
        work.pop_back();
        std::error_code error;
        Path key = fs::canonical(p, error);
        if (error) key = p;
        if (!visited.insert(key).second) continue;
        stamp.entries.emplace_back(p, modified(p));
        fs::directory_iterator it(p, error);
        if (error) {
            files.emplace_back(p, true);
            continue;
        }
        for (const fs::directory_iterator end; it != end; it.increment(error)) {
            if (error) break;
            // A walk without bounds could be kept busy by a huge or generated
            // tree: it stops after this many entries.
            if (++entries > SCAN_ENTRY_LIMIT) {
                cut = true;
                break;
            }
            std::error_code type_error;
            if (fs::is_directory(it->path(), type_error)) work.push_back(it->path());
            else files.emplace_back(it->path(), false);
        }
        if (cut) break;
    }
    if (cut)
        TARNOLITE_LOG(tarnolite_base::log::Level::Debug, LOG_TARGET,
                      "the font folder walk stopped after {} entries", SCAN_ENTRY_LIMIT);

    std::size_t count = 0;
    for (const auto& [file, named] : files) {
        if (!named && !is_font_file(file)) continue;
        for (FaceStyle& record : file_face_names_within(file, SCAN_FACE_LIMIT, SCAN_FILE_BUDGET)) {
            for (auto& [k, alias] : Alias::of(record.family, record.style, record.keys))
                aliases[k].push_back(std::move(alias));
            for (const std::string& k : record.keys.postscript_keys) postscript[k] = {record.family, record.style};
            CatalogFamily& family = catalog[ascii_lower(record.family)];
            if (family.name.empty()) family.name = record.family;
            CatalogFace face;
            face.style = record.style;
            face.path = file;
            face.weight = record.weight.value_or(style_weight(record.style));
            face.italic = record.italic || style_italic(record.style);
            family.faces.push_back(std::move(face));
            ++count;
        }
    }
    TARNOLITE_LOG(tarnolite_base::log::Level::Debug, LOG_TARGET, "cataloged {} system font faces", count);
    {
        std::lock_guard lock(m_stamp_lock);
        m_stamp = std::move(stamp);
    }
    {
        std::unique_lock lock(m_catalog_lock);
        m_catalog = std::move(catalog);
    }
    {
        std::unique_lock lock(m_alias_lock);
        m_alias_index = std::move(aliases);
    }
    {
        std::unique_lock lock(m_postscript_lock);
        m_postscript_index = std::move(postscript);
    }
    changed();
    return count;
}

void FontDb::load_family_files(std::string_view family) {
    std::string key = ascii_lower(family);
    {
        std::unique_lock lock(m_loaded_families_lock);
        if (!m_loaded_families.insert(key).second) return;
    }
    load_cataloged(family);
}

bool FontDb::load_cataloged(std::string_view family) {
    ensure_catalog();
    std::vector<Path> paths;
    {
        std::shared_lock lock(m_catalog_lock);
        auto it = m_catalog.find(ascii_lower(family));
        if (it != m_catalog.end())
            for (const CatalogFace& f : it->second.faces) paths.push_back(f.path);
    }
    sort_unique(paths);
    bool added = false;
    for (const Path& p : paths)
        for (SharedBytes& bytes : font_files(p))
            if (add_font_from(std::move(bytes), p) > 0) added = true;
    return added;
}

std::size_t FontDb::add_font_from(SharedBytes data, std::optional<Path> path) {
    if (!data) return 0;
    std::span<const std::byte> bytes(*data);
    auto pairs = enumerate_faces(bytes);
    if (pairs.empty()) return 0;
    std::size_t added = 0;
    for (auto& [index, record] : pairs) {
        std::string version;
        if (auto face = sfnt::Face::open(bytes, index)) version = name(*face, {5}).value_or("");
        bool duplicate = false;
        {
            std::shared_lock lock(m_faces_lock);
            duplicate = std::any_of(m_faces.begin(), m_faces.end(), [&](const FontFacePtr& f) {
                return ascii_iequal(f->family, record.family) && ascii_iequal(f->style, record.style) &&
                       f->version == version;
            });
        }
        if (duplicate) continue;
        if (auto face = make_face(FontBytes{bytes, data}, index, std::move(record), path)) {
            std::unique_lock lock(m_faces_lock);
            m_faces.push_back(std::move(face));
            ++added;
        }
    }
    if (added > 0) changed();
    return added;
}

bool FontDb::installed_fonts_changed() {
    std::vector<Path> now = roots();
    std::lock_guard lock(m_stamp_lock);
    if (!m_stamp) return false;
    if (m_stamp->roots != now) return true;
    for (const auto& [path, time] : m_stamp->entries) {
        auto t = modified(path);
        if (t != time) return true;
    }
    return false;
}

void FontDb::changed() {
    {
        std::lock_guard lock(m_family_list_lock);
        m_family_list.reset();
    }
    m_generation.fetch_add(1);
}

FontFacePtr FontDb::face_by_id(std::uint32_t id) const {
    std::shared_lock lock(m_faces_lock);
    for (const FontFacePtr& f : m_faces)
        if (f->id == id) return f;
    return nullptr;
}

bool FontDb::is_loaded(std::string_view family) const {
    std::shared_lock lock(m_faces_lock);
    return std::any_of(m_faces.begin(), m_faces.end(),
                       [&](const FontFacePtr& f) { return ascii_iequal(f->family, family); });
}

std::vector<FontFacePtr> FontDb::faces() const {
    std::shared_lock lock(m_faces_lock);
    return m_faces;
}

std::map<std::string, CatalogFamily> FontDb::catalog() const {
    std::shared_lock lock(m_catalog_lock);
    return m_catalog;
}

}  // namespace tarnolite_text::fontdb
