#include "encode/color_services.hpp"

#include "tarnolite/color/cms/profiles.hpp"

namespace tarnolite_render::encode {

std::array<float, 4> srgb_to_working_cmyk(const tarnolite_color::cms::Cms& cms, float r, float g, float b) {
    const tarnolite_color::Cmyk v = tarnolite_color::cms::Cms::srgb_to_cmyk_in(
        cms.cmyk(), {r, g, b}, cms.settings().intent, cms.settings().bpc);
    return {v.c, v.m, v.y, v.k};
}

std::expected<std::optional<Bytes>, std::string> icc_profile_bytes(std::string_view name) {
    auto found = tarnolite_color::cms::icc_bytes(name);
    if (!found) return std::unexpected(found.error().message());
    return Bytes(**found);
}

}  // namespace tarnolite_render::encode
