// The colour profiles the process knows by name: six built-in working
// spaces, one alias, and ICC profiles registered for the rest of the process
// (from files, or carried by a native document). Names compare byte for
// byte. Lookups and registration are thread-safe; nothing unregisters.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/color/cms/cms_error.hpp"
#include "tarnolite/color/cms/cmyk_space.hpp"
#include "tarnolite/color/cms/intent.hpp"

namespace tarnolite_color::cms {

inline constexpr std::string_view ADOBE_RGB_ALIAS = "Adobe RGB (1998) compatible";
inline constexpr std::string_view WIDE_GAMUT_RGB_NAME = "Wide Gamut RGB (1998 primaries)";
inline constexpr std::string_view DISPLAY_P3_NAME = "Display P3";
inline constexpr std::string_view PROPHOTO_RGB_NAME = "ProPhoto RGB";
inline constexpr std::string_view GRAY_PROFILE_NAME = "Gray (sRGB tone curve)";

// The registry never forgets a profile, so what documents and users may
// register is bounded: a count and a byte total.
inline constexpr std::size_t MAX_REGISTERED_PROFILES = 256;
inline constexpr std::size_t MAX_REGISTERED_BYTES = 64u << 20;

struct ProfileInfo {
    std::string name;
    ProfileKind kind = ProfileKind::Rgb;
    bool builtin = false;

    bool operator==(const ProfileInfo&) const = default;
};

// The alias resolved; any other text unchanged.
std::string_view canonical_name(std::string_view name);
// The six built-ins, then the registered profiles in registration order.
std::vector<ProfileInfo> profiles();
// A built-in or registered profile by name (alias accepted), or none.
std::optional<ProfileInfo> profile(std::string_view name);

// Registers ICC bytes, under the given name or the profile's own
// description. Grey profiles, names of built-ins and profiles without a
// relative-colorimetric transform to and from sRGB are refused. A later
// registration of a name replaces the earlier one and moves it to the end.
[[nodiscard]] CmsResult<ProfileInfo> register_icc(std::span<const std::uint8_t> bytes,
                                                  std::optional<std::string> name = std::nullopt);
[[nodiscard]] CmsResult<ProfileInfo> load_icc_file(const std::string& path);

// A registered profile by exact name, or none.
std::shared_ptr<const IccProfile> registered(std::string_view name);
// A CMYK name (alias already resolved) as a working space.
[[nodiscard]] CmsResult<CmykSpace> cmyk_space(std::string_view name);
// The ICC form of a built-in RGB space (sRGB included), built once; none for
// other names.
std::shared_ptr<const IccProfile> builtin_rgb_cache(std::string_view name);

// The ICC bytes of any profile the settings accept: a registered profile's
// own bytes, or the bytes of a built-in made once and kept.
[[nodiscard]] CmsResult<std::shared_ptr<const std::vector<std::uint8_t>>> icc_bytes(std::string_view name);

// Forgets every registered profile. Tests only: the process otherwise never
// unregisters.
void reset_registry_for_tests();

}  // namespace tarnolite_color::cms
