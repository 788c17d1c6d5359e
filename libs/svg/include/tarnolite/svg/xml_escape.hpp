// Markup escaping shared by the SVG reader and writer.
#pragma once

#include <string>
#include <string_view>

namespace tarnolite_svg {

// The text with the double quote, ampersand, apostrophe, less-than and
// greater-than characters written as entities; everything else as it is.
std::string xml_escape(std::string_view text);

}  // namespace tarnolite_svg
