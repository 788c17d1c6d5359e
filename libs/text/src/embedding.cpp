// Embedding data of a face under its OS/2 embedding permissions.
#include "cmap.hpp"
#include "tarnolite/text/embed.hpp"
#include "tarnolite/text/font_face.hpp"

namespace tarnolite_text::fontdb {

Embedding embedding_of(std::uint16_t fs_type) {
    if ((fs_type & 0x000E) == 0x0002 || (fs_type & 0x0200)) return Embedding::Forbidden;
    if (fs_type & 0x0100) return Embedding::WholeOnly;
    return Embedding::Subset;
}

Embedding FontFace::embedding() const { return embedding_of(fs_type()); }

std::optional<EmbedData> FontFace::embed(std::span<const char32_t> chars) const {
    auto face = sfnt::Face::open(bytes(), index);
    if (!face) return std::nullopt;
    bool cff = face->has(sfnt::tag("CFF ")) || face->has(sfnt::tag("CFF2"));
    auto whole = [&]() -> std::optional<EmbedData> {
        auto file = embed::sfnt(face->version(), embed::tables(*face));
        if (!file) return std::nullopt;
        return EmbedData{std::move(*file), cff, false};
    };
    auto subset = [&](std::span<const char32_t> wanted, bool keep_all) -> std::optional<EmbedData> {
        auto r = embed::subset(*this, *face, wanted, keep_all);
        if (!r) return std::nullopt;
        return EmbedData{std::move(r->data), r->cff, !keep_all};
    };
    auto os2 = face->table(sfnt::tag("OS/2"));
    if (os2 && os2->size() >= 78) {
        switch (embedding_of(*sfnt::u16(*os2, 8))) {
        case Embedding::Forbidden:
            return std::nullopt;
        case Embedding::WholeOnly: {
            if (variations.empty()) return whole();
            std::vector<char32_t> mapped;
            if (auto t = face->table(sfnt::tag("cmap")); t && t->size() >= 4) {
                if (auto choice = cmap::choose(*t))
                    cmap::for_each(*choice, [&](std::uint32_t code, std::uint32_t) {
                        if (code < 0xD800 || (code > 0xDFFF && code < 0x110000)) mapped.push_back(char32_t(code));
                    });
            }
            return subset(mapped, true);
        }
        case Embedding::Subset:
            break;
        }
    }
    if (auto r = subset(chars, false)) return r;
    if (!variations.empty()) return std::nullopt;
    return whole();
}

}  // namespace tarnolite_text::fontdb
