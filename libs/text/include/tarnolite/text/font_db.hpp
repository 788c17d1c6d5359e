// The font database: the one process-wide catalogue of font faces.
//
// It holds the faces built into the program from the start, catalogues the
// font files of the system, the application and the user by their names
// alone (one scan, the first time something needs the catalogue), loads a
// catalogued family's files when something asks for it, rewrites requested
// names into its own, matches a family and style to a face, lists families,
// finds fallback faces for characters a face lacks, and draws and caches
// glyph outlines. It reports no errors: what cannot be read shrinks a result.
//
// Every map and list sits behind a lock of its own; operations take them one
// at a time, except the family list, which nests the catalogue's read lock,
// the family-list mutex and the loaded faces' read lock in that order. No
// code waits for the family-list mutex while holding the write lock of the
// catalogue or of the loaded faces. Scans, loading and fallback hold no lock
// while they read files.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/text/font_face.hpp"

namespace tarnolite_text::fontdb {

// Which paths a scan starts from; absent means the default list
// (`system_font_dirs`, computed afresh for every scan).
struct FontPaths {
    std::optional<std::vector<Path>> paths;
};

struct CatalogFace {
    std::string style;
    Path path;
    float weight = 400;
    bool italic = false;
};

struct CatalogFamily {
    // The family name as the first catalogued face writes it.
    std::string name;
    std::vector<CatalogFace> faces;
};

struct ScanStamp {
    std::vector<Path> roots;
    // Every path the walk visited, with its modification time when readable.
    std::vector<std::pair<Path, std::optional<std::filesystem::file_time_type>>> entries;
};

enum class FaceMatch : std::uint8_t { Exact, OtherStyle, OtherFamily };

// Whether a new database loads the built-in faces (tests may start empty).
enum class BuiltIns : std::uint8_t { Load, None };

using FamilyList = std::shared_ptr<const std::vector<std::string>>;
using OutlinePath = std::shared_ptr<const tarnolite_geom::BezPath>;

// The family of the default character style and the last resort of matching.
inline constexpr std::string_view DEFAULT_FAMILY = "Source Sans 3";
// The outline cache is emptied whole when an insertion finds it this full.
inline constexpr std::size_t OUTLINE_CACHE_LIMIT = 50'000;
// Files larger than this are not read by the system fallback.
inline constexpr std::uintmax_t FALLBACK_FILE_LIMIT = 41'943'040;
// Faces of a collection catalogued by a scan.
inline constexpr std::uint32_t SCAN_FACE_LIMIT = 256;
// Bounds of one scan: entries visited by the walk, and bytes read from one
// file for its names.
inline constexpr std::size_t SCAN_ENTRY_LIMIT = 200'000;
inline constexpr std::uint64_t SCAN_FILE_BUDGET = 64ull << 20;

// The families the system fallback tries, in order.
extern const std::vector<std::string_view> FALLBACK_FAMILIES;

class FontDb {
public:
    // The process-wide database, created on first use with the default paths.
    static FontDb& global();

    explicit FontDb(FontPaths paths, BuiltIns builtins = BuiltIns::Load);
    FontDb(const FontDb&) = delete;
    FontDb& operator=(const FontDb&) = delete;

    // Catalogue and scanning.
    void ensure_catalog();
    std::size_t load_system_fonts();
    std::size_t scan_font_dirs();
    void load_family_files(std::string_view family);
    bool load_cataloged(std::string_view family);
    std::size_t add_font_from(SharedBytes data, std::optional<Path> path);
    bool installed_fonts_changed();
    void changed();
    std::uint64_t generation() const { return m_generation.load(); }
    FontFacePtr face_by_id(std::uint32_t id) const;
    bool is_loaded(std::string_view family) const;
    // A copy of the loaded faces in load order.
    std::vector<FontFacePtr> faces() const;

    // Names and matching.
    std::pair<std::string, std::string> canonical(std::string_view family, std::string_view style);
    FontFacePtr find(std::string_view family, std::string_view style) const;
    FontFacePtr face(std::string_view family, std::string_view style);
    std::optional<std::pair<FontFacePtr, FaceMatch>> resolve(std::string_view family, std::string_view style);
    FontFacePtr face_version(std::string_view family, std::string_view style,
                             const std::optional<std::string>& version);
    std::vector<FontFacePtr> versions(const FontFacePtr& face);
    std::vector<std::string> styles(std::string_view family);
    FontFacePtr find_postscript(std::string_view postscript);
    std::optional<std::pair<std::string, std::string>> by_postscript_name(std::string_view postscript);
    std::optional<std::string> find_family(std::string_view family);

    // Family lists.
    FamilyList family_list();
    std::vector<std::string> families();
    FamilyList menu_family_list();
    bool has_family(std::string_view family);

    // Fallback faces.
    FontFacePtr fallback_for(char32_t c, std::uint32_t exclude);
    FontFacePtr loaded_fallback(char32_t c, std::uint32_t exclude) const;
    FontFacePtr system_fallback(char32_t c, std::uint32_t exclude);

    // Glyph outlines in design units, y down, shared and cached.
    OutlinePath outline(const FontFace& face, std::uint32_t glyph);
    std::size_t outline_cache_size() const;

    // Copies of the catalogue's state, for inspection.
    std::map<std::string, CatalogFamily> catalog() const;

private:
    std::vector<Path> roots() const;
    std::vector<std::pair<std::string, Alias>> loaded_aliases(const std::string& key) const;

    FontPaths m_paths;
    mutable std::shared_mutex m_faces_lock;
    std::vector<FontFacePtr> m_faces;
    mutable std::mutex m_outline_lock;
    std::unordered_map<std::uint64_t, OutlinePath> m_outline_cache;
    mutable std::shared_mutex m_catalog_lock;
    std::map<std::string, CatalogFamily> m_catalog;
    mutable std::shared_mutex m_postscript_lock;
    std::unordered_map<std::string, std::pair<std::string, std::string>> m_postscript_index;
    mutable std::shared_mutex m_alias_lock;
    std::unordered_map<std::string, std::vector<Alias>> m_alias_index;
    mutable std::shared_mutex m_loaded_families_lock;
    std::set<std::string> m_loaded_families;
    std::mutex m_family_list_lock;
    FamilyList m_family_list;
    std::mutex m_menu_lock;
    std::optional<std::pair<FamilyList, FamilyList>> m_menu;
    std::atomic<std::uint64_t> m_generation{0};
    struct SysFallback;
    std::mutex m_fallback_lock;
    std::unique_ptr<SysFallback> m_fallback;
    std::mutex m_stamp_lock;
    std::optional<ScanStamp> m_stamp;
    std::once_flag m_scan_guard;

public:
    ~FontDb();
};

}  // namespace tarnolite_text::fontdb
