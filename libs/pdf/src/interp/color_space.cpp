#include "interp/color_space.hpp"

#include <cmath>

#include "filters.hpp"
#include "interp/cache.hpp"
#include "tarnolite/color/cms/icc.hpp"
#include "tarnolite/color/color.hpp"

namespace tarnolite_pdf::interp {

namespace {

using tarnolite_color::Rgb;

float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

std::uint8_t byte_of(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); }

ColorSpacePtr make(Family f, int n) {
    auto cs = std::make_shared<ColorSpace>();
    cs->family = f;
    cs->n = n;
    return cs;
}

Rgb cmyk_rgb(float c, float m, float y, float k) {
    c = clamp01(c);
    m = clamp01(m);
    y = clamp01(y);
    k = clamp01(k);
    return {(1 - c) * (1 - k), (1 - m) * (1 - k), (1 - y) * (1 - k)};
}

ColorSpacePtr by_name(std::string_view name) {
    if (name == "DeviceGray" || name == "G" || name == "CalGray") return ColorSpace::device_gray();
    if (name == "DeviceRGB" || name == "RGB" || name == "CalRGB") return ColorSpace::device_rgb();
    if (name == "DeviceCMYK" || name == "CMYK") return ColorSpace::device_cmyk();
    if (name == "Pattern") return make(Family::Pattern, 1);
    return nullptr;
}

}  // namespace

ColorSpacePtr ColorSpace::device_gray() {
    static const ColorSpacePtr cs = make(Family::DeviceGray, 1);
    return cs;
}

ColorSpacePtr ColorSpace::device_rgb() {
    static const ColorSpacePtr cs = make(Family::DeviceRGB, 3);
    return cs;
}

ColorSpacePtr ColorSpace::device_cmyk() {
    static const ColorSpacePtr cs = make(Family::DeviceCMYK, 4);
    return cs;
}

bool ColorSpace::is_cmyk_like() const {
    return family == Family::DeviceCMYK || (family == Family::ICCBased && n == 4);
}

std::vector<float> ColorSpace::initial() const {
    switch (family) {
        case Family::DeviceCMYK: return {0, 0, 0, 1};
        case Family::Lab: return {0, 0, 0};
        case Family::Separation:
        case Family::DeviceN: return std::vector<float>(static_cast<std::size_t>(n), 1.0f);
        case Family::ICCBased:
            if (n == 4) return {0, 0, 0, 1};
            return std::vector<float>(static_cast<std::size_t>(n), 0.0f);
        default: return std::vector<float>(static_cast<std::size_t>(n), 0.0f);
    }
}

std::vector<float> ColorSpace::default_decode(int bits) const {
    std::vector<float> d;
    if (family == Family::Indexed) return {0.0f, static_cast<float>((1 << bits) - 1)};
    if (family == Family::Lab) return {0.0f, 100.0f, lab_range[0], lab_range[1], lab_range[2], lab_range[3]};
    for (int i = 0; i < n; ++i) {
        d.push_back(0.0f);
        d.push_back(1.0f);
    }
    return d;
}

Rgb ColorSpace::to_rgb(std::span<const float> c) const {
    auto at = [&](std::size_t i) { return i < c.size() ? c[i] : 0.0f; };
    switch (family) {
        case Family::DeviceGray:
        case Family::CalGray: {
            const float g = clamp01(at(0));
            return {g, g, g};
        }
        case Family::DeviceRGB:
        case Family::CalRGB: return {clamp01(at(0)), clamp01(at(1)), clamp01(at(2))};
        case Family::DeviceCMYK: return cmyk_rgb(at(0), at(1), at(2), at(3));
        case Family::Lab: {
            const auto rgb = tarnolite_color::Color::lab(std::clamp(at(0), 0.0f, 100.0f), at(1), at(2)).to_rgb();
            return {clamp01(rgb.r), clamp01(rgb.g), clamp01(rgb.b)};
        }
        case Family::ICCBased: {
            if (profile) {
                std::vector<float> comps(static_cast<std::size_t>(n));
                for (int i = 0; i < n; ++i) comps[static_cast<std::size_t>(i)] = clamp01(at(static_cast<std::size_t>(i)));
                if (const auto rgb = profile->to_srgb(comps, tarnolite_color::cms::Intent::RelativeColorimetric)) {
                    return {clamp01(rgb->r), clamp01(rgb->g), clamp01(rgb->b)};
                }
            }
            if (alternate) return alternate->to_rgb(c);
            if (n == 1) return {clamp01(at(0)), clamp01(at(0)), clamp01(at(0))};
            if (n == 4) return cmyk_rgb(at(0), at(1), at(2), at(3));
            return {clamp01(at(0)), clamp01(at(1)), clamp01(at(2))};
        }
        case Family::Indexed: {
            if (!alternate) return {};
            const int bn = alternate->n;
            const float raw = at(0);
            const int index = std::clamp(static_cast<int>(std::lround(std::isnan(raw) ? 0.0f : raw)), 0, hival);
            std::vector<float> base(static_cast<std::size_t>(bn), 0.0f);
            const std::vector<float> decode = alternate->default_decode(8);
            for (int i = 0; i < bn; ++i) {
                const std::size_t pos = static_cast<std::size_t>(index * bn + i);
                const float v = pos < lookup.size() ? lookup[pos] / 255.0f : 0.0f;
                const std::size_t di = static_cast<std::size_t>(2 * i);
                base[static_cast<std::size_t>(i)] = di + 1 < decode.size() ? decode[di] + v * (decode[di + 1] - decode[di]) : v;
            }
            return alternate->to_rgb(base);
        }
        case Family::Separation:
        case Family::DeviceN: {
            if (!tint || !alternate) return {0, 0, 0};
            std::vector<float> out;
            std::vector<float> in(c.begin(), c.end());
            in.resize(static_cast<std::size_t>(n), 0.0f);
            if (!tint->eval(in, out)) return {0, 0, 0};
            return alternate->to_rgb(out);
        }
        case Family::Pattern: return {0, 0, 0};
    }
    return {};
}

