// Where the font database looks for fonts, and what a font file holds.
//
// Three process-wide settings (the application font folder, a provider of the
// platform's font files, the user font folders) make up the scan list; font
// files are recognised by extension, read whole, listed face by face, or read
// for their names alone within a byte budget.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tarnolite/text/face_style.hpp"

namespace tarnolite_text::fontdb {

using Path = std::filesystem::path;

// The application font folder: the first call stores it, later calls are ignored.
std::optional<Path> app_font_dir();
void set_app_font_dir(Path folder);
// The user font folders from the preferences; each call replaces the list.
std::vector<Path> user_font_dirs();
void set_user_font_dirs(std::vector<Path> folders);
// The platform's installed font files, asked for when a scan needs them. The
// first call stores the provider; later calls are ignored.
using FontFileProvider = std::function<std::vector<std::string>()>;
void set_platform_font_files(FontFileProvider provider);

// At most this many registered or platform entries are examined.
inline constexpr std::size_t MAX_LISTED_FILES = 65'536;

// The default scan list: the Windows font folder (only when WINDIR is set on
// this platform), the per-user font folder (LOCALAPPDATA), the application
// font folder, the platform's files outside those, then the user folders.
std::vector<Path> system_font_dirs();

// The absolute paths among `items` whose leading components (compared in full
// Unicode lower case) are not all the components of some path of `known`.
std::vector<Path> fonts_outside(std::span<const std::string> items, std::span<const Path> known);

// Whether the file name ends in a dot and exactly "ttf", "otf", "ttc" or
// "otc" in any ASCII case, with something before the dot.
bool is_font_file(const Path& path);

// Shared, immutable font bytes.
using SharedBytes = std::shared_ptr<const std::vector<std::byte>>;
// The whole file as one buffer, or nothing when it cannot be read.
std::vector<SharedBytes> font_files(const Path& path);

// Every face of font data with each of its styles, in face order; faces that
// do not open or have no family name are left out.
std::vector<std::pair<std::uint32_t, FaceStyle>> enumerate_faces(std::span<const std::byte> data);

// A readable, seekable source for the name reader.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads exactly out.size() bytes at `offset`; false on any failure.
    virtual bool read_at(std::uint64_t offset, std::span<std::byte> out) = 0;
};

// Tables above this size are not read by the name reader.
inline constexpr std::uint64_t MAX_NAME_TABLE = 1'048'576;

// The styles of the faces of a file, read from each face's directory and its
// name, fvar and OS/2 tables only, at most `max_faces` faces of a collection
// and at most `budget` bytes read in all. Nothing on failure; a failed read
// drops only the face it concerns.
std::vector<FaceStyle> reader_face_names_within(ByteSource& source, std::uint32_t max_faces, std::uint64_t budget);
std::vector<FaceStyle> file_face_names_within(const Path& path, std::uint32_t max_faces, std::uint64_t budget);

// A minimal font file holding the given tables, sorted by tag; nothing for an
// sfnt version other than 00 01 00 00, "OTTO" and "true".
std::optional<std::vector<std::byte>> sfnt_of(std::uint32_t version,
                                              std::span<const std::pair<sfnt::Tag, std::span<const std::byte>>> tables);

}  // namespace tarnolite_text::fontdb
