// Pixel buffers of the rasteriser: premultiplied RGBA, 8 bits a channel, rows
// top to bottom without padding. Pixmaps handed to paints are shared and
// immutable (`PixmapPtr`); the reduced copies that image sampling needs are
// built once, on first use, from whichever thread asks first.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tarnolite_render::raster {

class Pixmap {
public:
    Pixmap() = default;
    // Transparent black.
    Pixmap(std::uint32_t width, std::uint32_t height);
    // Takes premultiplied RGBA bytes; their count must be width × height × 4.
    Pixmap(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba);
    // Copies the pixels, not the sampling caches.
    Pixmap(const Pixmap& other);
    Pixmap& operator=(const Pixmap& other);
    Pixmap(Pixmap&& other) noexcept;
    Pixmap& operator=(Pixmap&& other) noexcept;
    ~Pixmap();

    std::uint32_t width() const { return m_width; }
    std::uint32_t height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }

    std::span<const std::uint8_t> data() const { return m_data; }
    // Write access; only for a pixmap nobody else holds yet (drops the
    // sampling caches).
    std::span<std::uint8_t> data_mut();
    std::vector<std::uint8_t> take_data() &&;

    // A copy of rows y .. y + h − 1, columns x .. x + w − 1 (the rectangle
    // must lie inside the pixmap).
    Pixmap region(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) const;

    // Box-filtered reductions for sampling: level 0 is the pixmap itself,
    // level n + 1 halves level n (rounding sizes up). Levels stop at 1 × 1.
    struct Level {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        const std::uint8_t* pixels = nullptr;
    };
    Level level(std::uint32_t n) const;
    std::uint32_t level_count() const;

private:
    struct Reductions;
    void build_reductions() const;

    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::vector<std::uint8_t> m_data;
    // Always present (also in a moved-from pixmap, which gets a fresh one).
    std::unique_ptr<Reductions> m_reductions;
};

using PixmapPtr = std::shared_ptr<const Pixmap>;

}  // namespace tarnolite_render::raster
