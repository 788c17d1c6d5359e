// Swatch lookups by name that pasting relies on: the order swatches are met
// in, whether a name is taken, free numbered names, and the colour of a
// global swatch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/color/color.hpp"
#include "tarnolite/color/swatch.hpp"

namespace tarnolite_doc {

class Document;

// Loose swatches first, then each group's, groups in order.
std::vector<const tarnolite_color::swatch::Swatch*> swatches_iter(const Document& doc);
// A swatch (as `Document::swatch` finds it) or a swatch group bears the name.
bool swatch_name_taken(const Document& doc, std::string_view name);
// The name when free, else the first "name N" from 2 that is.
std::string free_swatch_name(const Document& doc, std::string_view name);
// The first "name N" from `first` up that no swatch or group bears and that
// is not "[Registration]".
std::string numbered_swatch_name(const Document& doc, std::string_view name, std::uint64_t first);
// The colour of a global swatch of a solid unlinked colour; a spot colour in
// Lab is taken as CMYK while the document's spot colours do not use Lab.
std::optional<tarnolite_color::Color> global_color(const Document& doc, std::string_view name);

}  // namespace tarnolite_doc
