// Shaping one segment with HarfBuzz, the hyphen glyph at a line break and the
// line metrics of a character style.
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>

#include <hb.h>

#include "cmap.hpp"
#include "shaper.hpp"
#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/shape.hpp"
#include "unicode.hpp"

namespace tarnolite_text::shape {

namespace {

using tarnolite_doc::text::CharStyle;

double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// One buffer per thread, reused by every segment the thread shapes.
struct ThreadBuffer {
    hb_buffer_t* buffer = hb_buffer_create();
    ~ThreadBuffer() { hb_buffer_destroy(buffer); }
};

hb_buffer_t* thread_buffer() {
    thread_local ThreadBuffer b;
    hb_buffer_clear_contents(b.buffer);
    return b.buffer;
}

struct Raw {
    std::uint32_t glyph;
    std::uint32_t cluster;
    std::int32_t x_advance, x_offset, y_offset;
};

// The face's character map, chosen once per call.
std::optional<fontdb::cmap::Choice> face_cmap(const fontdb::FontFace& face) {
    auto opened = sfnt::Face::open(face.bytes(), face.index);
    if (!opened) return std::nullopt;
    auto t = opened->table(sfnt::tag("cmap"));
    if (!t || t->size() < 4) return std::nullopt;
    return fontdb::cmap::choose(*t);
}

std::int32_t saturate(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (r <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(r);
}

// Whether the style's feature strings, read from the last, first mention a
// standard ligature switched on.
bool keeps_ligatures(const CharStyle& style) {
    for (auto it = style.features.rbegin(); it != style.features.rend(); ++it) {
        std::string_view f = *it;
        bool on = true;
        if (!f.empty() && (f.front() == '+' || f.front() == '-')) {
            on = f.front() == '+';
            f.remove_prefix(1);
        }
        if (f == "liga" || f == "clig") return on;
    }
    return false;
}

}  // namespace

void shape_segment(std::string_view text, std::size_t para_start, std::size_t para_end, const ShapeSegment& seg,
                   const features::OtFeatures& base_features, std::vector<SGlyph>& out) {
    const CharStyle& style = *seg.style;
    const fontdb::FontFace& face = *seg.face;
    if (face.bytes().empty()) return;

    const double size = std::isnan(style.size) ? 0.0 : std::max(style.size, 0.0);
    double pscale = 1.0, pshift = 0.0;
    if (const auto* sup = std::get_if<tarnolite_doc::text::CharPosition::Superscript>(&style.position.value)) {
        pscale = sup->metrics.size / 100.0;
        pshift = sup->metrics.position / 100.0 * size;
    } else if (const auto* sub = std::get_if<tarnolite_doc::text::CharPosition::Subscript>(&style.position.value)) {
        pscale = sub->metrics.size / 100.0;
        pshift = -sub->metrics.position / 100.0 * size;
    }
    const double sscale = seg.lower ? style.small_caps.value_or(100.0) / 100.0 : 1.0;
    const double eff = pscale * size * sscale;
    const double kern_extra = style.kerning ? finite_or(*style.kerning, 0.0) / 1000.0 * eff : 0.0;
    const double leading = style.leading ? *style.leading : size * 1.2;
    const double upem = face.units_per_em;
    const double unit = eff / upem;
    const double hs = finite_or(style.h_scale, 100.0) / 100.0;
    const double vs = finite_or(style.v_scale, 100.0) / 100.0;
    const double m = size / upem;
    const double spacing = finite_or(style.tracking, 0.0) / 1000.0 * eff + kern_extra;
    const bool upper = seg.lower || style.all_caps;

    features::OtFeatures sw = base_features;
    for (const std::string& f : style.features) {
        if (f.empty()) continue;
        std::string_view tag = f;
        bool on = true;
        if (tag.front() == '+' || tag.front() == '-') {
            on = tag.front() == '+';
            tag.remove_prefix(1);
        }
        if (tag.size() != 4) continue;
        if (bool* s = sw.switch_for(tag)) *s = on;
    }

    std::vector<Raw> raw;
    const fontdb::Shaper& shaper = face.shaper();
    if (shaper.glyph_count > 0) {
        hb_buffer_t* buf = thread_buffer();
        const char* para = text.data() + para_start;
        const auto para_len = unsigned(para_end - para_start);
        // Upper-cased text goes in as code points whose clusters are array
        // indices; `source` maps them back to byte offsets.
        std::vector<std::size_t> source;
        if (!upper) {
            hb_buffer_add_utf8(buf, para, int(para_len), unsigned(seg.start - para_start), int(seg.end - seg.start));
        } else {
            std::vector<hb_codepoint_t> cps;
            std::size_t pre_start = seg.start;
            for (int k = 0; k < 5 && pre_start > para_start; ++k) pre_start = unicode::prev_char(text, pre_start);
            for (std::size_t t = pre_start; t < seg.start;) {
                auto [c, len] = unicode::decode(text, t);
                cps.push_back(c);
                source.push_back(t);
                t += len;
            }
            const unsigned item_offset = unsigned(cps.size());
            for (std::size_t t = seg.start; t < seg.end;) {
                auto [c, len] = unicode::decode(text, t);
                for (char32_t u : unicode::to_upper(c)) {
                    cps.push_back(u);
                    source.push_back(t);
                }
                t += len;
            }
            const unsigned item_length = unsigned(cps.size()) - item_offset;
            for (std::size_t t = seg.end, k = 0; t < para_end && k < 5; ++k) {
                auto [c, len] = unicode::decode(text, t);
                cps.push_back(c);
                source.push_back(t);
                t += len;
            }
            hb_buffer_add_codepoints(buf, cps.data(), int(cps.size()), item_offset, int(item_length));
        }
        hb_buffer_set_direction(buf, (seg.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buf);

        std::vector<hb_feature_t> feats;
        auto add = [&](const char* tag, std::uint32_t value) {
            feats.push_back({hb_tag_from_string(tag, 4), value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
        };
        if (style.kerning) add("kern", 0);
        const double tracking = style.tracking;
        const bool wide_tracking = std::isfinite(tracking) && (tracking < -20.0 || tracking > 55.0);
        if (!sw.liga || (wide_tracking && !keeps_ligatures(style))) {
            add("liga", 0);
            add("clig", 0);
        }
        if (!sw.calt) add("calt", 0);
        if (style.all_caps) add("case", 1);
        if (sw.dlig) add("dlig", 1);
        if (sw.smcp) add("smcp", 1);
        if (sw.frac) add("frac", 1);
        if (sw.onum) add("onum", 1);
        if (sw.tnum) add("tnum", 1);
        if (sw.ordn) add("ordn", 1);
        if (sw.swsh) add("swsh", 1);
        if (sw.vert) add("vert", 1);

        hb_shape(shaper.font, buf, feats.data(), unsigned(feats.size()));
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
        raw.reserve(n);
        for (unsigned i = 0; i < n; ++i) {
            std::size_t cluster = upper ? (info[i].cluster < source.size() ? source[info[i].cluster] : seg.start)
                                        : para_start + info[i].cluster;
            raw.push_back({info[i].codepoint, std::uint32_t(cluster), pos[i].x_advance, pos[i].x_offset,
                           pos[i].y_offset});
        }
    } else {
        // No shaping data: nominal glyphs from the character map.
        const auto choice = face_cmap(face);
        for (std::size_t t = seg.start; t < seg.end;) {
            auto [c, len] = unicode::decode(text, t);
            unicode::Mapped chars;
            if (upper) chars = unicode::to_upper(c);
            else chars.push_back(c);
            for (char32_t u : chars) {
                const std::uint32_t g = choice ? fontdb::cmap::glyph_of(*choice, u) : 0;
                raw.push_back({g, std::uint32_t(t), saturate(face.advance(g)), 0, 0});
            }
            t += len;
        }
    }

    std::vector<std::uint32_t> clusters;
    clusters.reserve(raw.size());
    for (const Raw& r : raw) clusters.push_back(r.cluster);
    std::sort(clusters.begin(), clusters.end());
    clusters.erase(std::unique(clusters.begin(), clusters.end()), clusters.end());

    for (std::size_t i = 0; i < raw.size(); ++i) {
        const Raw& r = raw[i];
        SGlyph g;
        const auto next_it = std::upper_bound(clusters.begin(), clusters.end(), r.cluster);
        const std::size_t next = next_it == clusters.end() ? seg.end : *next_it;
        g.cluster = r.cluster;
        g.cluster_len = next > r.cluster ? next - r.cluster : 1;
        g.ch = r.cluster < text.size() ? unicode::decode(text, r.cluster).first : U' ';
        const bool last_of_cluster = i + 1 >= raw.size() || raw[i + 1].cluster != r.cluster;
        g.advance = double(r.x_advance) * unit * hs + (last_of_cluster ? spacing : 0.0);
        if (g.ch == 0xAD) g.advance = 0.0;
        g.offset_x = double(r.x_offset) * unit * hs;
        g.offset_y = -double(r.y_offset) * unit * vs;
        g.scale_x = unit * hs;
        g.scale_y = unit * vs;
        g.baseline_shift = style.baseline_shift + pshift;
        g.rotation = style.rotation;
        g.ascent = m * face.ascent * vs;
        g.descent = m * face.descent * vs;
        g.cap_height = m * face.cap_height * vs;
        g.x_height = m * face.x_height * vs;
        g.leading = leading;
        g.lead_trim = 0.0;
        g.face = seg.face;
        g.run = seg.run;
        g.level = seg.level;
        g.glyph_id = r.glyph;
        out.push_back(std::move(g));
    }
}

SGlyph hyphen_glyph(const SGlyph& after) {
    SGlyph h = after;
    std::uint32_t glyph = 0;
    if (after.face) {
        // Faces are immutable and their ids unique, so the answer per face id
        // can be remembered for the thread.
        thread_local std::unordered_map<std::uint32_t, std::uint32_t> known;
        const auto it = known.find(after.face->id);
        if (it != known.end()) {
            glyph = it->second;
        } else {
            if (const auto choice = face_cmap(*after.face)) {
                for (char32_t c : {char32_t(0x2D), char32_t(0x2010), char32_t(0xAD)}) {
                    glyph = fontdb::cmap::glyph_of(*choice, c);
                    if (glyph != 0) break;
                }
            }
            if (known.size() > 4096) known.clear();
            known.emplace(after.face->id, glyph);
        }
        h.advance = after.scale_x * after.face->advance(glyph);
    } else {
        h.advance = 0.0;
    }
    h.offset_x = 0.0;
    h.offset_y = 0.0;
    h.cluster = after.cluster + after.cluster_len;
    h.cluster_len = 0;
    h.ch = U'-';
    h.glyph_id = glyph;
    h.inline_art.reset();
    return h;
}

StyleMetrics style_metrics(fontdb::FontDb& db, const CharStyle& style) {
    const auto face = db.face_version(style.font_family, style.font_style, style.font_version);
    const double vs = style.v_scale / 100.0;
    StyleMetrics out;
    out.leading = style.leading ? *style.leading : style.size * 1.2;
    if (face) {
        out.ascent = style.size / face->units_per_em * face->ascent * vs;
        out.descent = style.size / face->units_per_em * face->descent * vs;
    } else {
        out.ascent = 0.8 * style.size * vs;
        out.descent = 0.2 * style.size * vs;
    }
    return out;
}

}  // namespace tarnolite_text::shape
