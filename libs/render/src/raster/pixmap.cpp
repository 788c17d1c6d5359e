#include "tarnolite/render/raster/pixmap.hpp"

#include <mutex>

#include "tarnolite/base/internal_error.hpp"

namespace tarnolite_render::raster {

struct Pixmap::Reductions {
    std::mutex mutex;
    bool built = false;
    // Levels 1 and up.
    std::vector<Level> levels;
    std::vector<std::vector<std::uint8_t>> storage;
};

Pixmap::Pixmap(std::uint32_t width, std::uint32_t height)
    : m_width(width), m_height(height), m_data(std::size_t{width} * height * 4, 0),
      m_reductions(std::make_unique<Reductions>()) {}

Pixmap::Pixmap(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba)
    : m_width(width), m_height(height), m_data(std::move(rgba)), m_reductions(std::make_unique<Reductions>()) {
    TARNOLITE_CHECK(m_data.size() == std::size_t{width} * height * 4);
}

Pixmap::Pixmap(const Pixmap& other)
    : m_width(other.m_width), m_height(other.m_height), m_data(other.m_data),
      m_reductions(std::make_unique<Reductions>()) {}

Pixmap& Pixmap::operator=(const Pixmap& other) {
    if (this != &other) {
        m_width = other.m_width;
        m_height = other.m_height;
        m_data = other.m_data;
        m_reductions = std::make_unique<Reductions>();
    }
    return *this;
}

Pixmap::Pixmap(Pixmap&& other) noexcept = default;
Pixmap& Pixmap::operator=(Pixmap&& other) noexcept = default;
Pixmap::~Pixmap() = default;

std::span<std::uint8_t> Pixmap::data_mut() {
    m_reductions = std::make_unique<Reductions>();
    return m_data;
}

std::vector<std::uint8_t> Pixmap::take_data() && {
    m_width = m_height = 0;
    return std::move(m_data);
}

Pixmap Pixmap::region(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) const {
    TARNOLITE_CHECK(std::uint64_t{x} + w <= m_width && std::uint64_t{y} + h <= m_height);
    std::vector<std::uint8_t> out(std::size_t{w} * h * 4);
    for (std::uint32_t row = 0; row < h; ++row) {
        const std::uint8_t* src = m_data.data() + (std::size_t{y + row} * m_width + x) * 4;
        std::copy(src, src + std::size_t{w} * 4, out.data() + std::size_t{row} * w * 4);
    }
    return Pixmap(w, h, std::move(out));
}

void Pixmap::build_reductions() const {
    Reductions& r = *m_reductions;
    std::uint32_t w = m_width, h = m_height;
    const std::uint8_t* src = m_data.data();
    while (w > 1 || h > 1) {
        const std::uint32_t nw = (w + 1) / 2, nh = (h + 1) / 2;
        std::vector<std::uint8_t> dst(std::size_t{nw} * nh * 4);
        for (std::uint32_t y = 0; y < nh; ++y) {
            const std::uint32_t y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (std::uint32_t x = 0; x < nw; ++x) {
                const std::uint32_t x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                const std::uint8_t* a = src + (std::size_t{y0} * w + x0) * 4;
                const std::uint8_t* b = src + (std::size_t{y0} * w + x1) * 4;
                const std::uint8_t* c = src + (std::size_t{y1} * w + x0) * 4;
                const std::uint8_t* d = src + (std::size_t{y1} * w + x1) * 4;
                std::uint8_t* o = dst.data() + (std::size_t{y} * nw + x) * 4;
                for (int i = 0; i < 4; ++i) o[i] = static_cast<std::uint8_t>((a[i] + b[i] + c[i] + d[i] + 2) >> 2);
            }
        }
        r.storage.push_back(std::move(dst));
        r.levels.push_back({nw, nh, r.storage.back().data()});
        src = r.storage.back().data();
        w = nw;
        h = nh;
    }
    r.built = true;
}

std::uint32_t Pixmap::level_count() const {
    if (empty()) return 1;
    const std::lock_guard lock(m_reductions->mutex);
    if (!m_reductions->built) build_reductions();
    return static_cast<std::uint32_t>(m_reductions->levels.size()) + 1;
}

Pixmap::Level Pixmap::level(std::uint32_t n) const {
    if (n == 0 || empty()) return {m_width, m_height, m_data.data()};
    const std::lock_guard lock(m_reductions->mutex);
    if (!m_reductions->built) build_reductions();
    const auto& levels = m_reductions->levels;
    if (levels.empty()) return {m_width, m_height, m_data.data()};
    return levels[std::min<std::size_t>(n, levels.size()) - 1];
}

}  // namespace tarnolite_render::raster
