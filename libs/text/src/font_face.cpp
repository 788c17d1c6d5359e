#include "tarnolite/text/font_face.hpp"

#include <algorithm>
#include <cmath>

#include <hb-ot.h>

#include "cmap.hpp"
#include "shaper.hpp"

namespace tarnolite_text::fontdb {

std::atomic<std::uint32_t> NEXT_ID{1};

namespace {

using sfnt::Bytes;
using sfnt::tag;

constexpr char32_t CENTRE_SAMPLES[] = {0x56FD, 0x3042, 0x4E00};
constexpr char32_t ICF_SAMPLES[] = {0x56FD, 0x6771, 0x6C38, 0x66F8, 0x3042, 0x30A2};

struct Os2 {
    Bytes t;
    bool full() const { return t.size() >= 78; }
    std::uint16_t u(std::size_t at) const { return sfnt::u16(t, at).value_or(0); }
    std::int16_t i(std::size_t at) const { return sfnt::i16(t, at).value_or(0); }
};

std::optional<std::array<float, 4>> glyph_box(const Shaper& shaper, std::uint32_t glyph) {
    hb_glyph_extents_t e{};
    if (glyph >= shaper.glyph_count || !hb_font_get_glyph_extents(shaper.font, glyph, &e)) return std::nullopt;
    if (e.width == 0 && e.height == 0) return std::nullopt;
    return std::array<float, 4>{float(e.x_bearing), float(e.y_bearing + e.height), float(e.x_bearing + e.width),
                                float(e.y_bearing)};
}

std::optional<cmap::Choice> cmap_of(const sfnt::Face& face) {
    auto t = face.table(tag("cmap"));
    if (!t || t->size() < 4) return std::nullopt;
    return cmap::choose(*t);
}

std::optional<double> baseline(const BaselineMap& map, std::string_view t) {
    std::optional<double> out;
    for (const auto& [k, v] : map)
        if (k == tag(t)) out = v;
    return out;
}

bool in_margin_range(const IcfMargins& m) {
    auto ok = [](double v) { return v >= 0 && v < 0.5; };
    return ok(m.top) && ok(m.bottom) && ok(m.right) && ok(m.left);
}

}  // namespace

Shaper::Shaper(std::span<const std::byte> bytes, unsigned index, std::span<const Variation> variations,
               std::span<const int> coords) {
    blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), unsigned(bytes.size()),
                          HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    face = hb_face_create(blob, index);
    hb_face_make_immutable(face);
    font = hb_font_create(face);
    if (!coords.empty()) {
        hb_font_set_var_coords_normalized(font, coords.data(), unsigned(coords.size()));
    } else if (!variations.empty()) {
        std::vector<hb_variation_t> v;
        for (const auto& [t, value] : variations) v.push_back({t, value});
        hb_font_set_variations(font, v.data(), unsigned(v.size()));
    }
    hb_font_make_immutable(font);
    glyph_count = hb_face_get_glyph_count(face);
}

Shaper::~Shaper() {
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}

