// Any bytes as a font file: every face listed, made, asked every query and
// drawn for its first glyphs. No crash, no hang, no unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tarnolite/text/font_db.hpp"

using namespace tarnolite_text::fontdb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FontDb db(FontPaths{std::vector<Path>{}}, BuiltIns::None);
    auto bytes = std::make_shared<const std::vector<std::byte>>(reinterpret_cast<const std::byte*>(data),
                                                                reinterpret_cast<const std::byte*>(data) + size);
    for (auto& [index, style] : enumerate_faces(*bytes)) {
        auto face = make_face(FontBytes{*bytes, bytes}, index, style, std::nullopt);
        if (!face) continue;
        for (char32_t c : {U'A', U'a', U' ', U'\u56FD', U'\U0001F600', char32_t(0x41 + 0xF000)}) {
            (void)face->covers(c);
            (void)face->glyph_for(c);
        }
        for (std::uint32_t g = 0; g < 64; ++g) {
            (void)face->advance(g);
            (void)face->vertical_glyph(g);
            (void)db.outline(*face, g);
        }
        (void)face->fs_type();
        (void)face->embedding();
        (void)face->ideographic_centre();
        (void)face->icf_margins();
        if (auto opened = tarnolite_text::sfnt::Face::open(*bytes, index)) (void)face_styles(*opened);
    }
    return 0;
}
