// The colour profiles the process knows by name: the built-in working spaces
// and ICC profiles registered for the rest of the process (those a native
// file carried, for example). Lookups and registration are thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/color/cms/cms.hpp"

namespace tarnolite_color::cms {

struct ProfileInfo {
    std::string name;
    bool built_in = false;
    bool cmyk = false;

    bool operator==(const ProfileInfo&) const = default;
};

// A built-in or registered profile by name (aliases accepted), or none.
std::optional<ProfileInfo> profile(std::string_view name);

// The ICC bytes of a registered profile (shared), or none: built-in spaces
// have no ICC form here.
std::shared_ptr<const std::vector<std::uint8_t>> icc_bytes(std::string_view name);

// Registers ICC bytes under a name for the rest of the process; refuses
// bytes that are no ICC profile (InvalidIcc) and device classes other than
// RGB and CMYK (Unsupported). A later registration of the name replaces it.
[[nodiscard]] CmsResult<void> register_icc(std::string name, std::vector<std::uint8_t> bytes);

}  // namespace tarnolite_color::cms
