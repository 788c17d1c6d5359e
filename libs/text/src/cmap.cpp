#include "cmap.hpp"

#include <array>

namespace tarnolite_text::fontdb::cmap {
namespace {

using sfnt::Bytes;

constexpr std::uint32_t UNICODE_END = 0x110000;

bool supported(std::uint16_t format) {
    return format == 0 || format == 4 || format == 6 || format == 10 || format == 12 || format == 13;
}

}  // namespace

std::optional<Choice> choose(Bytes cmap) {
    if (cmap.size() < 4) return std::nullopt;
    std::uint16_t count = *sfnt::u16(cmap, 2);
    static constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 9> PREFERENCE{{
        {3, 10}, {0, 6}, {0, 4}, {3, 1}, {0, 3}, {0, 2}, {0, 1}, {0, 0}, {3, 0},
    }};
    for (const auto& [platform, encoding] : PREFERENCE) {
        for (std::size_t i = 0; i < count; ++i) {
            auto p = sfnt::u16(cmap, 4 + i * 8), e = sfnt::u16(cmap, 6 + i * 8);
            auto offset = sfnt::u32(cmap, 8 + i * 8);
            if (!p || !e || !offset) break;
            if (*p != platform || *e != encoding) continue;
            auto format = sfnt::u16(cmap, *offset);
            if (!format || !supported(*format)) continue;
            return Choice{cmap.subspan(*offset), *format, platform == 3 && encoding == 0};
        }
    }
    return std::nullopt;
}

std::uint32_t lookup(const Choice& choice, std::uint32_t code) {
    Bytes t = choice.subtable;
    switch (choice.format) {
    case 0:
        if (code > 0xFF) return 0;
        return sfnt::u8(t, 6 + code).value_or(0);
    case 4: {
        if (code > 0xFFFF) return 0;
        std::size_t seg_x2 = sfnt::u16(t, 6).value_or(0) & ~1u;
        std::size_t ends = 14, starts = 16 + seg_x2, deltas = 16 + 2 * seg_x2, ranges = 16 + 3 * seg_x2;
        // Binary search on the end codes.
        std::size_t lo = 0, hi = seg_x2 / 2;
        while (lo < hi) {
            std::size_t mid = (lo + hi) / 2;
            auto end = sfnt::u16(t, ends + mid * 2);
            if (!end) return 0;
            if (*end < code) lo = mid + 1;
            else hi = mid;
        }
        if (lo >= seg_x2 / 2) return 0;
        auto start = sfnt::u16(t, starts + lo * 2), delta = sfnt::u16(t, deltas + lo * 2);
        auto range = sfnt::u16(t, ranges + lo * 2);
        if (!start || !delta || !range || code < *start) return 0;
        if (*range == 0) return (code + *delta) & 0xFFFF;
        auto g = sfnt::u16(t, ranges + lo * 2 + *range + 2 * (code - *start));
        if (!g || *g == 0) return 0;
        return (*g + *delta) & 0xFFFF;
    }
    case 6: {
        auto first = sfnt::u16(t, 6), count = sfnt::u16(t, 8);
        if (!first || !count || code < *first || code - *first >= *count) return 0;
        return sfnt::u16(t, 10 + 2 * (code - *first)).value_or(0);
    }
    case 10: {
        auto first = sfnt::u32(t, 12), count = sfnt::u32(t, 16);
        if (!first || !count || code < *first || code - *first >= *count) return 0;
        return sfnt::u16(t, 20 + 2 * std::size_t(code - *first)).value_or(0);
    }
    case 12:
    case 13: {
        auto groups = sfnt::u32(t, 12);
        if (!groups) return 0;
        std::size_t n = std::min<std::size_t>(*groups, (t.size() - 16) / 12);
        std::size_t lo = 0, hi = n;
        while (lo < hi) {
            std::size_t mid = (lo + hi) / 2;
            std::uint32_t start = *sfnt::u32(t, 16 + mid * 12), end = *sfnt::u32(t, 20 + mid * 12);
            if (code < start) hi = mid;
            else if (code > end) lo = mid + 1;
            else {
                std::uint32_t g = *sfnt::u32(t, 24 + mid * 12);
                return choice.format == 12 ? g + (code - start) : g;
            }
        }
        return 0;
    }
    default:
        return 0;
    }
}

std::uint32_t glyph_of(const Choice& choice, std::uint32_t code) {
    std::uint32_t g = lookup(choice, code);
    if (g == 0 && choice.symbol && code < 0x100) g = lookup(choice, 0xF000 + code);
    return g;
}

void for_each(const Choice& choice, const std::function<void(std::uint32_t, std::uint32_t)>& f) {
    Bytes t = choice.subtable;
    std::size_t produced = 0;
    auto emit = [&](std::uint32_t code, std::uint32_t g) {
        if (g != 0 && code < UNICODE_END && produced < UNICODE_END) {
            ++produced;
            f(code, g);
        }
    };
    switch (choice.format) {
    case 0:
        for (std::uint32_t c = 0; c < 256; ++c) emit(c, sfnt::u8(t, 6 + c).value_or(0));
        break;
    case 4: {
        std::size_t segs = (sfnt::u16(t, 6).value_or(0) & ~1u) / 2;
        for (std::size_t i = 0; i < segs; ++i) {
            auto end = sfnt::u16(t, 14 + i * 2), start = sfnt::u16(t, 16 + segs * 2 + i * 2);
            if (!end || !start) break;
            for (std::uint32_t c = *start; c <= *end && c != 0xFFFF; ++c) emit(c, lookup(choice, c));
        }
        break;
    }
    case 6: {
        auto first = sfnt::u16(t, 6), count = sfnt::u16(t, 8);
        if (!first || !count) break;
        for (std::uint32_t i = 0; i < *count; ++i) emit(*first + i, sfnt::u16(t, 10 + 2 * i).value_or(0));
        break;
    }
    case 10: {
        auto first = sfnt::u32(t, 12), count = sfnt::u32(t, 16);
        if (!first || !count) break;
        std::uint32_t n = std::min<std::uint32_t>(*count, std::uint32_t(t.size() / 2));
        for (std::uint32_t i = 0; i < n && *first + std::uint64_t(i) < UNICODE_END; ++i)
            emit(*first + i, sfnt::u16(t, 20 + 2 * std::size_t(i)).value_or(0));
        break;
    }
    case 12:
    case 13: {
        auto groups = sfnt::u32(t, 12);
        if (!groups || t.size() < 16) break;
        std::size_t n = std::min<std::size_t>(*groups, (t.size() - 16) / 12);
        for (std::size_t i = 0; i < n && produced < UNICODE_END; ++i) {
            std::uint32_t start = *sfnt::u32(t, 16 + i * 12), end = *sfnt::u32(t, 20 + i * 12);
            std::uint32_t g = *sfnt::u32(t, 24 + i * 12);
            for (std::uint64_t c = start; c <= end && c < UNICODE_END && produced < UNICODE_END; ++c)
                emit(std::uint32_t(c), choice.format == 12 ? std::uint32_t(g + (c - start)) : g);
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace tarnolite_text::fontdb::cmap