std::vector<std::int16_t> normalise_location(const sfnt::Face& face, std::span<const Variation> variations) {
    auto fvar = face.table(tag("fvar"));
    if (variations.empty() || !fvar || fvar->size() < 16) return {};
    std::uint16_t axes_at = *sfnt::u16(*fvar, 4), count = *sfnt::u16(*fvar, 8), size = *sfnt::u16(*fvar, 10);
    if (size < 20 || !sfnt::slice(*fvar, axes_at, std::size_t(count) * size)) return {};
    std::vector<double> coords(count, 0.0);
    for (const auto& [t, value] : variations) {
        for (std::size_t a = 0; a < count; ++a) {
            sfnt::Cursor c(*fvar, axes_at + a * size);
            sfnt::Tag axis = c.u32();
            double lo = std::int32_t(c.u32()) / 65536.0, def = std::int32_t(c.u32()) / 65536.0,
                   hi = std::int32_t(c.u32()) / 65536.0;
            if (axis != t) continue;
            lo = std::min(lo, def);
            hi = std::max(hi, def);
            double v = std::clamp(double(value), lo, hi);
            double n = 0;
            if (v < def && def > lo) n = (v - def) / (def - lo);
            else if (v > def && hi > def) n = (v - def) / (hi - def);
            coords[a] = n;
        }
    }
    std::vector<std::int16_t> out(count);
    for (std::size_t a = 0; a < count; ++a) out[a] = std::int16_t(std::lround(std::clamp(coords[a], -1.0, 1.0) * 16384));
    // Axis-variation segment maps, applied to the 2.14 values.
    if (auto avar = face.table(tag("avar")); avar && avar->size() >= 8 && sfnt::u16(*avar, 6) == count) {
        sfnt::Cursor c(*avar, 8);
        for (std::size_t a = 0; a < count && c.ok(); ++a) {
            std::uint16_t pairs = c.u16();
            if (!sfnt::slice(*avar, c.offset(), std::size_t(pairs) * 4)) break;
            std::vector<std::pair<int, int>> map;
            for (std::size_t p = 0; p < pairs; ++p) {
                int from = c.i16();
                int to = c.i16();
                map.emplace_back(from, to);
            }
            int v = out[a];
            if (map.size() < 2) continue;
            std::int16_t mapped = std::int16_t(v);
            if (v <= map.front().first) mapped = std::int16_t(map.front().second);
            else if (v >= map.back().first) mapped = std::int16_t(map.back().second);
            else {
                for (std::size_t p = 1; p < map.size(); ++p) {
                    if (v == map[p].first) { mapped = std::int16_t(map[p].second); break; }
                    if (v < map[p].first) {
                        auto [f0, t0] = map[p - 1];
                        auto [f1, t1] = map[p];
                        if (f1 == f0) { mapped = std::int16_t(t1); break; }
                        mapped = std::int16_t(std::lround(t0 + double(t1 - t0) * (v - f0) / (f1 - f0)));
                        break;
                    }
                }
            }
            out[a] = mapped;
        }
    }
    if (std::all_of(out.begin(), out.end(), [](std::int16_t v) { return v == 0; })) return {};
    return out;
}

