// Small PSD and PSB files written field by field for the reader's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnolite_codec::testing {

struct PsdBuilder {
    std::uint16_t version = 1;
    std::uint16_t channels = 3;
    std::uint32_t height = 1;
    std::uint32_t width = 1;
    std::uint16_t depth = 8;
    std::uint16_t mode = 3;
    std::vector<std::uint8_t> color_mode_data;
    std::vector<std::uint8_t> resources;
    // The layer and mask information section's content.
    std::vector<std::uint8_t> layers;
    // The image data from the compression code on.
    std::vector<std::uint8_t> image;

    static void be(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    static void text(std::vector<std::uint8_t>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

    // A resolution resource (id 1005) in 16.16 fixed point with its units.
    static std::vector<std::uint8_t> resolution_resource(std::uint32_t fixed_x, std::uint16_t unit_x, std::uint32_t fixed_y,
                                                         std::uint16_t unit_y, std::uint32_t size = 16) {
        std::vector<std::uint8_t> r;
        text(r, "8BIM");
        be(r, 1005, 2);
        be(r, 0, 2);  // empty name and its pad byte
        be(r, size, 4);
        std::vector<std::uint8_t> d;
        be(d, fixed_x, 4);
        be(d, unit_x, 2);
        be(d, 1, 2);
        be(d, fixed_y, 4);
        be(d, unit_y, 2);
        be(d, 1, 2);
        d.resize(size, 0);
        r.insert(r.end(), d.begin(), d.end());
        if (size % 2) r.push_back(0);
        return r;
    }

    // Layer information holding only a layer count.
    static std::vector<std::uint8_t> layer_count(std::int16_t count, bool psb = false) {
        std::vector<std::uint8_t> l;
        be(l, 2, psb ? 8 : 4);
        be(l, static_cast<std::uint16_t>(count), 2);
        return l;
    }

    std::vector<std::uint8_t> header_only() const {
        std::vector<std::uint8_t> out;
        text(out, "8BPS");
        be(out, version, 2);
        be(out, 0, 6);
        be(out, channels, 2);
        be(out, height, 4);
        be(out, width, 4);
        be(out, depth, 2);
        be(out, mode, 2);
        return out;
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out = header_only();
        be(out, color_mode_data.size(), 4);
        out.insert(out.end(), color_mode_data.begin(), color_mode_data.end());
        be(out, resources.size(), 4);
        out.insert(out.end(), resources.begin(), resources.end());
        be(out, layers.size(), version == 2 ? 8 : 4);
        out.insert(out.end(), layers.begin(), layers.end());
        out.insert(out.end(), image.begin(), image.end());
        return out;
    }

    // Raw (uncompressed) image data.
    PsdBuilder& raw(const std::vector<std::uint8_t>& planes) {
        image.clear();
        be(image, 0, 2);
        image.insert(image.end(), planes.begin(), planes.end());
        return *this;
    }
};

}  // namespace tarnolite_codec::testing
