#include "tarnolite/render/encode/quantize.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "encode/ids.hpp"

namespace tarnolite_render::encode::quantize {
namespace {

struct ReductionWords {
    std::string_view id;
    std::string_view title;
};

constexpr std::array<ReductionWords, 6> REDUCTION_WORDS{{
    {"perceptual", "Perceptual"},
    {"selective", "Selective"},
    {"adaptive", "Adaptive"},
    {"web", "Web"},
    {"blackWhite", "Black & White"},
    {"gray", "Grayscale"},
}};

std::uint32_t key_of(const Rgb8& c) {
    return static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | c[2];
}

// Channel weights of every colour distance in one call.
struct Weights {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
};

Weights weights_of(Reduction reduction) {
    if (reduction == Reduction::Perceptual || reduction == Reduction::Selective) return {0.55f, 0.77f, 0.34f};
    return {};
}

struct Colorf {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

float distance(const Weights& w, const Colorf& p, const Colorf& q) {
    const float dr = w.r * (p.r - q.r);
    const float dg = w.g * (p.g - q.g);
    const float db = w.b * (p.b - q.b);
    return dr * dr + dg * dg + db * db;
}

// The entry with the smallest weighted distance, the lowest index on ties.
std::size_t nearest(const Weights& w, const std::vector<Colorf>& palette, const Colorf& c) {
    std::size_t best = 0;
    float best_d = distance(w, palette[0], c);
    for (std::size_t i = 1; i < palette.size(); ++i) {
        const float d = distance(w, palette[i], c);
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

Colorf to_float(const Rgb8& c) {
    return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
}

// Most frequent first; equal counts by colour ascending (red, green, blue).
std::vector<std::pair<Rgb8, std::uint64_t>> sorted_counts(const std::unordered_map<std::uint32_t, std::uint64_t>& map) {
    std::vector<std::pair<Rgb8, std::uint64_t>> list;
    list.reserve(map.size());
    for (const auto& [key, count] : map)
        list.push_back({Rgb8{static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
                             static_cast<std::uint8_t>(key)},
                        count});
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return a.first < b.first;
    });
    return list;
}

struct Prepared {
    // Prepared colour of every pixel.
    std::vector<Rgb8> colors;
    // Whether each pixel takes part (not transparent).
    std::vector<bool> opaque;
    bool any_transparent = false;
};

Prepared prepare(std::span<const std::uint8_t> pixels, const PaletteOptions& options) {
    const std::size_t n = pixels.size() / 4;
    Prepared out;
    out.colors.resize(n);
    out.opaque.resize(n);
    const bool composite = options.matte.has_value() || !options.transparency;
    const Rgb8 matte = options.matte.value_or(Rgb8{255, 255, 255});
    const bool grey = options.reduction == Reduction::BlackWhite || options.reduction == Reduction::Gray;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = pixels.data() + i * 4;
        const unsigned a = p[3];
        Rgb8 c{p[0], p[1], p[2]};
        if (composite)
            for (std::size_t k = 0; k < 3; ++k)
                c[k] = static_cast<std::uint8_t>((c[k] * a + matte[k] * (255u - a) + 127u) / 255u);
        if (grey) {
            const auto v = static_cast<std::uint8_t>((299u * c[0] + 587u * c[1] + 114u * c[2] + 500u) / 1000u);
            c = {v, v, v};
        }
        out.colors[i] = c;
        const bool transparent = options.transparency && a < 128;
        out.opaque[i] = !transparent;
        out.any_transparent = out.any_transparent || transparent;
    }
    return out;
}

// ---- median cut

struct Cell {
    std::array<float, 3> mean{};
    std::uint32_t count = 0;
};

struct ColorBox {
    std::size_t first = 0;
    std::size_t end = 0;
    float score = 0.0f;
    int channel = 0;
};

void box_statistics(ColorBox& box, const std::vector<Cell>& cells, const Weights& w, Reduction reduction) {
    std::array<float, 3> lo{cells[box.first].mean};
    std::array<float, 3> hi{cells[box.first].mean};
    std::uint64_t total = 0;
    for (std::size_t i = box.first; i < box.end; ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], cells[i].mean[k]);
            hi[k] = std::max(hi[k], cells[i].mean[k]);
        }
        total += cells[i].count;
    }
    const std::array<float, 3> d{(hi[0] - lo[0]) * w.r, (hi[1] - lo[1]) * w.g, (hi[2] - lo[2]) * w.b};
    int channel = d[1] >= d[0] ? 1 : 0;
    if (d[2] >= d[static_cast<std::size_t>(channel)]) channel = 2;
    box.channel = channel;
    if (box.end - box.first < 2) {
        box.score = 0.0f;
        return;
    }
    const float n = static_cast<float>(total);
    float f = n;
    if (reduction == Reduction::Perceptual)
        f = std::sqrt(n);
    else if (reduction == Reduction::Selective)
        f = std::sqrt(std::sqrt(n));
    box.score = d[static_cast<std::size_t>(channel)] * f;
}