void ColorSpace::to_rgb8(const float* comps, std::size_t count, std::uint8_t* rgb) const {
    const auto un = static_cast<std::size_t>(n);
    switch (family) {
        case Family::DeviceGray:
        case Family::CalGray:
            for (std::size_t i = 0; i < count; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = byte_of(comps[i]);
            return;
        case Family::DeviceRGB:
        case Family::CalRGB:
            for (std::size_t i = 0; i < 3 * count; ++i) rgb[i] = byte_of(comps[i]);
            return;
        case Family::DeviceCMYK:
            for (std::size_t i = 0; i < count; ++i) {
                const Rgb c = cmyk_rgb(comps[4 * i], comps[4 * i + 1], comps[4 * i + 2], comps[4 * i + 3]);
                rgb[3 * i] = byte_of(c.r);
                rgb[3 * i + 1] = byte_of(c.g);
                rgb[3 * i + 2] = byte_of(c.b);
            }
            return;
        case Family::ICCBased:
            if (profile) {
                if (const auto t = profile->to_srgb_transform(tarnolite_color::cms::Intent::RelativeColorimetric)) {
                    std::vector<float> in(comps, comps + count * un);
                    for (float& v : in) v = clamp01(v);
                    std::vector<float> out(count * 3);
                    if (tarnolite_color::cms::icc::run(*t, in.data(), out.data(), count)) {
                        for (std::size_t i = 0; i < 3 * count; ++i) rgb[i] = byte_of(out[i]);
                        return;
                    }
                }
            }
            break;
        default: break;
    }
    // Per colour, through the general conversion; runs of equal colours
    // (flat areas, indexed images) convert once.
    std::vector<float> last;
    Rgb value{};
    for (std::size_t i = 0; i < count; ++i) {
        std::span<const float> c(comps + i * un, un);
        if (last.size() != un || !std::equal(last.begin(), last.end(), c.begin())) {
            last.assign(c.begin(), c.end());
            value = to_rgb(c);
        }
        rgb[3 * i] = byte_of(value.r);
        rgb[3 * i + 1] = byte_of(value.g);
        rgb[3 * i + 2] = byte_of(value.b);
    }
}

ColorSpacePtr parse_color_space(Obj o, Obj resources, Cache& cache, int depth) {
    if (depth > MAX_COLOR_SPACE_DEPTH) return nullptr;
    try {
        if (o.isName()) {
            const std::string name = *pdfobj::name(o);
            if (auto cs = by_name(name)) {
                // A resource of a device space's name is not looked up.
                if (name != "Pattern" || !resources.isDictionary()) return cs;
                return cs;
            }
            Obj entry = pdfobj::key(pdfobj::key(resources, "ColorSpace"), name);
            if (entry.isNull()) return nullptr;
            return parse_color_space(entry, resources, cache, depth + 1);
        }
        if (!o.isArray() || o.getArrayNItems() < 1) return nullptr;
        const auto family = pdfobj::name(o.getArrayItem(0));
        if (!family) return nullptr;
        const bool cacheable = o.isIndirect();
        if (cacheable) {
            if (auto hit = cache.color_space(o.getObjGen())) return hit;
        }
        ColorSpacePtr result;
        const int items = o.getArrayNItems();
        if (items == 1) {
            result = by_name(*family);
        } else if (*family == "CalGray") {
            result = ColorSpace::device_gray();
        } else if (*family == "CalRGB") {
            result = ColorSpace::device_rgb();
        } else if (*family == "CalCMYK") {
            result = ColorSpace::device_cmyk();
        } else if (*family == "Lab") {
            auto cs = std::make_shared<ColorSpace>();
            cs->family = Family::Lab;
            cs->n = 3;
            Obj dict = o.getArrayItem(1);
            if (const auto r = pdfobj::numbers(pdfobj::key(dict, "Range")); r && r->size() == 4) {
                for (std::size_t i = 0; i < 4; ++i) cs->lab_range[i] = static_cast<float>((*r)[i]);
            }
            result = cs;
        } else if (*family == "ICCBased") {
            Obj stream = o.getArrayItem(1);
            auto cs = std::make_shared<ColorSpace>();
            cs->family = Family::ICCBased;
            const auto nn = pdfobj::integer(pdfobj::key(stream, "N"));
            cs->n = nn && (*nn == 1 || *nn == 3 || *nn == 4) ? static_cast<int>(*nn) : 3;
            Obj alt = pdfobj::key(stream, "Alternate");
            if (!alt.isNull()) cs->alternate = parse_color_space(alt, resources, cache, depth + 1);
            if (cs->alternate && cs->alternate->n != cs->n) cs->alternate = nullptr;
            if (!cs->alternate) {
                cs->alternate = cs->n == 1 ? ColorSpace::device_gray() : cs->n == 4 ? ColorSpace::device_cmyk() : ColorSpace::device_rgb();
            }
            cs->profile = cache.icc_profile(stream, cs->n);
            result = cs;
        } else if (*family == "Indexed" || *family == "I") {
            if (items < 4) return nullptr;
            auto cs = std::make_shared<ColorSpace>();
            cs->family = Family::Indexed;
            cs->n = 1;
            cs->alternate = parse_color_space(o.getArrayItem(1), resources, cache, depth + 1);
            if (!cs->alternate || cs->alternate->family == Family::Pattern || cs->alternate->family == Family::Indexed) {
                return nullptr;
            }
            const auto hival = pdfobj::integer(o.getArrayItem(2));
            if (!hival) return nullptr;
            cs->hival = static_cast<int>(std::clamp<std::int64_t>(*hival, 0, 255));
            Obj table = o.getArrayItem(3);
            std::string bytes;
            if (table.isString()) {
                bytes = table.getStringValue();
            } else if (table.isStream()) {
                if (auto d = filters::decode_data(table, 4096)) bytes.assign(d->begin(), d->end());
            }
            cs->lookup.assign(bytes.begin(), bytes.end());
            cs->lookup.resize(static_cast<std::size_t>((cs->hival + 1) * cs->alternate->n), 0);
            result = cs;
        } else if (*family == "Separation" || *family == "DeviceN") {
            if (items < 4) return nullptr;
            auto cs = std::make_shared<ColorSpace>();
            cs->family = *family == "Separation" ? Family::Separation : Family::DeviceN;
            Obj names = o.getArrayItem(1);
            if (cs->family == Family::Separation) {
                if (const auto n = pdfobj::name(names)) cs->names.push_back(pdfobj::valid_utf8(*n) == *n ? *n : "{non-ascii key}");
                cs->n = 1;
            } else {
                if (!names.isArray()) return nullptr;
                const int k = names.getArrayNItems();
                if (k < 1 || k > 32) return nullptr;
                for (int i = 0; i < k; ++i) {
                    const auto n = pdfobj::name(names.getArrayItem(i));
                    cs->names.push_back(n ? (pdfobj::valid_utf8(*n) == *n ? *n : "{non-ascii key}") : "");
                }
                cs->n = k;
            }
            cs->alternate = parse_color_space(o.getArrayItem(2), resources, cache, depth + 1);
            if (!cs->alternate || cs->alternate->family == Family::Pattern || cs->alternate->family == Family::Indexed) {
                return nullptr;
            }
            Obj tint = o.getArrayItem(3);
            cs->tint = cache.function(tint);
            cs->tint_key = function_key(tint);
            result = cs;
        } else if (*family == "Pattern") {
            auto cs = std::make_shared<ColorSpace>();
            cs->family = Family::Pattern;
            cs->n = 1;
            cs->alternate = parse_color_space(o.getArrayItem(1), resources, cache, depth + 1);
            result = cs;
        } else {
            result = by_name(*family);
        }
        if (result && cacheable) cache.store_color_space(o.getObjGen(), result);
        return result;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace tarnolite_pdf::interp
