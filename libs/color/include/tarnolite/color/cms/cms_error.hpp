// The one error of the colour-management module.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace tarnolite_color::cms {

struct CmsError {
    enum class Kind : std::uint8_t { UnknownProfile, InvalidIcc, Unsupported, CannotRead };

    Kind kind = Kind::UnknownProfile;
    // The detail that fills the kind's message.
    std::string detail;

    // "unknown colour profile: {}", "invalid ICC profile: {}",
    // "unsupported: {}" or "cannot read profile: {}".
    std::string message() const;
    bool operator==(const CmsError&) const = default;
};

template <class T>
using CmsResult = std::expected<T, CmsError>;

}  // namespace tarnolite_color::cms
