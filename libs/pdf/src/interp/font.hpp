// Fonts of page content: simple fonts (Type 1, TrueType, CFF and OpenType
// programs through FreeType, or an installed face from the font database
// when the file embeds none), composite fonts (Identity and embedded CMaps,
// CID-keyed CFF and CID TrueType), and Type 3 fonts, whose glyphs are
// content procedures.
//
// A font decodes the bytes of a shown string into codes, gives each code's
// width, its glyph outline (1000 units an em, y up) and the text the file
// maps it to. Outlines are read once per glyph and kept.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interp/device.hpp"
#include "pdf_file.hpp"

namespace tarnolite_text::fontdb {
class FontFace;
}

namespace tarnolite_pdf::interp {

class Cache;
struct FtFace;

// A code space range and the mapping of an embedded or ToUnicode CMap.
struct CMap {
    struct Range {
        std::uint32_t lo = 0;
        std::uint32_t hi = 0;
        int bytes = 1;
    };
    std::vector<Range> codespace;
    // Code to CID (encoding CMaps).
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> cid_ranges;  // lo -> (hi, first cid)
    // Code to UTF-8 text (ToUnicode CMaps).
    std::unordered_map<std::uint32_t, std::string> text;
    bool vertical = false;
};

// Parses a CMap stream's body; `depth` limits usecmap chains.
std::optional<CMap> parse_cmap(std::span<const std::uint8_t> data);

class Font {
public:
    enum class Kind : std::uint8_t { Simple, Cid, Type3 };

    struct Code {
        std::uint32_t code = 0;
        // How many bytes of the string it took (a one-byte 32 takes word
        // spacing).
        int bytes = 1;
    };

    struct GlyphData {
        BezPath outline;
        std::uint32_t glyph_id = 0;
    };

    Kind kind = Kind::Simple;
    std::shared_ptr<FontFacts> facts;
    bool vertical = false;
    // Type 3.
    Affine font_matrix{0.001, 0, 0, 0.001, 0, 0};
    Obj char_procs;
    Obj resources;

    ~Font();

    void decode(std::string_view bytes, std::vector<Code>& out) const;
    // Horizontal advance in thousandths of text space (glyph space for
    // Type 3 already mapped through the font matrix).
    float width(std::uint32_t code) const;
    // Vertical writing: the vertical advance (negative down) and the
    // position vector, in thousandths.
    std::pair<float, std::pair<float, float>> vertical_metrics(std::uint32_t code) const;
    // The glyph of a code (cached); null when the font draws nothing for it.
    const GlyphData* glyph(std::uint32_t code) const;
    std::optional<std::string> text(std::uint32_t code) const;
    // Type 3: the procedure of a code; null when there is none.
    Obj procedure(std::uint32_t code) const;

    // ---- what loading fills in
    std::shared_ptr<FtFace> face;
    std::shared_ptr<const tarnolite_text::fontdb::FontFace> installed;
    std::array<std::string, 256> names;  // simple fonts: the encoding's glyph names
    bool symbolic = false;
    bool truetype = false;
    std::vector<float> widths;  // simple fonts: by code - first_char
    int first_char = 0;
    float missing_width = 0.0f;
    float default_width = 1000.0f;  // CID fonts
    std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, float>> cid_widths;
    float dw2_v = 880.0f, dw2_w = -1000.0f;
    std::optional<CMap> encoding;  // CID fonts: null means Identity
    std::vector<std::uint16_t> cid_to_gid;
    bool cid_identity = true;
    std::optional<CMap> to_unicode;
    std::unordered_map<std::uint32_t, std::uint32_t> cid_to_glyph;  // CID-keyed CFF

private:
    std::uint32_t glyph_index(std::uint32_t code) const;
    mutable std::unordered_map<std::uint32_t, std::unique_ptr<GlyphData>> m_glyphs;
};

using FontPtr = std::shared_ptr<const Font>;

// The 128-bit identity of a font dictionary (over its text as the parser
// writes it), the same in the page pre-scan and the interpreter.
U128 font_fingerprint(Obj dict);

// Loads a font dictionary; none when the font cannot be used at all (the
// caller reports it once).
FontPtr load_font(Obj dict, Cache& cache);

}  // namespace tarnolite_pdf::interp
