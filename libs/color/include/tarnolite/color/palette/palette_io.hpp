// Palette files: the native swatch library (.qzswatches), GIMP palettes
// (.gpl), swatch exchange files (.ase), colour books (.acb, read only) and
// CSS custom properties (.css, written only).
//
// Readers take a whole buffer and answer a whole library or a message,
// never part of one; every count and name length in the bytes is checked
// against what is left before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/base/reader_error.hpp"
#include "tarnolite/color/color.hpp"
#include "tarnolite/color/libraries/swatch_library.hpp"

namespace tarnolite_color::palette_io {

using libraries::SwatchLibrary;

// Swatch exchange files hold at most this many colour entries and group starts.
inline constexpr std::size_t MAX_ASE_ENTRIES = 100'000;
// Names and strings are read up to this many UTF-16 code units.
inline constexpr std::size_t MAX_NAME_UNITS = 1024;

// Whether the bytes look like any readable palette form.
bool sniff_bytes(std::span<const std::uint8_t> bytes);
// Whether a text looks like a GIMP palette or a native swatch library.
bool sniff(std::string_view text);
// Which form a file is of: the probe the open routing asks, beside the
// yes-or-no sniff.
enum class PaletteKind : std::uint8_t { Native, Gpl, Ase, Acb };
std::optional<PaletteKind> probe(std::span<const std::uint8_t> bytes);

// Reads any form; `fallback` names a library whose file names none. The
// error's sentence is what users read; its offset points into the bytes for
// the byte-layout forms.
[[nodiscard]] tarnolite_base::ReadResult<SwatchLibrary> read_bytes(std::span<const std::uint8_t> bytes,
                                                                  std::string_view fallback);
// GIMP palette and native texts.
[[nodiscard]] tarnolite_base::ReadResult<SwatchLibrary> read(std::string_view text, std::string_view fallback);

// "R=255 G=128 B=0" and its kin, by the colour's own model.
std::string value_name(const Color& color);
// Trimmed, or "Color Group" when blank.
std::string group_name(std::string_view text);

// The names handed out while reading one file: a repeat gets " 2", " 3"...
class UniqueNames {
public:
    std::string unique(const std::string& name);

private:
    std::set<std::string, std::less<>> m_used;
    std::map<std::string, std::size_t, std::less<>> m_counters;
};

enum class PaletteFormat : std::uint8_t { Native, Gpl, Ase, Css };
// "gpl", ".Ase", "..CSS" and so on; none for anything else.
std::optional<PaletteFormat> parse_palette_format(std::string_view extension);

[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> write(const SwatchLibrary& library,
                                                                         PaletteFormat format);
// Tabs and line breaks as spaces, then trimmed.
std::string one_line(std::string_view name);
// "--brand-red" and its kin.
std::string css_property(std::string_view name);
void put_ase_name(std::string_view name, std::vector<std::uint8_t>& out);
void put_ase_block(std::vector<std::uint8_t>& out, std::uint16_t type, std::span<const std::uint8_t> data);
std::size_t put_ase_colors(std::vector<std::uint8_t>& out, const std::vector<swatch::Swatch>& swatches);

}  // namespace tarnolite_color::palette_io
