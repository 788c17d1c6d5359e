// Whether art can be shared between places (a symbol's art, a reused
// definition): three flags, cleared for content whose look depends on where
// it is placed. The first says the art may be placed unchanged, the second
// rotated or mirrored, the third under any transform.
#pragma once

#include <array>
#include <cstdint>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"

namespace tarnolite_svg::exporter {

struct Reuse {
    // Clears `flags` (all set on entry) for what the node holds, following
    // symbol instances into the symbols' art.
    static void scan(std::array<bool, 3>& flags, const tarnolite_doc::SharedList<tarnolite_doc::Symbol>& symbols,
                     const tarnolite_doc::node::Node& node, std::uint32_t depth);
};

}  // namespace tarnolite_svg::exporter