std::shared_ptr<FontFace> make_face(FontBytes data, std::uint32_t index, FaceStyle style, std::optional<Path> path) {
    auto opened = sfnt::Face::open(data.bytes, index);
    if (!opened) return nullptr;
    const sfnt::Face& face = *opened;
    auto out = std::make_shared<FontFace>();
    out->version = name(face, {5}).value_or("");
    out->location = normalise_location(face, style.variations);

    Bytes head = face.table_or_empty(tag("head"));
    Bytes hhea = face.table_or_empty(tag("hhea"));
    Bytes post = face.table_or_empty(tag("post"));
    Os2 os2{face.table_or_empty(tag("OS/2"))};
    bool has_os2 = face.has(tag("OS/2"));

    double upem = 1;
    if (head.size() >= 54) upem = std::max<std::uint16_t>(1, *sfnt::u16(head, 18));
    double asc = 0, desc = 0;
    if (os2.full() && (os2.u(62) & 0x80)) {
        asc = os2.i(68);
        desc = os2.i(70);
    } else {
        if (hhea.size() >= 36) {
            asc = *sfnt::i16(hhea, 4);
            desc = *sfnt::i16(hhea, 6);
        }
        if (asc == 0 && desc == 0 && has_os2) {
            if (os2.i(68) != 0 || os2.i(70) != 0) {
                asc = os2.i(68);
                desc = os2.i(70);
            } else {
                asc = os2.u(74);
                desc = -double(os2.u(76));
            }
        }
    }
    std::optional<double> cap, xh;
    if (os2.u(0) >= 2 && os2.t.size() >= 90) {
        xh = os2.i(86);
        cap = os2.i(88);
    }
    std::optional<Decoration> under, strike;
    if (post.size() >= 32) under = Decoration{double(*sfnt::i16(post, 8)), double(*sfnt::i16(post, 10))};
    if (has_os2 && os2.t.size() >= 30) strike = Decoration{double(os2.i(28)), double(os2.i(26))};

    std::vector<int> coords(out->location.begin(), out->location.end());
    out->shaper_data = std::make_shared<Shaper>(data.bytes, index, std::span<const Variation>{}, std::span<const int>{});
    if (!style.variations.empty())
        out->shaper_instance = std::make_shared<Shaper>(data.bytes, index, style.variations, coords);

    auto mvar = face.table(tag("MVAR"));
    if (!out->location.empty() && mvar && mvar->size() >= 12) {
        hb_font_t* f = out->shaper_instance->font;
        auto delta = [&](hb_ot_metrics_tag_t t) { return double(hb_ot_metrics_get_variation(f, t)); };
        asc += delta(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER);
        desc += delta(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER);
        if (cap) *cap += delta(HB_OT_METRICS_TAG_CAP_HEIGHT);
        if (xh) *xh += delta(HB_OT_METRICS_TAG_X_HEIGHT);
        if (under) {
            under->first += delta(HB_OT_METRICS_TAG_UNDERLINE_OFFSET);
            under->second += delta(HB_OT_METRICS_TAG_UNDERLINE_SIZE);
        }
        if (strike) {
            strike->first += delta(HB_OT_METRICS_TAG_STRIKEOUT_OFFSET);
            strike->second += delta(HB_OT_METRICS_TAG_STRIKEOUT_SIZE);
        }
    }

    float own_weight = 400;
    bool own_italic = false;
    if (os2.full()) {
        own_weight = os2.u(4);
        own_italic = (os2.u(62) & 0x0201) != 0;
    } else if (head.size() >= 54) {
        std::uint16_t mac_style = *sfnt::u16(head, 44);
        own_weight = (mac_style & 1) ? 700 : 400;
        own_italic = (mac_style & 2) != 0;
    }

    auto usable = [](const std::optional<Decoration>& d) {
        return d && std::isfinite(d->first) && std::isfinite(d->second) && d->second > 0;
    };
    out->units_per_em = upem;
    out->ascent = asc;
    out->descent = -desc;
    out->cap_height = cap && *cap > 0 ? *cap : 0.72 * asc;
    out->x_height = xh && *xh > 0 ? *xh : 0.5 * asc;
    out->underline = usable(under) ? *under : Decoration{-0.075 * upem, 0.05 * upem};
    out->strikeout = usable(strike) ? *strike : Decoration{0.025 * upem + 0.5 * out->x_height, 0.05 * upem};
    out->weight = style.weight.value_or(own_weight);
    out->italic = style.italic || own_italic;
    out->id = NEXT_ID.fetch_add(1);
    out->family = std::move(style.family);
    out->style = std::move(style.style);
    out->keys = std::move(style.keys);
    out->local_family = std::move(style.local_family);
    out->variations = std::move(style.variations);
    out->index = index;
    out->path = std::move(path);
    out->data = std::move(data);
    return out;
}

std::uint32_t FontFace::glyph_for(char32_t c) const {
    auto face = sfnt::Face::open(bytes(), index);
    if (!face) return 0;
    auto choice = cmap_of(*face);
    return choice ? cmap::glyph_of(*choice, c) : 0;
}

bool FontFace::covers(char32_t c) const { return glyph_for(c) != 0; }

double FontFace::advance(std::uint32_t glyph) const {
    const Shaper& s = shaper();
    if (glyph >= s.glyph_count) return 0.5 * units_per_em;
    return double(hb_font_get_glyph_h_advance(s.font, glyph));
}

