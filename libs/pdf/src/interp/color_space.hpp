// Colour spaces of page content: the device spaces, CIE-based spaces
// (calibrated grey and RGB read as their device spaces, Lab, ICC profiles
// through the colour library's colour management), Indexed, Separation and
// DeviceN over their alternate spaces, and Pattern.
//
// A space converts its components to display RGB (0..1) for the
// interpreter's own rendering of a colour, and whole rows of image samples
// to 8-bit RGB. Separation and DeviceN spaces keep their colorant names and
// the structural identity of their tint transform, by which the import
// recognises the same ink space again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "interp/function.hpp"
#include "pdf_file.hpp"
#include "tarnolite/color/components.hpp"

namespace tarnolite_color::cms::icc {
class IccProfile;
}

namespace tarnolite_pdf::interp {

class Cache;

enum class Family : std::uint8_t {
    DeviceGray,
    DeviceRGB,
    DeviceCMYK,
    CalGray,
    CalRGB,
    Lab,
    ICCBased,
    Indexed,
    Separation,
    DeviceN,
    Pattern,
};

// Indexed tables hold at most this many entries; a colour space nests at
// most this deep.
inline constexpr int MAX_COLOR_SPACE_DEPTH = 8;

class ColorSpace;
using ColorSpacePtr = std::shared_ptr<const ColorSpace>;

class ColorSpace {
public:
    Family family = Family::DeviceGray;
    // Number of components of a colour in this space.
    int n = 1;

    // ICCBased: the profile when it could be used (else `alternate`).
    std::shared_ptr<const tarnolite_color::cms::icc::IccProfile> profile;
    // ICCBased, Separation, DeviceN: the alternate space; Indexed: the base;
    // Pattern: the underlying space of uncoloured patterns (may be null).
    ColorSpacePtr alternate;
    // Separation and DeviceN.
    std::vector<std::string> names;
    FunctionPtr tint;
    // The structural text of the tint transform (none when it passes the
    // cap or there is no tint transform object).
    std::optional<std::string> tint_key;
    // Indexed.
    int hival = 0;
    std::vector<std::uint8_t> lookup;
    // Lab.
    std::array<float, 3> white{0.9505f, 1.0f, 1.089f};
    std::array<float, 4> lab_range{-100, 100, -100, 100};

    static ColorSpacePtr device_gray();
    static ColorSpacePtr device_rgb();
    static ColorSpacePtr device_cmyk();

    // The initial colour of the space (black, full tint, index 0, ...).
    std::vector<float> initial() const;
    // Display RGB of a colour, each channel 0..1.
    tarnolite_color::Rgb to_rgb(std::span<const float> components) const;
    // Converts `count` colours of `n` components each (0..1, or the
    // index for Indexed) to 8-bit RGB.
    void to_rgb8(const float* components, std::size_t count, std::uint8_t* rgb) const;
    // The components' ranges for image decoding: the default decode array.
    std::vector<float> default_decode(int bits) const;
    bool is_cmyk_like() const;
};

// Reads a colour space given by name (a device space or an entry of the
// resources' ColorSpace dictionary) or written as an array; none when it
// cannot be used.
ColorSpacePtr parse_color_space(Obj o, Obj resources, Cache& cache, int depth = 0);

}  // namespace tarnolite_pdf::interp
