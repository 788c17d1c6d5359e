// The byte forms of SVG output: Latin-1 character references, SVGZ and
// base64 for embedded payloads.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarnolite_svg {

// One gzip member of the whole input at deflate level 6, with the header
// 1F 8B 08 00 00 00 00 00 00 FF (no name, time 0, operating system
// unknown); empty should the encoder fail.
std::vector<std::uint8_t> compress_bytes(std::span<const std::uint8_t> bytes);

// Standard base64 without line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);

}  // namespace tarnolite_svg

namespace tarnolite_svg::exporter {

// Every character above U+00FF becomes "&#x" + upper-case hex + ";"; a text
// without one is left untouched.
void latin1_refs(std::string& text);

}  // namespace tarnolite_svg::exporter
