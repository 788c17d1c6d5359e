#include "tarnolite/text/embed.hpp"

#include <algorithm>
#include <bit>

#include <hb-subset.h>
#include <hb.h>

#include "cmap.hpp"
#include "tarnolite/text/font_face.hpp"

namespace tarnolite_text::embed {
namespace {

void put16(std::vector<std::byte>& out, std::uint32_t v) {
    out.push_back(std::byte(v >> 8));
    out.push_back(std::byte(v));
}
void put32(std::vector<std::byte>& out, std::uint32_t v) {
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}
void set32(std::vector<std::byte>& out, std::size_t at, std::uint32_t v) {
    out[at] = std::byte(v >> 24);
    out[at + 1] = std::byte(v >> 16);
    out[at + 2] = std::byte(v >> 8);
    out[at + 3] = std::byte(v);
}
void set16(std::vector<std::byte>& out, std::size_t at, std::uint32_t v) {
    out[at] = std::byte(v >> 8);
    out[at + 1] = std::byte(v);
}
std::uint32_t floor_log2(std::uint32_t n) { return std::uint32_t(std::bit_width(n) - 1); }

}  // namespace

std::uint32_t checksum(std::span<const std::byte> bytes) {
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) sum += *sfnt::u32(bytes, i);
    if (i < bytes.size()) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < bytes.size() ? std::to_integer<std::uint32_t>(bytes[i + k]) : 0);
        sum += word;
    }
    return sum;
}

std::vector<Table> tables(const sfnt::Face& face) {
    std::vector<Table> out;
    for (const sfnt::TableRecord& r : face.records())
        if (auto bytes = sfnt::slice(face.data(), r.offset, r.length)) out.emplace_back(r.tag, *bytes);
    return out;
}

std::optional<std::vector<std::byte>> sfnt(std::uint32_t version, std::span<const Table> given) {
    std::vector<Table> list(given.begin(), given.end());
    std::stable_sort(list.begin(), list.end(), [](const Table& a, const Table& b) { return a.first < b.first; });
    list.erase(std::unique(list.begin(), list.end(), [](const Table& a, const Table& b) { return a.first == b.first; }),
               list.end());
    std::size_t n = list.size();
    if (n < 1 || n > MAX_TABLES) return std::nullopt;
    std::vector<std::byte> head_copy;
    std::uint64_t total = 12 + 16 * std::uint64_t(n);
    for (const auto& [t, bytes] : list) {
        if (t == sfnt::tag("head") && bytes.size() < 12) return std::nullopt;
        if (bytes.size() > 0xFFFFFFFFu || total > 0xFFFFFFFFu) return std::nullopt;
        total += (bytes.size() + 3) & ~std::uint64_t(3);
    }
    std::vector<std::byte> out;
    out.reserve(total);
    std::uint32_t range = 16u << floor_log2(std::uint32_t(n));
    put32(out, version);
    put16(out, std::uint32_t(n));
    put16(out, range);
    put16(out, floor_log2(std::uint32_t(n)));
    put16(out, 16 * std::uint32_t(n) - range);
    std::uint64_t offset = 12 + 16 * std::uint64_t(n);
    std::optional<std::size_t> head_at;
    for (auto& [t, bytes] : list) {
        if (offset > 0xFFFFFFFFu) return std::nullopt;
        if (t == sfnt::tag("head")) {
            head_copy.assign(bytes.begin(), bytes.end());
            set32(head_copy, 8, 0);
            bytes = head_copy;
            head_at = std::size_t(offset);
        }
        put32(out, t);
        put32(out, checksum(bytes));
        put32(out, std::uint32_t(offset));
        put32(out, std::uint32_t(bytes.size()));
        offset += (bytes.size() + 3) & ~std::uint64_t(3);
    }
    for (const auto& [t, bytes] : list) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        while (out.size() % 4) out.push_back(std::byte{0});
    }
    if (head_at) set32(out, *head_at + 8, 0xB1B0AFBAu - checksum(out));
    return out;
}

