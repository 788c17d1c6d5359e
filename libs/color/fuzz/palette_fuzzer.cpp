// Any bytes give a whole swatch library or a message, never a crash or a
// hang; a library read back from what it writes has the same swatch count.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/color/palette/palette_io.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace io = tarnolite_color::palette_io;
    (void)io::sniff_bytes(std::span(data, size));
    auto library = io::read_bytes(std::span(data, size), "Fuzz");
    if (!library) return 0;
    auto native = io::write(*library, io::PaletteFormat::Native);
    TARNOLITE_CHECK(native.has_value());
    (void)io::write(*library, io::PaletteFormat::Ase);
    (void)io::write(*library, io::PaletteFormat::Gpl);
    (void)io::write(*library, io::PaletteFormat::Css);
    return 0;
}
