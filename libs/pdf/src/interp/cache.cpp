#include "interp/cache.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "filters.hpp"
#include "tarnolite/color/cms/icc.hpp"

namespace tarnolite_pdf::interp {

namespace {

// ICC profiles larger than this are not read (the colour library's own cap).
constexpr std::size_t MAX_ICC_BYTES = tarnolite_color::cms::icc::MAX_PROFILE_BYTES;

}  // namespace

Cache::Cache() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) {
        m_ft = std::shared_ptr<void>(lib, [](void* p) { FT_Done_FreeType(static_cast<FT_Library>(p)); });
    }
}

Cache::~Cache() = default;

std::shared_ptr<FtFace> Cache::open_face(std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    if (!m_ft || !bytes || bytes->empty()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(static_cast<FT_Library>(m_ft.get()), bytes->data(), static_cast<FT_Long>(bytes->size()), 0,
                           &face) != 0) {
        return nullptr;
    }
    auto out = std::make_shared<FtFace>();
    out->face = face;
    out->bytes = std::move(bytes);
    out->library = m_ft;
    return out;
}

ColorSpacePtr Cache::color_space(QPDFObjGen id) const {
    const auto it = m_spaces.find(id);
    return it == m_spaces.end() ? nullptr : it->second;
}

void Cache::store_color_space(QPDFObjGen id, ColorSpacePtr cs) { m_spaces[id] = std::move(cs); }

FunctionPtr Cache::function(Obj o) {
    if (!o.isIndirect()) return parse_function(o);
    const QPDFObjGen id = o.getObjGen();
    if (const auto it = m_functions.find(id); it != m_functions.end()) return it->second;
    auto f = parse_function(o);
    m_functions[id] = f;
    return f;
}

std::shared_ptr<const tarnolite_color::cms::icc::IccProfile> Cache::icc_profile(Obj stream, int n) {
    if (!stream.isStream()) return nullptr;
    const QPDFObjGen id = stream.getObjGen();
    if (stream.isIndirect()) {
        if (const auto it = m_profiles.find(id); it != m_profiles.end()) return it->second;
    }
    std::shared_ptr<const tarnolite_color::cms::icc::IccProfile> out;
    if (auto data = filters::decode_data(stream, MAX_ICC_BYTES)) {
        auto parsed = tarnolite_color::cms::icc::IccProfile::from_bytes(std::nullopt, *data);
        if (parsed && (*parsed)->usable()) {
            const int channels = (*parsed)->kind() == tarnolite_color::cms::ProfileKind::Gray   ? 1
                                 : (*parsed)->kind() == tarnolite_color::cms::ProfileKind::Cmyk ? 4
                                                                                                : 3;
            if (channels == n) out = *parsed;
        }
    }
    if (stream.isIndirect()) m_profiles[id] = out;
    return out;
}

FontPtr Cache::font(Obj dict) {
    const U128 key = font_fingerprint(dict);
    if (const auto it = m_fonts.find(key); it != m_fonts.end()) {
        if (!it->second) report(FONT_UNREADABLE);
        return it->second;
    }
    FontPtr f;
    try {
        f = load_font(dict, *this);
    } catch (...) {
        f = nullptr;
    }
    m_fonts[key] = f;
    if (!f) report(FONT_UNREADABLE);
    return f;
}

ShadingPtr Cache::shading(Obj o, Obj resources) {
    if (!o.isIndirect()) return parse_shading(o, resources, *this);
    const QPDFObjGen id = o.getObjGen();
    if (const auto it = m_shadings.find(id); it != m_shadings.end()) return it->second;
    auto s = parse_shading(o, resources, *this);
    m_shadings[id] = s;
    return s;
}

}  // namespace tarnolite_pdf::interp
