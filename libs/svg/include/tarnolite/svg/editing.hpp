// The native document an SVG carries in its metadata when it was saved with
// its editing data: the element in the namespace "urn:tarnolite:editing"
// holding the native file in base64, and the hash of the text around its
// parent element that tells whether the SVG was changed since.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnolite_svg {

struct Editing {
    // The base64 text with all white space removed; decoding it and opening
    // the native document are the caller's.
    std::string base64;
    // False when the hash no longer matches the text.
    bool unchanged = true;
};

// Nothing when the text carries no editing data or does not parse as XML.
std::optional<Editing> editing(std::string_view svg_text);

}  // namespace tarnolite_svg
