// What every raster encoder answers: the file's bytes, or one message for the
// user. A writer's own failures begin with the format's name and
// " encoding failed: "; size limits name the format and its limit and end with
// ": lower the resolution". Nothing is ever partly written.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace tarnolite_render::encode {

using Bytes = std::vector<std::uint8_t>;

struct EncodeError {
    std::string text;

    const std::string& message() const { return text; }
    bool operator==(const EncodeError&) const = default;
};

template <class T>
using EncodeResult = std::expected<T, EncodeError>;

inline std::unexpected<EncodeError> encode_failure(std::string text) {
    return std::unexpected(EncodeError{std::move(text)});
}

}  // namespace tarnolite_render::encode
