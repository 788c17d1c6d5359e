#include "unicode_space.hpp"

#include <cstddef>

namespace tarnolite_color::detail {

std::string remove_white_space(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const tarnolite_base::text::Decoded d = tarnolite_base::text::decode_utf8(text, i);
        if (d.length == 0) {
            out.push_back(text[i]);
            ++i;
            continue;
        }
        if (!is_white_space(d.c)) out.append(text.substr(i, d.length));
        i += d.length;
    }
    return out;
}

}  // namespace tarnolite_color::detail