std::vector<Rgb8> median_cut(const Prepared& prepared, std::size_t target, Reduction reduction, const Weights& w) {
    struct Bin {
        std::uint32_t count = 0;
        std::array<std::uint64_t, 3> sum{};
    };
    std::vector<Bin> bins(32768);
    for (std::size_t i = 0; i < prepared.colors.size(); ++i) {
        if (!prepared.opaque[i]) continue;
        const Rgb8& c = prepared.colors[i];
        Bin& bin = bins[static_cast<std::size_t>((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3))];
        ++bin.count;
        for (std::size_t k = 0; k < 3; ++k) bin.sum[k] += c[k];
    }
    std::vector<Cell> cells;
    for (const Bin& bin : bins) {
        if (bin.count == 0) continue;
        Cell cell;
        cell.count = bin.count;
        for (std::size_t k = 0; k < 3; ++k)
            cell.mean[k] = static_cast<float>(bin.sum[k]) / static_cast<float>(bin.count);
        cells.push_back(cell);
    }
    if (cells.empty() || target == 0) return {};

    std::vector<ColorBox> boxes{ColorBox{0, cells.size()}};
    box_statistics(boxes[0], cells, w, reduction);
    while (target > 1 && boxes.size() < target) {
        std::size_t chosen = 0;
        for (std::size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].score >= boxes[chosen].score) chosen = i;
        const ColorBox box = boxes[chosen];
        if (!(box.score > 0.0f)) break;
        const auto channel = static_cast<std::size_t>(box.channel);
        std::stable_sort(cells.begin() + static_cast<std::ptrdiff_t>(box.first),
                         cells.begin() + static_cast<std::ptrdiff_t>(box.end),
                         [channel](const Cell& a, const Cell& b) { return a.mean[channel] < b.mean[channel]; });
        std::uint64_t total = 0;
        for (std::size_t i = box.first; i < box.end; ++i) total += cells[i].count;
        const std::size_t size = box.end - box.first;
        std::size_t split = size - 1;
        std::uint64_t running = 0;
        for (std::size_t k = 0; k < size; ++k) {
            running += cells[box.first + k].count;
            if (2 * running >= total) {
                split = std::min(k + 1, size - 1);
                break;
            }
        }
        ColorBox low{box.first, box.first + split};
        ColorBox high{box.first + split, box.end};
        box_statistics(low, cells, w, reduction);
        box_statistics(high, cells, w, reduction);
        boxes[chosen] = low;
        boxes.push_back(high);
    }

    std::vector<Colorf> colors;
    colors.reserve(boxes.size());
    for (const ColorBox& box : boxes) {
        std::array<double, 3> sum{};
        double count = 0.0;
        for (std::size_t i = box.first; i < box.end; ++i) {
            for (std::size_t k = 0; k < 3; ++k) sum[k] += static_cast<double>(cells[i].count) * cells[i].mean[k];
            count += cells[i].count;
        }
        const double div = std::max(count, 1.0);
        colors.push_back({static_cast<float>(sum[0] / div), static_cast<float>(sum[1] / div),
                          static_cast<float>(sum[2] / div)});
    }

    // Refinement: every colour moves to the mean of the cells nearest to it.
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<std::array<double, 3>> sums(colors.size());
        std::vector<double> counts(colors.size());
        for (const Cell& cell : cells) {
            const std::size_t j = nearest(w, colors, Colorf{cell.mean[0], cell.mean[1], cell.mean[2]});
            for (std::size_t k = 0; k < 3; ++k) sums[j][k] += static_cast<double>(cell.count) * cell.mean[k];
            counts[j] += cell.count;
        }
        for (std::size_t j = 0; j < colors.size(); ++j) {
            if (!(counts[j] > 0.0)) continue;
            colors[j] = {static_cast<float>(sums[j][0] / counts[j]), static_cast<float>(sums[j][1] / counts[j]),
                         static_cast<float>(sums[j][2] / counts[j])};
        }
    }

    std::vector<Rgb8> out;
    out.reserve(colors.size());
    const auto to_byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f)); };
    for (const Colorf& c : colors) {
        Rgb8 rgb{to_byte(c.r), to_byte(c.g), to_byte(c.b)};
        if (reduction == Reduction::Selective) {
            const Rgb8 safe = web_safe(rgb);
            bool near = true;
            for (std::size_t k = 0; k < 3; ++k) near = near && std::abs(int(rgb[k]) - int(safe[k])) <= 6;
            if (near) rgb = safe;
        }
        out.push_back(rgb);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// ---- mapping and dithering

float bayer_threshold(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t d = x ^ y;
    const std::uint32_t b = 32 * (d & 1) + 16 * (y & 1) + 8 * ((d >> 1) & 1) + 4 * ((y >> 1) & 1) +
                            2 * ((d >> 2) & 1) + ((y >> 2) & 1);
    return (static_cast<float>(b) + 0.5f) / 64.0f;
}

float noise_threshold(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = (x * 0x9E3779B1u) ^ (y * 0x85EBCA77u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    const std::uint32_t v = (h >> 8) ^ (h >> 20);
    return static_cast<float>(v) / 16777216.0f;
}

std::uint8_t round_channel(float v) { return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f)); }

