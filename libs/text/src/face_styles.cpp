#include <algorithm>
#include <cmath>

#include "tarnolite/text/face_style.hpp"

namespace tarnolite_text::fontdb {
namespace {

bool english(const std::optional<std::string>& language) {
    if (!language) return false;
    std::string l = ascii_lower(*language);
    return l == "en" || l == "eng" || l.starts_with("en-") || l.starts_with("en_");
}

bool has_non_ascii(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

struct Axis {
    sfnt::Tag tag;
    float default_value;
};

float fixed(std::uint32_t v) { return float(double(std::int32_t(v)) / 65536.0); }

}  // namespace

std::vector<FaceStyle> face_styles(const sfnt::Face& face) {
    std::vector<FaceStyle> out;
    auto family = name(face, {16, 1});
    if (!family) return out;
    FaceStyle base;
    base.family = *family;
    base.style = name(face, {17, 2}).value_or("Regular");

    auto families = localized(face, 16);
    if (families.empty()) families = localized(face, 1);
    for (const LocalizedName& n : families) {
        if (!ascii_iequal(n.text, base.family) && !english(n.language)) {
            base.local_family = n.text;
            break;
        }
    }
    if (!base.local_family) {
        for (const LocalizedName& n : families) {
            if (!ascii_iequal(n.text, base.family) && has_non_ascii(n.text)) {
                base.local_family = n.text;
                break;
            }
        }
    }
    base.keys = FaceKeys::of(base.family, base.style, face);
    out.push_back(base);

    // Named instances.
    auto fvar = face.table(sfnt::tag("fvar"));
    if (!fvar || fvar->size() < 16) return out;
    sfnt::Cursor h(*fvar, 4);
    std::uint16_t axes_at = h.u16();
    h.skip(2);
    std::uint16_t axis_count = h.u16(), axis_size = h.u16(), instance_count = h.u16(), instance_size = h.u16();
    if (axis_count < 1 || axis_count > MAX_AXES || axis_size < 20) return out;
    std::vector<Axis> axes;
    for (std::size_t i = 0; i < axis_count; ++i) {
        std::size_t at = axes_at + i * axis_size;
        auto t = sfnt::u32(*fvar, at), d = sfnt::u32(*fvar, at + 8);
        if (!t || !d || !sfnt::slice(*fvar, at, 20)) return out;
        axes.push_back({*t, fixed(*d)});
    }
    std::string prefix = name(face, {25}).value_or(base.family);
    std::vector<std::string> seen{norm(base.style)};
    std::size_t instances_at = axes_at + std::size_t(axis_count) * axis_size;
    bool has_ps_id = instance_size >= std::size_t(axis_count) * 4 + 6;
    if (instance_size < std::size_t(axis_count) * 4 + 4) return out;
    std::size_t visits = std::min<std::size_t>(instance_count, MAX_INSTANCES);
    for (std::size_t i = 0; i < visits; ++i) {
        std::size_t at = instances_at + i * instance_size;
        auto record = sfnt::slice(*fvar, at, instance_size);
        if (!record) continue;
        sfnt::Cursor c(*record);
        std::uint16_t subfamily_id = c.u16();
        c.skip(2);
        std::vector<float> coords;
        for (std::size_t a = 0; a < axis_count; ++a) coords.push_back(fixed(c.u32()));
        std::optional<std::uint16_t> ps_id;
        if (has_ps_id) ps_id = c.u16();
        if (!c.ok() || std::any_of(coords.begin(), coords.end(), [](float v) { return !std::isfinite(v); })) continue;
        auto instance_name = name(face, {subfamily_id});
        if (!instance_name) continue;
        std::string key = norm(*instance_name);
        if (key.empty() || std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        bool at_default = true;
        for (std::size_t a = 0; a < axis_count; ++a)
            if (!(std::fabs(coords[a] - axes[a].default_value) < 0.001f)) at_default = false;
        seen.push_back(key);
        if (at_default) {
            // The default style under another name: more keys for it, no style.
            out[0].keys.style_keys.push_back(key);
            out[0].keys.postscript_keys.push_back(norm(prefix + *instance_name));
            continue;
        }
        FaceStyle s;
        s.family = base.family;
        s.style = *instance_name;
        s.local_family = base.local_family;
        for (std::size_t a = 0; a < axis_count; ++a) s.variations.emplace_back(axes[a].tag, coords[a]);
        auto first = [&](std::string_view t) -> std::optional<float> {
            for (std::size_t a = 0; a < axis_count; ++a)
                if (axes[a].tag == sfnt::tag(t)) return coords[a];
            return std::nullopt;
        };
        if (auto w = first("wght")) s.weight = std::clamp(*w, 1.0f, 1000.0f);
        s.italic = style_italic(*instance_name);
        if (!s.italic) {
            auto ital = first("ital"), slnt = first("slnt");
            s.italic = (ital && *ital >= 0.5f) || (slnt && *slnt != 0.0f);
        }
        s.keys.family_keys = base.keys.family_keys;
        s.keys.style_keys.push_back(key);
        for (const LocalizedName& n : localized(face, subfamily_id)) s.keys.style_keys.push_back(norm(n.text));
        if (ps_id && *ps_id != 0xFFFF)
            for (const LocalizedName& n : localized(face, *ps_id)) s.keys.postscript_keys.push_back(norm(n.text));
        s.keys.postscript_keys.push_back(norm(prefix + *instance_name));
        tidy_keys(s.keys.style_keys);
        tidy_keys(s.keys.postscript_keys);
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace tarnolite_text::fontdb
