#include "tarnolite/color/cms/profiles.hpp"

#include <map>
#include <mutex>
#include <shared_mutex>

#include "tarnolite/color/cms/color_settings.hpp"

namespace tarnolite_color::cms {

namespace {

constexpr std::size_t ICC_HEADER = 128;

struct Registered {
    bool cmyk = false;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

struct Registry {
    std::shared_mutex lock;
    std::map<std::string, Registered, std::less<>> profiles;
};

Registry& registry() {
    static Registry r;
    return r;
}

std::string_view canonical(std::string_view name) {
    if (name == "Adobe RGB (1998) compatible") return "Wide Gamut RGB (1998 primaries)";
    return name;
}

std::optional<ProfileInfo> built_in(std::string_view name) {
    if (name == SRGB_PROFILE_NAME) return ProfileInfo{std::string(name), true, false};
    if (name == GENERIC_CMYK_PROFILE_NAME || name == DEVICE_CMYK_PROFILE_NAME) {
        return ProfileInfo{std::string(name), true, true};
    }
    return std::nullopt;
}

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

}  // namespace

std::optional<ProfileInfo> profile(std::string_view name) {
    name = canonical(name);
    if (auto info = built_in(name)) return info;
    Registry& r = registry();
    std::shared_lock guard(r.lock);
    const auto it = r.profiles.find(name);
    if (it == r.profiles.end()) return std::nullopt;
    return ProfileInfo{it->first, false, it->second.cmyk};
}

std::shared_ptr<const std::vector<std::uint8_t>> icc_bytes(std::string_view name) {
    name = canonical(name);
    Registry& r = registry();
    std::shared_lock guard(r.lock);
    const auto it = r.profiles.find(name);
    return it == r.profiles.end() ? nullptr : it->second.bytes;
}

CmsResult<void> register_icc(std::string name, std::vector<std::uint8_t> bytes) {
    // The header: declared size, the 'acsp' signature, the colour space.
    if (bytes.size() < ICC_HEADER + 4 || be32(bytes, 36) != 0x61637370u) {
        return std::unexpected(CmsError{CmsError::Kind::InvalidIcc, name});
    }
    const std::uint32_t declared = be32(bytes, 0);
    if (declared < ICC_HEADER + 4 || declared > bytes.size()) {
        return std::unexpected(CmsError{CmsError::Kind::InvalidIcc, name});
    }
    const std::uint32_t space = be32(bytes, 16);
    if (space != 0x52474220u /* 'RGB ' */ && space != 0x434D594Bu /* 'CMYK' */) {
        return std::unexpected(CmsError{CmsError::Kind::Unsupported, name + " is neither an RGB nor a CMYK profile"});
    }
    Registry& r = registry();
    std::unique_lock guard(r.lock);
    r.profiles[std::string(canonical(name))] =
        Registered{space == 0x434D594Bu, std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))};
    return {};
}

}  // namespace tarnolite_color::cms