// Gives every non-transparent pixel a palette index; transparent pixels keep 0.
std::vector<std::uint8_t> map_pixels(const Prepared& prepared, std::size_t row_length, const std::vector<Rgb8>& palette,
                                     Dither dither, float amount, const Weights& w) {
    const std::size_t n = prepared.colors.size();
    std::vector<std::uint8_t> indexes(n, 0);
    std::vector<Colorf> pal;
    pal.reserve(palette.size());
    for (const Rgb8& c : palette) pal.push_back(to_float(c));

    if (dither == Dither::None) {
        std::unordered_map<std::uint32_t, std::uint8_t> cache;
        for (std::size_t i = 0; i < n; ++i) {
            if (!prepared.opaque[i]) continue;
            const Rgb8& c = prepared.colors[i];
            const auto [it, fresh] = cache.try_emplace(key_of(c), 0);
            if (fresh) it->second = static_cast<std::uint8_t>(nearest(w, pal, to_float(c)));
            indexes[i] = it->second;
        }
        return indexes;
    }

    constexpr std::uint16_t EMPTY = 0xFFFF;
    std::vector<std::uint16_t> table(262144, EMPTY);
    const float strength = 255.0f / std::max(std::cbrt(static_cast<float>(pal.size())), 1.0f) * amount;
    const std::size_t width = row_length;
    std::vector<Colorf> current(width + 2);
    std::vector<Colorf> next(width + 2);
    for (std::size_t start = 0, y = 0; start < n; start += width, ++y) {
        const std::size_t len = std::min(width, n - start);
        std::fill(next.begin(), next.end(), Colorf{});
        for (std::size_t x = 0; x < len; ++x) {
            const std::size_t i = start + x;
            if (!prepared.opaque[i]) continue;
            Colorf c = to_float(prepared.colors[i]);
            if (dither == Dither::Diffusion) {
                const Colorf& e = current[x + 1];
                c = {std::clamp(c.r + e.r, 0.0f, 255.0f), std::clamp(c.g + e.g, 0.0f, 255.0f),
                     std::clamp(c.b + e.b, 0.0f, 255.0f)};
            } else {
                const auto px = static_cast<std::uint32_t>(x);
                const auto py = static_cast<std::uint32_t>(y);
                const float t = dither == Dither::Pattern ? bayer_threshold(px, py) : noise_threshold(px, py);
                const float offset = (t - 0.5f) * strength;
                c = {std::clamp(c.r + offset, 0.0f, 255.0f), std::clamp(c.g + offset, 0.0f, 255.0f),
                     std::clamp(c.b + offset, 0.0f, 255.0f)};
            }
            std::uint8_t index = 0;
            if (pal.size() > 1) {
                const std::size_t cell = static_cast<std::size_t>(round_channel(c.r) >> 2) << 12 |
                                         static_cast<std::size_t>(round_channel(c.g) >> 2) << 6 |
                                         static_cast<std::size_t>(round_channel(c.b) >> 2);
                if (table[cell] == EMPTY) table[cell] = static_cast<std::uint16_t>(nearest(w, pal, c));
                index = static_cast<std::uint8_t>(table[cell]);
            }
            indexes[i] = index;
            if (dither == Dither::Diffusion) {
                const Colorf& p = pal[index];
                const Colorf e{(c.r - p.r) * amount, (c.g - p.g) * amount, (c.b - p.b) * amount};
                const auto spread = [&e](Colorf& to, float part) {
                    to.r += e.r * part;
                    to.g += e.g * part;
                    to.b += e.b * part;
                };
                spread(current[x + 2], 7.0f / 16.0f);
                spread(next[x], 3.0f / 16.0f);
                spread(next[x + 1], 5.0f / 16.0f);
                spread(next[x + 2], 1.0f / 16.0f);
            }
        }
        std::swap(current, next);
    }
    return indexes;
}

}  // namespace