std::optional<VerticalGlyph> FontFace::vertical_glyph(std::uint32_t glyph) const {
    auto face = sfnt::Face::open(bytes(), index);
    if (!face) return std::nullopt;
    auto vhea = face->table(tag("vhea"));
    auto vmtx = face->table(tag("vmtx"));
    if (!vhea || vhea->size() < 36 || !vmtx) return std::nullopt;
    std::size_t n = *sfnt::u16(*vhea, 34);
    Bytes metrics = *vmtx;
    if (4 * n > metrics.size()) {
        n = 0;
        metrics = {};
    }
    std::size_t record;
    if (glyph < n) record = glyph;
    else if (n > 0) record = n - 1;
    else return std::nullopt;
    double advance = *sfnt::u16(metrics, record * 4);
    double origin;
    auto vorg = face->table(tag("VORG"));
    if (vorg && vorg->size() > 7) {
        origin = *sfnt::i16(*vorg, 4);
        std::size_t count = *sfnt::u16(*vorg, 6);
        std::size_t lo = 0, hi = count;
        while (lo < hi) {
            std::size_t mid = (lo + hi) / 2;
            auto g = sfnt::u16(*vorg, 8 + mid * 4);
            if (!g) break;
            if (*g < glyph) lo = mid + 1;
            else if (*g > glyph) hi = mid;
            else {
                origin = sfnt::i16(*vorg, 10 + mid * 4).value_or(std::int16_t(origin));
                break;
            }
        }
    } else {
        std::optional<std::int16_t> tsb;
        if (glyph < n) tsb = sfnt::i16(metrics, glyph * 4 + 2);
        else if ((glyph - n) < (metrics.size() - 4 * n) / 2) tsb = sfnt::i16(metrics, 4 * n + (glyph - n) * 2);
        if (!tsb) return std::nullopt;
        auto box = glyph_box(shaper(), glyph);
        origin = *tsb + (box ? double((*box)[3]) : ascent);
    }
    double em = units_per_em;
    if (!(advance > 0.1 * em && advance < 4 * em && std::fabs(origin) < 4 * em)) return std::nullopt;
    return VerticalGlyph{advance, origin};
}

std::uint16_t FontFace::fs_type() const {
    auto face = sfnt::Face::open(bytes(), index);
    if (!face) return 0;
    Bytes os2 = face->table_or_empty(tag("OS/2"));
    return os2.size() >= 78 ? *sfnt::u16(os2, 8) : 0;
}

double FontFace::ideographic_centre() const {
    std::call_once(m_centre_once, [&] {
        auto face = sfnt::Face::open(bytes(), index);
        auto choice = face ? cmap_of(*face) : std::nullopt;
        if (!choice) return;
        for (char32_t c : CENTRE_SAMPLES) {
            std::uint32_t g = cmap::lookup(*choice, c);
            if (g == 0) continue;
            if (auto v = vertical_glyph(g)) m_centre = (v->origin_y - 0.5 * v->advance) / units_per_em;
            return;
        }
    });
    return m_centre;
}

std::vector<std::array<float, 4>> FontFace::icf_from_glyphs() const {
    std::vector<std::array<float, 4>> out;
    auto face = sfnt::Face::open(bytes(), index);
    auto choice = face ? cmap_of(*face) : std::nullopt;
    if (!choice) return out;
    for (char32_t c : ICF_SAMPLES) {
        std::uint32_t g = cmap::glyph_of(*choice, c);
        if (g == 0) continue;
        if (auto box = glyph_box(shaper(), g)) out.push_back(*box);
    }
    return out;
}

