// Any text through the editing-data reader: nothing, or base64 text without
// white space.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tarnolite/svg/editing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto found = tarnolite_svg::editing(text);
    if (!found) return 0;
    if (found->base64.empty()) std::abort();
    for (const char c : found->base64) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') std::abort();
    }
    return 0;
}
