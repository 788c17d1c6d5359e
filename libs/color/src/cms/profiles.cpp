#include "tarnolite/color/cms/profiles.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <shared_mutex>

#include <fmt/format.h>

#include "cms/proof_cache.hpp"
#include "tarnolite/color/cms/color_settings.hpp"
#include "tarnolite/color/cms/generic.hpp"
#include "tarnolite/color/cms/icc.hpp"

namespace tarnolite_color::cms {
namespace {

struct BuiltIn {
    std::string_view name;
    ProfileKind kind;
};

constexpr BuiltIn BUILT_INS[] = {
    {SRGB_PROFILE_NAME, ProfileKind::Rgb},         {WIDE_GAMUT_RGB_NAME, ProfileKind::Rgb},
    {DISPLAY_P3_NAME, ProfileKind::Rgb},           {PROPHOTO_RGB_NAME, ProfileKind::Rgb},
    {GENERIC_CMYK_PROFILE_NAME, ProfileKind::Cmyk}, {DEVICE_CMYK_PROFILE_NAME, ProfileKind::Cmyk},
};

struct User {
    std::shared_mutex lock;
    std::vector<std::shared_ptr<const IccProfile>> profiles;
};

User& user() {
    static User u;
    return u;
}

struct RgbCache {
    std::mutex lock;
    std::vector<std::shared_ptr<const IccProfile>> profiles;
};

RgbCache& rgb_cache() {
    static RgbCache c;
    return c;
}

bool is_builtin_name(std::string_view name) {
    if (name == ADOBE_RGB_ALIAS) return true;
    for (const BuiltIn& b : BUILT_INS) {
        if (b.name == name) return true;
    }
    return false;
}

}  // namespace

std::string_view canonical_name(std::string_view name) {
    if (name == ADOBE_RGB_ALIAS) return WIDE_GAMUT_RGB_NAME;
    return name;
}

std::vector<ProfileInfo> profiles() {
    std::vector<ProfileInfo> out;
    for (const BuiltIn& b : BUILT_INS) out.push_back({std::string(b.name), b.kind, true});
    User& u = user();
    std::shared_lock guard(u.lock);
    for (const auto& p : u.profiles) out.push_back({p->name(), p->kind(), false});
    return out;
}

std::optional<ProfileInfo> profile(std::string_view name) {
    name = canonical_name(name);
    for (const BuiltIn& b : BUILT_INS) {
        if (b.name == name) return ProfileInfo{std::string(b.name), b.kind, true};
    }
    User& u = user();
    std::shared_lock guard(u.lock);
    for (const auto& p : u.profiles) {
        if (p->name() == name) return ProfileInfo{p->name(), p->kind(), false};
    }
    return std::nullopt;
}

std::shared_ptr<const IccProfile> registered(std::string_view name) {
    User& u = user();
    std::shared_lock guard(u.lock);
    for (const auto& p : u.profiles) {
        if (p->name() == name) return p;
    }
    return nullptr;
}

CmsResult<ProfileInfo> register_icc(std::span<const std::uint8_t> bytes, std::optional<std::string> name) {
    auto parsed = icc::IccProfile::from_bytes(std::move(name), bytes);
    if (!parsed) return std::unexpected(parsed.error());
    std::shared_ptr<const IccProfile> profile = std::move(*parsed);
    if (profile->kind() == ProfileKind::Gray) {
        return std::unexpected(CmsError{CmsError::Kind::Unsupported, "grayscale profiles can't be working spaces yet"});
    }
    if (is_builtin_name(profile->name())) {
        return std::unexpected(
            CmsError{CmsError::Kind::Unsupported, profile->name() + " clashes with a built-in profile name"});
    }
    if (!profile->usable()) {
        return std::unexpected(CmsError{CmsError::Kind::Unsupported, profile->name() + ": no usable transform to/from sRGB"});
    }
    ProfileInfo info{profile->name(), profile->kind(), false};
    {
        User& u = user();
        std::unique_lock guard(u.lock);
        std::size_t count = 0;
        std::size_t total = profile->bytes().size();
        for (const auto& p : u.profiles) {
            if (p->name() == profile->name()) continue;
            ++count;
            total += p->bytes().size();
        }
        if (count >= MAX_REGISTERED_PROFILES || total > MAX_REGISTERED_BYTES) {
            return std::unexpected(CmsError{CmsError::Kind::Unsupported,
                                            fmt::format("no more colour profiles can be registered (at most {} and {} bytes)",
                                                        MAX_REGISTERED_PROFILES, MAX_REGISTERED_BYTES)});
        }
        std::erase_if(u.profiles, [&](const auto& p) { return p->name() == profile->name(); });
        u.profiles.push_back(std::move(profile));
    }
    clear_proof_cache();
    return info;
}

CmsResult<ProfileInfo> load_icc_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::unexpected(CmsError{CmsError::Kind::CannotRead, path + ": " + std::strerror(errno)});
    }
    // One byte more than a profile may hold is enough to refuse it.
    std::vector<std::uint8_t> bytes;
    char buffer[65536];
    while (in && bytes.size() <= icc::MAX_PROFILE_BYTES) {
        in.read(buffer, sizeof buffer);
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    }
    if (in.bad()) return std::unexpected(CmsError{CmsError::Kind::CannotRead, path + ": " + std::strerror(errno)});
    return register_icc(bytes, std::nullopt);
}

CmsResult<CmykSpace> cmyk_space(std::string_view name) {
    if (name == DEVICE_CMYK_PROFILE_NAME) return CmykSpace{CmykSpace::Device{}};
    if (name == GENERIC_CMYK_PROFILE_NAME) return CmykSpace{CmykSpace::Generic{generic::GenericCmyk::shared()}};
    if (auto p = registered(name)) {
        if (p->kind() != ProfileKind::Cmyk) {
            return std::unexpected(CmsError{CmsError::Kind::Unsupported, p->name() + " is not a CMYK profile"});
        }
        return CmykSpace{CmykSpace::Icc{std::move(p)}};
    }
    return std::unexpected(CmsError{CmsError::Kind::UnknownProfile, std::string(name)});
}

std::shared_ptr<const IccProfile> builtin_rgb_cache(std::string_view name) {
    RgbCache& c = rgb_cache();
    std::lock_guard guard(c.lock);
    for (const auto& p : c.profiles) {
        if (p->name() == name) return p;
    }
    auto parsed = icc::rgb_space(name);
    if (!parsed) return nullptr;
    auto built = icc::IccProfile::from_profile(std::string(name), std::move(parsed));
    if (!built) return nullptr;
    c.profiles.push_back(*built);
    return *built;
}

void reset_registry_for_tests() {
    {
        User& u = user();
        std::unique_lock guard(u.lock);
        u.profiles.clear();
    }
    clear_proof_cache();
}

}  // namespace tarnolite_color::cms
