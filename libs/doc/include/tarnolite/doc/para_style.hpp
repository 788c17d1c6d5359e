// Paragraph attributes and named text style definitions. The paragraph record
// carries no attributes yet; it takes part in copies and equality.
#pragma once

#include <string>

#include "tarnolite/doc/json_value.hpp"

namespace tarnolite_doc::text {

struct ParaStyle {
    bool operator==(const ParaStyle&) const = default;
};

// A named character or paragraph style of the document.
struct TextStyleDef {
    std::string name;
    JsonValue attrs;

    bool operator==(const TextStyleDef&) const = default;
};

}  // namespace tarnolite_doc::text
