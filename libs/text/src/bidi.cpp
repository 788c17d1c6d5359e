#include "tarnolite/text/bidi.hpp"

#include <algorithm>
#include <memory>

#include <unicode/ubidi.h>

#include "unicode.hpp"

namespace tarnolite_text::layout {

using unicode::BidiClass;

namespace {

struct UBiDiCloser {
    void operator()(UBiDi* b) const { ubidi_close(b); }
};

bool resets_at_line_end(BidiClass c) {
    return c == BidiClass::WS || c == BidiClass::FSI || c == BidiClass::LRI || c == BidiClass::RLI ||
           c == BidiClass::PDI || c == BidiClass::BN || c == BidiClass::LRE || c == BidiClass::RLE ||
           c == BidiClass::LRO || c == BidiClass::RLO || c == BidiClass::PDF;
}

// Line levels with trailing white space, isolate controls and separators
// back at the paragraph level.
void apply_l1(std::span<std::uint8_t> levels, std::span<const std::uint8_t> classes, std::uint8_t para_level) {
    bool trailing = true;
    for (std::size_t i = levels.size(); i-- > 0;) {
        const auto c = BidiClass(classes[i]);
        if (c == BidiClass::S || c == BidiClass::B) {
            levels[i] = para_level;
            trailing = true;
        } else if (trailing && resets_at_line_end(c)) {
            levels[i] = para_level;
        } else {
            trailing = false;
        }
    }
}

// Rule L2 over items with levels: from the highest level down to the lowest
// odd one, every maximal run at that level or above is reversed.
template <class T>
void reorder(std::vector<T>& items, const std::vector<std::uint8_t>& levels) {
    if (items.empty()) return;
    std::uint8_t hi = 0, lo_odd = 255;
    for (std::uint8_t l : levels) {
        hi = std::max(hi, l);
        if (l & 1) lo_odd = std::min(lo_odd, l);
    }
    if (lo_odd == 255) return;
    std::vector<std::uint8_t> lv = levels;
    for (int level = hi; level >= lo_odd; --level) {
        std::size_t i = 0;
        while (i < items.size()) {
            if (lv[i] < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < items.size() && lv[j] >= level) ++j;
            std::reverse(items.begin() + std::ptrdiff_t(i), items.begin() + std::ptrdiff_t(j));
            std::reverse(lv.begin() + std::ptrdiff_t(i), lv.begin() + std::ptrdiff_t(j));
            i = j;
        }
    }
}

}  // namespace

bool BidiAnalysis::any_odd() const {
    return std::any_of(levels.begin(), levels.end(), [](std::uint8_t l) { return (l & 1) != 0; });
}

std::optional<BidiAnalysis> para_bidi(std::string_view text,
                                      std::optional<tarnolite_doc::text::ParaDirection> direction) {
    using tarnolite_doc::text::ParaDirection;
    const bool rtl = direction == ParaDirection::RightToLeft;
    std::vector<std::uint8_t> classes(text.size());
    std::vector<UChar> u16;
    std::vector<std::size_t> byte_of;  // UTF-16 unit -> byte offset of its character
    u16.reserve(text.size());
    bool needed = rtl;
    for (std::size_t t = 0; t < text.size();) {
        auto [c, len] = unicode::decode(text, t);
        const BidiClass cls = unicode::bidi_class(c);
        std::fill_n(classes.begin() + std::ptrdiff_t(t), len, std::uint8_t(cls));
        if (cls == BidiClass::R || cls == BidiClass::AL || cls == BidiClass::AN || cls == BidiClass::RLE ||
            cls == BidiClass::RLO || cls == BidiClass::RLI || cls == BidiClass::FSI)
            needed = true;
        if (c >= 0x10000) {
            u16.push_back(UChar(0xD7C0 + (c >> 10)));
            u16.push_back(UChar(0xDC00 | (c & 0x3FF)));
            byte_of.push_back(t);
            byte_of.push_back(t);
        } else {
            u16.push_back(UChar(c));
            byte_of.push_back(t);
        }
        t += len;
    }
    if (!needed) return std::nullopt;

    BidiAnalysis out;
    out.classes = std::move(classes);
    out.levels.assign(text.size(), rtl ? 1 : 0);
    std::unique_ptr<UBiDi, UBiDiCloser> bidi(ubidi_open());
    if (!bidi || u16.size() > std::size_t(INT32_MAX)) return out;
    UErrorCode err = U_ZERO_ERROR;
    const UBiDiLevel para_level = direction == ParaDirection::LeftToRight ? 0
                                  : rtl                                   ? 1
                                                                          : UBIDI_DEFAULT_LTR;
    ubidi_setPara(bidi.get(), u16.data(), std::int32_t(u16.size()), para_level, nullptr, &err);
    if (U_FAILURE(err)) return out;
    const UBiDiLevel* levels = ubidi_getLevels(bidi.get(), &err);
    if (U_FAILURE(err) || !levels) return out;
    for (std::size_t t = 0, u = 0; t < text.size();) {
        const auto [c, len] = unicode::decode(text, t);
        std::fill_n(out.levels.begin() + std::ptrdiff_t(t), len, levels[u]);
        u += c >= 0x10000 ? 2 : 1;
        t += len;
    }
    const std::int32_t count = ubidi_countParagraphs(bidi.get());
    for (std::int32_t p = 0; p < count; ++p) {
        std::int32_t start = 0, limit = 0;
        UBiDiLevel level = 0;
        UErrorCode e2 = U_ZERO_ERROR;
        ubidi_getParagraphByIndex(bidi.get(), p, &start, &limit, &level, &e2);
        if (U_FAILURE(e2)) break;
        const std::size_t b0 = std::size_t(start) < byte_of.size() ? byte_of[std::size_t(start)] : text.size();
        const std::size_t b1 = std::size_t(limit) < byte_of.size() ? byte_of[std::size_t(limit)] : text.size();
        out.paragraphs.push_back({b0, b1, std::uint8_t(level)});
    }
    return out;
}

std::vector<std::size_t> visual_order(const BidiAnalysis* analysis, std::size_t para_start, std::size_t line_start,
                                      std::size_t line_end, std::span<const shape::SGlyph> glyphs) {
    std::vector<std::size_t> identity(glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i) identity[i] = i;
    if (!analysis || analysis->paragraphs.empty() || !analysis->any_odd() || glyphs.empty()) return identity;

    const std::size_t n = analysis->levels.size();
    const std::size_t a = std::min(line_start >= para_start ? line_start - para_start : 0, n);
    const std::size_t b = std::clamp(line_end >= para_start ? line_end - para_start : 0, a, n);
    std::vector<std::uint8_t> line(analysis->levels.begin() + std::ptrdiff_t(a),
                                   analysis->levels.begin() + std::ptrdiff_t(b));
    apply_l1(line, std::span(analysis->classes).subspan(a, b - a), analysis->paragraphs.front().level);

    // Groups of glyphs sharing a cluster.
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    std::vector<std::uint8_t> group_levels;
    for (std::size_t i = 0; i < glyphs.size();) {
        std::size_t j = i + 1;
        while (j < glyphs.size() && glyphs[j].cluster == glyphs[i].cluster) ++j;
        groups.emplace_back(i, j);
        const std::size_t c = glyphs[i].cluster;
        const std::size_t rel = c >= para_start ? c - para_start : SIZE_MAX;
        std::uint8_t level = glyphs[i].level;
        if (rel != SIZE_MAX && rel >= a && rel < b) level = line[rel - a];
        group_levels.push_back(level);
        i = j;
    }
    reorder(groups, group_levels);
    std::vector<std::size_t> out;
    out.reserve(glyphs.size());
    for (const auto& [i, j] : groups)
        for (std::size_t k = i; k < j; ++k) out.push_back(k);
    return out;
}

}  // namespace tarnolite_text::layout

namespace tarnolite_text {

bool paragraph_is_rtl(std::string_view text, std::optional<tarnolite_doc::text::ParaDirection> direction) {
    const auto a = layout::para_bidi(text, direction);
    return a && !a->paragraphs.empty() && (a->paragraphs.front().level & 1) != 0;
}

std::optional<std::pair<std::vector<std::size_t>, bool>> logical_order(std::string_view text) {
    const auto a = layout::para_bidi(text, std::nullopt);
    if (!a || a->paragraphs.empty()) return std::nullopt;
    const auto& p = a->paragraphs.front();
    std::vector<std::uint8_t> levels;
    std::vector<std::uint8_t> classes;
    for (std::size_t t = p.start; t < p.end && t < text.size();) {
        const auto [c, len] = unicode::decode(text, t);
        (void)c;
        levels.push_back(a->levels[t]);
        classes.push_back(a->classes[t]);
        t += len;
    }
    layout::apply_l1(levels, classes, p.level);
    std::vector<std::size_t> order(levels.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    layout::reorder(order, levels);
    return std::pair{std::move(order), (p.level & 1) != 0};
}

}  // namespace tarnolite_text
