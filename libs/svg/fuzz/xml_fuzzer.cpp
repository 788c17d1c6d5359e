// Any bytes through the XML tree: a tree whose places lie inside the text,
// or an error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tarnolite/svg/xml.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto doc = tarnolite_svg::xml::Document::parse(text);
    if (!doc) return 0;
    for (tarnolite_svg::xml::NodeId id = 0; id < doc->size(); ++id) {
        const auto& n = doc->node(id);
        if (n.start != tarnolite_svg::xml::NO_POS && (n.start > size || (n.end != tarnolite_svg::xml::NO_POS && n.end > size))) {
            std::abort();
        }
        for (const auto& a : doc->attrs(id)) {
            if (a.start != tarnolite_svg::xml::NO_POS && a.end > size) std::abort();
        }
    }
    return 0;
}