std::vector<Run> runs(std::span<const CharPair> pairs) {
    std::vector<Run> out;
    for (const CharPair& p : pairs) {
        if (!out.empty()) {
            Run& last = out.back();
            if (p.code == last.end + 1 && std::uint32_t(p.glyph) == p.code - last.start + last.glyph) {
                last.end = p.code;
                continue;
            }
        }
        out.push_back({p.code, p.code, p.glyph});
    }
    return out;
}

std::vector<std::byte> build_cmap(std::span<const CharPair> pairs) {
    std::vector<CharPair> bmp;
    for (const CharPair& p : pairs)
        if (p.code <= 0xFFFE) bmp.push_back(p);
    std::vector<Run> bmp_runs = runs(bmp);
    bool format4 = bmp_runs.size() <= MAX_FORMAT4_RUNS;
    std::uint32_t highest = pairs.empty() ? 0 : pairs.back().code;
    bool format12 = highest >= 0xFFFF || !format4;

    std::vector<std::byte> sub4, sub12;
    if (format4) {
        bmp_runs.push_back({0xFFFF, 0xFFFF, 0});
        std::uint32_t seg = std::uint32_t(bmp_runs.size());
        std::uint32_t range = 2u << floor_log2(seg);
        put16(sub4, 4);
        put16(sub4, 16 + 8 * seg);
        put16(sub4, 0);
        put16(sub4, 2 * seg);
        put16(sub4, range);
        put16(sub4, floor_log2(seg));
        put16(sub4, 2 * seg - range);
        for (const Run& r : bmp_runs) put16(sub4, std::min<std::uint32_t>(r.end, 0xFFFF));
        put16(sub4, 0);
        for (const Run& r : bmp_runs) put16(sub4, std::min<std::uint32_t>(r.start, 0xFFFF));
        for (const Run& r : bmp_runs) put16(sub4, r.end == 0xFFFF ? 1 : (std::uint32_t(r.glyph) - r.start) & 0xFFFF);
        for (std::size_t i = 0; i < bmp_runs.size(); ++i) put16(sub4, 0);
    }
    if (format12) {
        std::vector<Run> all = runs(pairs);
        put16(sub12, 12);
        put16(sub12, 0);
        put32(sub12, 16 + 12 * std::uint32_t(all.size()));
        put32(sub12, 0);
        put32(sub12, std::uint32_t(all.size()));
        for (const Run& r : all) {
            put32(sub12, r.start);
            put32(sub12, r.end);
            put32(sub12, r.glyph);
        }
    }
    std::uint32_t count = (format4 ? 1 : 0) + (format12 ? 1 : 0);
    std::vector<std::byte> out;
    put16(out, 0);
    put16(out, count);
    std::uint32_t offset = 4 + 8 * count;
    if (format4) {
        put16(out, 3);
        put16(out, 1);
        put32(out, offset);
        offset += std::uint32_t(sub4.size());
    }
    if (format12) {
        put16(out, 3);
        put16(out, 10);
        put32(out, offset);
    }
    out.insert(out.end(), sub4.begin(), sub4.end());
    out.insert(out.end(), sub12.begin(), sub12.end());
    return out;
}

