// One loaded font face: the bytes of its file, which face of the file it is,
// its names and keys, the variation instance it stands for, its metrics, and
// the per-character and per-glyph answers the rest of the program asks of a
// font. Immutable once made apart from two values computed on first use, and
// shared between threads by reference-counted pointer. No query fails: each
// falls back to a fixed default.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tarnolite/text/face_style.hpp"
#include "tarnolite/text/font_files.hpp"

namespace tarnolite_text::fontdb {

// The font file's bytes: built-in bytes that live for the whole process (no
// owner) or a shared buffer read from disk, shared by every face of the file.
struct FontBytes {
    std::span<const std::byte> bytes;
    SharedBytes owner;
};

// The text shaper's per-face data (opaque here; the shaping code sees inside).
struct Shaper;

// How far the ideographic character face lies inside the ideographic em box
// on each side, in ems; all zero when nothing is known.
struct IcfMargins {
    double top = 0, bottom = 0, right = 0, left = 0;
    bool operator==(const IcfMargins&) const = default;
};

struct VerticalGlyph {
    double advance = 0;
    // The vertical origin's y in the font's y-up space.
    double origin_y = 0;
    bool operator==(const VerticalGlyph&) const = default;
};

// Embedding permission from the OS/2 fsType field.
enum class Embedding : std::uint8_t { Subset, WholeOnly, Forbidden };
Embedding embedding_of(std::uint16_t fs_type);

struct EmbedData {
    std::vector<std::byte> data;
    bool cff = false;
    bool subset = false;
};

// (offset, thickness) of a decoration line, font units, y up.
using Decoration = std::pair<double, double>;

class FontFace {
public:
    FontBytes data;
    std::uint32_t index = 0;
    std::uint32_t id = 0;
    std::string family;
    std::string style;
    std::string version;
    FaceKeys keys;
    std::optional<std::string> local_family;
    std::vector<Variation> variations;
    // Normalised coordinates (2.14), one per axis of the axis table; empty at
    // the default instance.
    std::vector<std::int16_t> location;
    std::shared_ptr<const Shaper> shaper_data;
    std::shared_ptr<const Shaper> shaper_instance;
    std::optional<Path> path;
    double units_per_em = 1;
    double ascent = 0;
    double descent = 0;
    double cap_height = 0;
    double x_height = 0;
    Decoration underline{0, 0};
    Decoration strikeout{0, 0};
    float weight = 400;
    bool italic = false;

    std::span<const std::byte> bytes() const { return data.bytes; }
    // The shaper font at the face's location.
    const Shaper& shaper() const { return shaper_instance ? *shaper_instance : *shaper_data; }

    std::uint32_t glyph_for(char32_t c) const;
    bool covers(char32_t c) const;
    // Horizontal advance in font units at the face's location; half an em for
    // a glyph the font does not have.
    double advance(std::uint32_t glyph) const;
    std::optional<VerticalGlyph> vertical_glyph(std::uint32_t glyph) const;
    std::uint16_t fs_type() const;
    double ideographic_centre() const;
    IcfMargins icf_margins() const;
    // The boxes (x_min, y_min, x_max, y_max) of the sample ideographs the face draws.
    std::vector<std::array<float, 4>> icf_from_glyphs() const;

    Embedding embedding() const;
    bool embeddable() const { return embedding() != Embedding::Forbidden; }
    std::optional<EmbedData> embed(std::span<const char32_t> chars) const;

private:
    mutable std::once_flag m_centre_once;
    mutable double m_centre = 0.38;
    mutable std::once_flag m_icf_once;
    mutable IcfMargins m_icf;
};

using FontFacePtr = std::shared_ptr<const FontFace>;

// Ids of faces made in this process, from 1 upwards.
extern std::atomic<std::uint32_t> NEXT_ID;

// Makes the face of `style` from face `index` of the bytes; nothing when the
// data do not open as a face at that index.
std::shared_ptr<FontFace> make_face(FontBytes data, std::uint32_t index, FaceStyle style, std::optional<Path> path);

// The normalised location of `variations` over the face's axis and
// axis-variation tables: one 2.14 value per axis, empty when all are 0.
std::vector<std::int16_t> normalise_location(const sfnt::Face& face, std::span<const Variation> variations);

// Baseline tag -> coordinate from one axis table of a BASE table: the script
// hani, else kana, else the first; nothing without a usable script.
using BaselineMap = std::vector<std::pair<sfnt::Tag, double>>;
std::optional<BaselineMap> base_values(std::span<const std::byte> axis);

}  // namespace tarnolite_text::fontdb
