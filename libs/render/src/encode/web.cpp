#include "tarnolite/render/encode/web.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "encode/bytes_out.hpp"
#include "encode/ids.hpp"

namespace tarnolite_render::encode::web {
namespace {

// A float's position in the IEEE total order, as a signed integer.
std::int32_t total_order_key(float v) {
    std::int32_t i = std::bit_cast<std::int32_t>(v);
    return i ^ ((i >> 31) & 0x7FFFFFFF);
}

struct SortKey {
    std::int32_t first;
    std::int32_t second;
};

SortKey key_of(const quantize::Rgb8& c, ColorSort sort, std::uint64_t count) {
    const float r = static_cast<float>(c[0]) / 255.0f;
    const float g = static_cast<float>(c[1]) / 255.0f;
    const float b = static_cast<float>(c[2]) / 255.0f;
    const float luma = (0.587f * g + 0.299f * r) + 0.114f * b;
    switch (sort) {
        case ColorSort::Hue: {
            const float mx = std::max({r, g, b});
            const float mn = std::min({r, g, b});
            const float delta = mx - mn;
            float h = -1.0f;
            if (delta > 1.1920929e-7f) {
                if (mx == r) {
                    h = std::fmod((g - b) / delta, 6.0f);
                    if (h < 0.0f) h += 6.0f;
                } else if (mx == g) {
                    h = (b - r) / delta + 2.0f;
                } else {
                    h = (r - g) / delta + 4.0f;
                }
                h = h / 6.0f;
            }
            return {total_order_key(h), total_order_key(luma)};
        }
        case ColorSort::Luminance: return {total_order_key(luma), total_order_key(0.0f)};
        case ColorSort::Popularity:
            return {total_order_key(-static_cast<float>(count)), total_order_key(luma)};
        case ColorSort::None: break;
    }
    return {0, 0};
}

}  // namespace

std::optional<ColorSort> ColorSort::from_id(std::string_view text) {
    if (id_equals(text, "none") || id_equals(text, "unsorted")) return ColorSort::None;
    if (id_equals(text, "hue") || id_equals(text, "sort by hue")) return ColorSort::Hue;
    if (id_equals(text, "luminance") || id_equals(text, "Sort by Luminance")) return ColorSort::Luminance;
    if (id_equals(text, "popularity") || id_equals(text, "Sort by Popularity")) return ColorSort::Popularity;
    return std::nullopt;
}

std::vector<std::uint8_t> sort(quantize::PaletteImage& image, ColorSort sort) {
    const std::size_t n = image.palette.size();
    std::vector<std::uint8_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint8_t>(i);
    if (sort == ColorSort::None || n <= 1) return order;

    std::vector<std::uint64_t> counts(n, 0);
    for (std::uint8_t index : image.indexes)
        if (index < n) ++counts[index];
    const bool has_transparent = image.transparent && *image.transparent < n;
    if (has_transparent) order.erase(order.begin() + *image.transparent);
    std::vector<SortKey> keys(n);
    for (std::size_t i = 0; i < n; ++i) keys[i] = key_of(image.palette[i], sort, counts[i]);
    std::stable_sort(order.begin(), order.end(), [&keys](std::uint8_t a, std::uint8_t b) {
        if (keys[a].first != keys[b].first) return keys[a].first < keys[b].first;
        if (keys[a].second != keys[b].second) return keys[a].second < keys[b].second;
        return a < b;
    });
    if (has_transparent) {
        order.insert(order.begin(), *image.transparent);
        image.transparent = 0;
    }

    std::vector<quantize::Rgb8> palette(n);
    std::vector<std::uint8_t> position(n, 0);
    for (std::size_t j = 0; j < n; ++j) {
        palette[j] = image.palette[order[j]];
        position[order[j]] = static_cast<std::uint8_t>(j);
    }
    image.palette = std::move(palette);
    for (std::uint8_t& index : image.indexes) index = index < n ? position[index] : 0;
    return order;
}

std::optional<quantize::Rgb8> snap(quantize::Rgb8 rgb, std::uint8_t tolerance) {
    if (tolerance == 0) return std::nullopt;
    const int allowed = std::min<int>(tolerance, 100) * 26 / 100;
    const quantize::Rgb8 safe = quantize::web_safe(rgb);
    for (std::size_t k = 0; k < 3; ++k)
        if (std::abs(int(rgb[k]) - int(safe[k])) > allowed) return std::nullopt;
    return safe;
}

void lossy(quantize::PaletteImage& image, std::span<const std::uint8_t> pixels, std::uint8_t amount) {
    if (amount == 0 || image.width == 0 || pixels.size() != image.indexes.size() * 4) return;
    const float fraction = static_cast<float>(std::min<unsigned>(amount, 100)) / 100.0f;
    const float reach = fraction * 64.0f;
    const float threshold = reach * reach * 3.0f;
    const std::size_t width = image.width;
    const std::size_t n = image.indexes.size();
    const auto is_transparent = [&image](std::uint8_t index) { return image.transparent && *image.transparent == index; };
    for (std::size_t start = 0; start < n; start += width) {
        const std::size_t end = std::min(n, start + width);
        for (std::size_t i = start + 1; i < end; ++i) {
            const std::uint8_t p = image.indexes[i - 1];
            const std::uint8_t q = image.indexes[i];
            if (p == q || is_transparent(p) || is_transparent(q) || p >= image.palette.size()) continue;
            const quantize::Rgb8& c = image.palette[p];
            const std::uint8_t* src = pixels.data() + i * 4;
            float d = 0.0f;
            for (std::size_t k = 0; k < 3; ++k) {
                const float diff = static_cast<float>(src[k]) - static_cast<float>(c[k]);
                d += diff * diff;
            }
            if (d <= threshold) image.indexes[i] = p;
        }
    }
}

Bytes gif_comment(std::span<const std::uint8_t> gif, std::string_view comment) {
    Bytes out(gif.begin(), gif.end());
    if (comment.empty() || gif.size() <= 3 || !std::equal(gif.begin(), gif.begin() + 4, "GIF8") || gif.back() != 0x3B)
        return out;
    out.pop_back();
    out.push_back(0x21);
    out.push_back(0xFE);
    for (std::size_t at = 0; at < comment.size(); at += 255) {
        const std::size_t k = std::min<std::size_t>(255, comment.size() - at);
        out.push_back(static_cast<std::uint8_t>(k));
        put_text(out, comment.substr(at, k));
    }
    out.push_back(0x00);
    out.push_back(0x3B);
    return out;
}

Bytes jpeg_comment(std::span<const std::uint8_t> jpeg, std::string_view comment) {
    Bytes out(jpeg.begin(), jpeg.end());
    if (comment.empty() || jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return out;
    std::size_t insert_at = 2;
    if (jpeg.size() >= 6 && jpeg[2] == 0xFF && jpeg[3] == 0xE0) insert_at = 4 + get_u16be(jpeg, 4);
    if (jpeg.size() < insert_at) return out;
    std::size_t length = std::min<std::size_t>(comment.size(), 65533);
    while (length > 0 && length < comment.size() && (static_cast<unsigned char>(comment[length]) & 0xC0) == 0x80)
        --length;
    Bytes segment{0xFF, 0xFE};
    put_u16be(segment, static_cast<std::uint32_t>(length + 2));
    put_text(segment, comment.substr(0, length));
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(insert_at), segment.begin(), segment.end());
    return out;
}

}  // namespace tarnolite_render::encode::web