IcfMargins FontFace::icf_margins() const {
    std::call_once(m_icf_once, [&] {
        double u = units_per_em;
        auto from_base = [&]() -> std::optional<IcfMargins> {
            auto face = sfnt::Face::open(bytes(), index);
            if (!face) return std::nullopt;
            auto base = face->table(tag("BASE"));
            if (!base || base->size() <= 7) return std::nullopt;
            std::size_t horiz = *sfnt::u16(*base, 4), vert = *sfnt::u16(*base, 6);
            if (horiz == 0 || horiz > base->size() || base->size() - horiz < 4) return std::nullopt;
            auto h = base_values(base->subspan(horiz));
            if (!h) return std::nullopt;
            auto icfb = baseline(*h, "icfb");
            if (!icfb) return std::nullopt;
            auto ideo = baseline(*h, "ideo");
            if (!ideo) {
                Bytes os2 = face->table_or_empty(tag("OS/2"));
                if (os2.size() < 78) return std::nullopt;
                ideo = *sfnt::i16(os2, 70);
            }
            double idtp = baseline(*h, "idtp").value_or(*ideo + u);
            double b = *icfb - *ideo;
            double icft = baseline(*h, "icft").value_or(idtp - b);
            BaselineMap v;
            if (vert != 0 && vert <= base->size() && base->size() - vert >= 4)
                v = base_values(base->subspan(vert)).value_or(BaselineMap{});
            double L = baseline(v, "icfb").value_or(b);
            double T = baseline(v, "idtp").value_or(u);
            double F = baseline(v, "icft").value_or(T - L);
            IcfMargins m{(idtp - icft) / u, b / u, (T - F) / u, L / u};
            if (!in_margin_range(m)) return std::nullopt;
            return m;
        };
        if (auto m = from_base()) {
            m_icf = *m;
            return;
        }
        auto boxes = icf_from_glyphs();
        if (boxes.empty()) return;
        double top = 0, bottom = 0, right = 0, left = 0;
        for (const auto& b : boxes) {
            left += b[0];
            bottom += b[1];
            right += b[2];
            top += b[3];
        }
        double n = double(boxes.size());
        double c = ideographic_centre();
        IcfMargins m{((c + 0.5) * u - top / n) / u, (bottom / n - (c - 0.5) * u) / u, (u - right / n) / u,
                     (left / n) / u};
        if (in_margin_range(m)) m_icf = m;
    });
    return m_icf;
}

std::optional<BaselineMap> base_values(std::span<const std::byte> axis) {
    auto tags_at = sfnt::u16(axis, 0), scripts_at = sfnt::u16(axis, 2);
    if (!tags_at || !scripts_at || *tags_at == 0 || *scripts_at == 0) return std::nullopt;
    if (*tags_at >= axis.size() || *scripts_at >= axis.size()) return std::nullopt;
    Bytes scripts = axis.subspan(*scripts_at);
    auto script_count = sfnt::u16(scripts, 0);
    if (!script_count || *script_count == 0 || !sfnt::slice(scripts, 2, std::size_t(*script_count) * 6))
        return std::nullopt;
    std::optional<std::size_t> chosen;
    for (const char* want : {"hani", "kana"}) {
        for (std::size_t i = 0; i < *script_count && !chosen; ++i)
            if (*sfnt::u32(scripts, 2 + i * 6) == sfnt::tag(want)) chosen = i;
        if (chosen) break;
    }
    std::size_t pick = chosen.value_or(0);
    std::size_t script_at = *sfnt::u16(scripts, 2 + pick * 6 + 4);
    if (script_at == 0 || script_at > scripts.size() || scripts.size() - script_at < 6) return std::nullopt;
    Bytes script = scripts.subspan(script_at);
    std::size_t values_at = *sfnt::u16(script, 0);
    if (values_at == 0 || values_at >= script.size()) return std::nullopt;
    Bytes values = script.subspan(values_at);
    Bytes tags = axis.subspan(*tags_at);
    std::size_t tag_count = sfnt::u16(tags, 0).value_or(0);
    std::size_t coord_count = sfnt::u16(values, 2).value_or(0);
    BaselineMap out;
    for (std::size_t i = 0; i < std::min(tag_count, coord_count); ++i) {
        auto t = sfnt::u32(tags, 2 + i * 4);
        auto offset = sfnt::u16(values, 4 + i * 2);
        if (!t || !offset) break;
        if (*offset == 0 || *offset >= values.size()) continue;
        auto format = sfnt::u16(values, *offset);
        auto coordinate = sfnt::i16(values, std::size_t(*offset) + 2);
        if (!format || !coordinate || *format < 1 || *format > 3) continue;
        std::erase_if(out, [&](const auto& e) { return e.first == *t; });
        out.emplace_back(*t, double(*coordinate));
    }
    return out;
}

}  // namespace tarnolite_text::fontdb
