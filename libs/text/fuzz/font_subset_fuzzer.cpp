// Any bytes as a font to embed for a fixed set of characters; the result,
// when there is one, must open again and map every character the face maps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tarnolite/text/font_face.hpp"

using namespace tarnolite_text;
using namespace tarnolite_text::fontdb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::u32string TEXT = U"Hello, World 123 \u00E9\u00FC\u56FD\U0001F600";
    auto bytes = std::make_shared<const std::vector<std::byte>>(reinterpret_cast<const std::byte*>(data),
                                                                reinterpret_cast<const std::byte*>(data) + size);
    for (auto& [index, style] : enumerate_faces(*bytes)) {
        auto face = make_face(FontBytes{*bytes, bytes}, index, style, std::nullopt);
        if (!face) continue;
        auto embedded = face->embed(std::span<const char32_t>(TEXT.data(), TEXT.size()));
        if (!embedded) continue;
        auto out = std::make_shared<const std::vector<std::byte>>(std::move(embedded->data));
        auto opened = sfnt::Face::open(*out, 0);
        if (!opened) std::abort();
        auto source = sfnt::Face::open(*bytes, index);
        auto maxp = source->table(sfnt::tag("maxp"));
        std::uint32_t glyphs = maxp ? sfnt::u16(*maxp, 4).value_or(0) : 0;
        auto styles = enumerate_faces(*out);
        if (styles.empty()) continue;
        auto small = make_face(FontBytes{*out, out}, 0, styles[0].second, std::nullopt);
        if (!small) std::abort();
        for (char32_t c : TEXT) {
            std::uint32_t g = face->glyph_for(c);
            if (g != 0 && g < glyphs && small->glyph_for(c) == 0) std::abort();
        }
    }
    return 0;
}
