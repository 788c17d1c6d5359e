#include "tarnolite/pdf/lab_spot.hpp"

#include <algorithm>
#include <cstring>

namespace tarnolite_pdf::lab_spot {

std::optional<std::size_t> find(std::span<const std::uint8_t> bytes, std::string_view pattern, std::size_t start) {
    if (start > bytes.size() || bytes.size() - start < pattern.size()) return std::nullopt;
    const auto* first = reinterpret_cast<const char*>(bytes.data());
    const std::string_view hay(first + start, bytes.size() - start);
    const auto at = hay.find(pattern);
    if (at == std::string_view::npos) return std::nullopt;
    return start + at;
}

std::optional<std::size_t> rfind(std::span<const std::uint8_t> bytes, std::string_view pattern) {
    const std::string_view hay(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto at = hay.rfind(pattern);
    if (at == std::string_view::npos) return std::nullopt;
    return at;
}

}  // namespace tarnolite_pdf::lab_spot
