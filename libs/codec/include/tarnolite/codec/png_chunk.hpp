// The PNG chunk layout, shared by the PNG writer and the readers that place
// chunks into finished files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tarnolite_codec::png {

// Appends one complete chunk: length, type, data, CRC-32 of type and data.
void chunk(std::vector<std::uint8_t>& buffer, const std::array<char, 4>& type, std::span<const std::uint8_t> data);

// The complete pHYs chunk (21 bytes) for two resolutions in pixels per inch:
// pixels per metre rounded, at least 1, at most 2³² − 1.
std::vector<std::uint8_t> phys_chunk(double x_ppi, double y_ppi);

}  // namespace tarnolite_codec::png
