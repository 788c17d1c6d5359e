// Reference-image comparison for rendering tests. References are small PNGs
// under data/ref/ (straight alpha); images are compared premultiplied by the
// largest channel difference, allowing a stated number of pixels to exceed
// the tolerance. A failed comparison writes <name>-actual.png and
// <name>-diff.png into the build tree; TARNOLITE_UPDATE_REFS=1 rewrites the
// reference instead of comparing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnolite_render::testing {

struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Premultiplied RGBA.
    std::vector<std::uint8_t> pixels;
};

// Straight-alpha RGBA PNG files (the helper converts from and to premultiplied).
bool write_png(const std::string& path, const Image& image);
// The PNG file bytes of an image.
std::vector<std::uint8_t> png_bytes(const Image& image);
std::optional<Image> read_png(const std::string& path);

struct Tolerance {
    // Largest allowed difference of one premultiplied channel.
    int channel = 1;
    // Pixels allowed to exceed `channel`.
    std::size_t pixels = 0;
};

::testing::AssertionResult matches_reference(std::string_view name, const Image& actual, Tolerance tolerance);

// The path of a test data file.
std::string data_path(std::string_view relative);

}  // namespace tarnolite_render::testing
