#include "cmd/newdoc/names.hpp"

namespace tarnolite_engine::cmd::newdoc {

std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    for (char ch : text) {
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace tarnolite_engine::cmd::newdoc