std::optional<SubsetResult> subset(const fontdb::FontFace& face, const sfnt::Face& opened,
                                   std::span<const char32_t> chars, bool keep_all) {
    std::optional<fontdb::cmap::Choice> choice;
    if (auto t = opened.table(sfnt::tag("cmap")); t && t->size() >= 4) choice = fontdb::cmap::choose(*t);

    std::vector<std::uint32_t> glyphs{0};
    if (keep_all) {
        auto maxp = opened.table(sfnt::tag("maxp"));
        if (!maxp || maxp->size() < 6) return std::nullopt;
        std::uint16_t count = *sfnt::u16(*maxp, 4);
        for (std::uint32_t g = 1; g < count; ++g) glyphs.push_back(g);
    }
    // (code, old glyph) of every character that maps.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wanted;
    for (char32_t c : chars) {
        std::uint32_t g = choice ? fontdb::cmap::glyph_of(*choice, c) : 0;
        if (g < 1 || g > 65535) continue;
        wanted.emplace_back(std::uint32_t(c), g);
        glyphs.push_back(g);
    }

    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(face.bytes().data()),
                                     unsigned(face.bytes().size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* source = hb_face_create(blob, face.index);
    hb_blob_destroy(blob);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) {
        hb_face_destroy(source);
        return std::nullopt;
    }
    hb_set_t* glyph_set = hb_subset_input_glyph_set(input);
    for (std::uint32_t g : glyphs) hb_set_add(glyph_set, g);
    bool pinned = true;
    for (const auto& [t, value] : face.variations)
        pinned = pinned && hb_subset_input_pin_axis_location(input, source, t, value);
    std::optional<SubsetResult> result;
    hb_subset_plan_t* plan = pinned ? hb_subset_plan_create_or_fail(source, input) : nullptr;
    if (plan) {
        // The subsetter numbers the kept glyphs itself (by ascending old id);
        // the character map is built from its numbering.
        const hb_map_t* old_to_new = hb_subset_plan_old_to_new_glyph_mapping(plan);
        std::vector<CharPair> pairs;
        for (const auto& [code, old] : wanted) {
            hb_codepoint_t mapped = hb_map_get(old_to_new, old);
            if (mapped != HB_MAP_VALUE_INVALID && mapped <= 0xFFFF) pairs.push_back({code, std::uint16_t(mapped)});
        }
        std::sort(pairs.begin(), pairs.end(),
                  [](const CharPair& a, const CharPair& b) { return a.code != b.code ? a.code < b.code : a.glyph < b.glyph; });
        pairs.erase(std::unique(pairs.begin(), pairs.end(),
                                [](const CharPair& a, const CharPair& b) { return a.code == b.code; }),
                    pairs.end());
        hb_face_t* cut = hb_subset_plan_execute_or_fail(plan);
        if (cut && !pairs.empty()) {
            hb_blob_t* cut_blob = hb_face_reference_blob(cut);
            unsigned len = 0;
            const char* cut_data = hb_blob_get_data(cut_blob, &len);
            std::span<const std::byte> cut_bytes(reinterpret_cast<const std::byte*>(cut_data), len);
            auto version = sfnt::u32(cut_bytes, 0);
            auto cut_face = len >= 12 && version && sfnt::is_face_version(*version) ? sfnt::Face::open(cut_bytes, 0)
                                                                                     : std::nullopt;
            if (cut_face) {
                SubsetResult r;
                r.cff = cut_face->has(sfnt::tag("CFF ")) || cut_face->has(sfnt::tag("CFF2"));
                std::vector<Table> list;
                for (const Table& t : tables(*cut_face))
                    if (t.first != sfnt::tag("cmap") && t.first != sfnt::tag("OS/2")) list.push_back(t);
                std::vector<std::byte> new_cmap = build_cmap(pairs);
                list.emplace_back(sfnt::tag("cmap"), new_cmap);
                std::vector<std::byte> os2;
                if (auto src = opened.table(sfnt::tag("OS/2"))) {
                    os2.assign(src->begin(), src->end());
                    if (os2.size() >= 68) {
                        set16(os2, 64, std::min<std::uint32_t>(pairs.front().code, 0xFFFF));
                        set16(os2, 66, std::min<std::uint32_t>(pairs.back().code, 0xFFFF));
                    }
                    list.emplace_back(sfnt::tag("OS/2"), os2);
                }
                if (auto file = sfnt(*version, list)) {
                    r.data = std::move(*file);
                    result = std::move(r);
                }
            }
            hb_blob_destroy(cut_blob);
        }
        if (cut) hb_face_destroy(cut);
        hb_subset_plan_destroy(plan);
    }
    hb_subset_input_destroy(input);
    hb_face_destroy(source);
    return result;
}

}  // namespace tarnolite_text::embed
