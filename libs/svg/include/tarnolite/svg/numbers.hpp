// How every number and name-made identifier of SVG and CSS output is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnolite_svg {

// Plain fixed-point text with at most `decimals` decimals: correctly rounded
// from the binary value (exact ties to the even digit), trailing zeros and a
// trailing point dropped, never an exponent; NaN, infinities and "-0" give 0.
std::string fmt_num(double value, std::uint8_t decimals);
// The same, appended to `out`.
void append_num(std::string& out, double value, std::uint8_t decimals);

}  // namespace tarnolite_svg

namespace tarnolite_svg::exporter {

// A valid XML identifier made from an object's name: trimmed, every
// character other than a Unicode letter or digit, "-", "." or "_" turned
// into "_", and "_" put in front when it would not start with a letter or
// "_". Never empty.
std::string sanitize_id(std::string_view name);

}  // namespace tarnolite_svg::exporter