std::optional<Reduction> Reduction::from_id(std::string_view text) {
    for (std::size_t i = 0; i < REDUCTION_WORDS.size(); ++i)
        if (id_equals(text, REDUCTION_WORDS[i].id) || id_equals(text, REDUCTION_WORDS[i].title))
            return Reduction(static_cast<Value>(i));
    return std::nullopt;
}

std::string_view Reduction::id() const { return REDUCTION_WORDS[static_cast<std::size_t>(m_value)].id; }
std::string_view Reduction::title() const { return REDUCTION_WORDS[static_cast<std::size_t>(m_value)].title; }

std::optional<Dither> Dither::from_id(std::string_view text) {
    if (id_equals(text, "none") || id_equals(text, "no dither")) return Dither::None;
    if (id_equals(text, "diffusion")) return Dither::Diffusion;
    if (id_equals(text, "pattern")) return Dither::Pattern;
    if (id_equals(text, "noise")) return Dither::Noise;
    return std::nullopt;
}

Rgb8 web_safe(Rgb8 rgb) {
    for (std::uint8_t& c : rgb) c = static_cast<std::uint8_t>((c + 25) / 51 * 51);
    return rgb;
}

PaletteImage quantize_locked(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                             const PaletteOptions& options, std::span<const Rgb8> locked) {
    const Reduction reduction = options.reduction;
    const Weights w = weights_of(reduction);
    const Prepared prepared = prepare(pixels, options);
    const std::size_t n = prepared.colors.size();
    const Rgb8 matte = options.matte.value_or(Rgb8{255, 255, 255});

    const std::size_t slots =
        std::clamp<std::size_t>(options.colors, 2, 256) - (prepared.any_transparent ? 1 : 0);

    std::vector<Rgb8> taken;
    for (const Rgb8& c : locked)
        if (taken.size() + 1 < slots && std::find(taken.begin(), taken.end(), c) == taken.end()) taken.push_back(c);
    const std::size_t free_slots = slots - taken.size();

    Dither dither = options.dither;
    std::vector<Rgb8> palette;
    bool exact = false;
    std::vector<Rgb8> candidates;
    switch (reduction) {
        case Reduction::Web: {
            std::unordered_map<std::uint32_t, std::uint64_t> counts;
            for (std::size_t i = 0; i < n; ++i)
                if (prepared.opaque[i]) ++counts[key_of(web_safe(prepared.colors[i]))];
            for (const auto& [color, count] : sorted_counts(counts)) {
                if (candidates.size() == free_slots) break;
                candidates.push_back(color);
            }
            break;
        }
        case Reduction::BlackWhite:
            candidates = {Rgb8{0, 0, 0}, Rgb8{255, 255, 255}};
            break;
        case Reduction::Gray: {
            const std::size_t levels = std::max<std::size_t>(free_slots, 1);
            for (std::size_t k = 0; k < levels; ++k) {
                const auto v = static_cast<std::uint8_t>(k * 255 / std::max<std::size_t>(levels - 1, 1));
                candidates.push_back({v, v, v});
            }
            break;
        }
        case Reduction::Perceptual:
        case Reduction::Selective:
        case Reduction::Adaptive: {
            std::unordered_map<std::uint32_t, std::uint64_t> counts;
            bool over = false;
            for (std::size_t i = 0; i < n && !over; ++i) {
                if (!prepared.opaque[i]) continue;
                ++counts[key_of(prepared.colors[i])];
                over = counts.size() > slots;
            }
            if (!over) {
                exact = true;
                for (const auto& [color, count] : sorted_counts(counts)) palette.push_back(color);
                dither = Dither::None;
            } else {
                candidates = median_cut(prepared, free_slots, reduction, w);
            }
            break;
        }
    }

    if (!exact) {
        palette = taken;
        for (const Rgb8& c : candidates) {
            if (palette.size() >= slots) break;
            if (std::find(taken.begin(), taken.end(), c) == taken.end()) palette.push_back(c);
        }
    }
    if (palette.empty()) palette.push_back(matte);

    const float amount = static_cast<float>(std::min<unsigned>(options.dither_amount, 100)) / 100.0f;
    const std::size_t row_length = std::max<std::uint32_t>(width, 1);
    std::vector<std::uint8_t> indexes = map_pixels(prepared, row_length, palette, dither, amount, w);

    // Compaction: the transparent slot first, then the entries some pixel uses.
    std::vector<bool> used(palette.size(), false);
    for (std::size_t i = 0; i < n; ++i)
        if (prepared.opaque[i]) used[indexes[i]] = true;
    PaletteImage out;
    out.width = width;
    out.height = height;
    std::vector<std::uint8_t> renumber(palette.size(), 0);
    if (prepared.any_transparent) {
        out.palette.push_back(matte);
        out.transparent = 0;
    }
    for (std::size_t j = 0; j < palette.size(); ++j) {
        if (!used[j]) continue;
        renumber[j] = static_cast<std::uint8_t>(out.palette.size());
        out.palette.push_back(palette[j]);
    }
    for (std::size_t i = 0; i < n; ++i) indexes[i] = prepared.opaque[i] ? renumber[indexes[i]] : 0;
    out.indexes = std::move(indexes);
    return out;
}

}  // namespace tarnolite_render::encode::quantize
