#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include <fmt/format.h>
#include <unicode/unistr.h>
#include <unicode/locid.h>

#include "palette/utf.hpp"
#include "tarnolite/color/gradient.hpp"
#include "tarnolite/color/palette/palette_io.hpp"
#include "tarnolite/json/writer.hpp"
#include "unicode_space.hpp"

namespace tarnolite_color::palette_io {
namespace {

using swatch::Swatch;

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_f32(std::vector<std::uint8_t>& out, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    put32(out, bits);
}

std::uint8_t byte_of(float v) {
    const float c = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::round(c * 255.0f));
}

std::array<std::uint8_t, 3> display_bytes(const Color& color) {
    const Rgb v = color.to_rgb();
    return {byte_of(v.r), byte_of(v.g), byte_of(v.b)};
}

bool written_natively(const Swatch& s) {
    return s.paint.kind() == PaintKind::Solid || s.paint.kind() == PaintKind::Gradient;
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> write_native(const SwatchLibrary& library) {
    std::string out;
    tarnolite_json::Writer w(out, tarnolite_json::Writer::Layout::Pretty);
    const auto swatch_list = [&](const std::vector<Swatch>& list) {
        w.begin_array();
        for (const Swatch& s : list) {
            if (written_natively(s)) s.serialize(w);
        }
        w.end_array();
    };
    w.begin_object();
    w.key("format");
    w.string("qzswatches");
    w.key("version");
    w.u64(1);
    w.key("name");
    w.string(library.name);
    w.key("swatches");
    swatch_list(library.swatches);
    w.key("groups");
    w.begin_array();
    for (const auto& g : library.groups) {
        w.begin_object();
        w.key("name");
        w.string(g.name);
        w.key("swatches");
        swatch_list(g.swatches);
        w.end_object();
    }
    w.end_array();
    w.end_object();
    return bytes_of(out);
}

std::vector<std::uint8_t> write_gpl(const SwatchLibrary& library) {
    std::string out = fmt::format("{}\nName: {}\nColumns: 0\n#\n", "GIMP Palette", one_line(library.name));
    const auto lines = [&](const std::vector<Swatch>& list) {
        for (const Swatch& s : list) {
            const auto* solid = s.paint.if_solid();
            if (!solid) continue;
            const auto b = display_bytes(solid->color);
            out += fmt::format("{:3} {:3} {:3}\t{}\n", b[0], b[1], b[2], one_line(s.name));
        }
    };
    lines(library.swatches);
    for (const auto& g : library.groups) {
        out += fmt::format("{} {}\n", "# Group:", one_line(g.name));
        lines(g.swatches);
    }
    return bytes_of(out);
}

std::expected<std::vector<std::uint8_t>, std::string> write_ase(const SwatchLibrary& library) {
    const auto solids = [](const std::vector<Swatch>& list) {
        return static_cast<std::size_t>(
            std::count_if(list.begin(), list.end(), [](const Swatch& s) { return s.paint.if_solid() != nullptr; }));
    };
    std::size_t entries = solids(library.swatches);
    for (const auto& g : library.groups) entries += 1 + solids(g.swatches);
    if (entries > MAX_ASE_ENTRIES) {
        return std::unexpected(fmt::format(
            "Tarnolite reads at most {} colors and groups from a swatch exchange file, and this library has {}",
            MAX_ASE_ENTRIES, entries));
    }
    std::vector<std::uint8_t> body;
    std::size_t blocks = put_ase_colors(body, library.swatches);
    for (const auto& g : library.groups) {
        std::vector<std::uint8_t> name;
        put_ase_name(g.name, name);
        put_ase_block(body, 0xC001, name);
        blocks += put_ase_colors(body, g.swatches);
        put_ase_block(body, 0xC002, {});
        blocks += 2;
    }
    std::vector<std::uint8_t> out = {'A', 'S', 'E', 'F', 0, 1, 0, 0};
    put32(out, static_cast<std::uint32_t>(blocks));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::string comment_text(std::string_view name) {
    std::string text = one_line(name);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/') {
            out += "* /";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string stop_list(const gradient::Gradient& g) {
    std::string out;
    for (std::size_t i = 0; i < g.stops.size(); ++i) {
        const auto& stop = g.stops[i];
        const auto b = display_bytes(stop.color);
        const std::uint8_t alpha = byte_of(stop.opacity);
        if (i > 0) out += ", ";
        if (alpha == 255) {
            out += fmt::format("#{:02x}{:02x}{:02x}", b[0], b[1], b[2]);
        } else {
            out += fmt::format("#{:02x}{:02x}{:02x}{:02x}", b[0], b[1], b[2], alpha);
        }
        const double percent = std::round(static_cast<double>(stop.offset) * 100.0);
        out += fmt::format(" {}%", percent == 0.0 ? 0.0 : percent);
    }
    return out;
}

std::vector<std::uint8_t> write_css(const SwatchLibrary& library) {
    std::string out = fmt::format("/* {} */\n:root {{\n", comment_text(library.name));
    std::set<std::string, std::less<>> used;
    const auto lines = [&](const std::vector<Swatch>& list) {
        for (const Swatch& s : list) {
            std::string value;
            if (const auto* solid = s.paint.if_solid()) {
                const auto b = display_bytes(solid->color);
                value = fmt::format("#{:02x}{:02x}{:02x}", b[0], b[1], b[2]);
            } else if (const auto* g = s.paint.if_gradient()) {
                if (g->gradient.kind == gradient::GradientKind::Radial) {
                    value = fmt::format("radial-gradient(circle, {})", stop_list(g->gradient));
                } else if (g->gradient.kind == gradient::GradientKind::Linear) {
                    double angle = std::fmod(90.0 - g->angle, 360.0);
                    if (angle < 0.0) angle += 360.0;
                    angle = std::round(angle);
                    value = fmt::format("linear-gradient({}deg, {})", angle == 0.0 ? 0.0 : angle, stop_list(g->gradient));
                } else {
                    continue;
                }
            } else {
                continue;
            }
            const std::string base = css_property(s.name);
            std::string property = base;
            for (std::size_t n = 2; used.contains(property); ++n) property = fmt::format("{}-{}", base, n);
            used.insert(property);
            out += fmt::format("  {}: {};{}\n", property, value, s.spot ? " /* spot */" : "");
        }
    };
    lines(library.swatches);
    for (const auto& g : library.groups) {
        out += fmt::format("  /* {} */\n", comment_text(g.name));
        lines(g.swatches);
    }
    out += "}\n";
    return bytes_of(out);
}

}  // namespace

std::optional<PaletteFormat> parse_palette_format(std::string_view extension) {
    while (extension.starts_with('.')) extension.remove_prefix(1);
    if (extension.empty()) return std::nullopt;
    std::string lower(extension);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower == "qzswatches") return PaletteFormat::Native;
    if (lower == "gpl") return PaletteFormat::Gpl;
    if (lower == "ase") return PaletteFormat::Ase;
    if (lower == "css") return PaletteFormat::Css;
    return std::nullopt;
}

std::string one_line(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return std::string(tarnolite_color::detail::trim_white_space(out));
}

std::string css_property(std::string_view name) {
    std::string out = "--";
    std::vector<std::string> words;
    {
        std::string current;
        for (const char32_t cp : detail::code_points(name)) {
            if (tarnolite_color::detail::is_white_space(cp)) {
                if (!current.empty()) words.push_back(std::move(current));
                current.clear();
            } else {
                detail::append_utf8(current, cp);
            }
        }
        if (!current.empty()) words.push_back(std::move(current));
    }
    for (std::size_t w = 0; w < words.size(); ++w) {
        if (w > 0) out += '-';
        std::string lower;
        icu::UnicodeString::fromUTF8(words[w]).toLower(icu::Locale::getRoot()).toUTF8String(lower);
        for (const char32_t cp : detail::code_points(lower)) {
            if (cp >= 0x80 || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') ||
                cp == '-' || cp == '_') {
                detail::append_utf8(out, cp);
            } else if (cp >= 33 && cp <= 126) {
                out += '\\';
                out += static_cast<char>(cp);
            } else {
                out += fmt::format("\\{:x} ", static_cast<unsigned>(cp));
            }
        }
    }
    if (out.size() == 2) return "--swatch";
    return out;
}

void put_ase_name(std::string_view name, std::vector<std::uint8_t>& out) {
    std::vector<std::uint16_t> units;
    for (const char32_t cp : detail::code_points(name)) {
        if (cp == 0) continue;
        const std::size_t need = cp >= 0x10000 ? 2 : 1;
        if (units.size() + need > MAX_NAME_UNITS) break;
        if (cp >= 0x10000) {
            units.push_back(static_cast<std::uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(cp));
        }
    }
    units.push_back(0);
    put16(out, static_cast<std::uint16_t>(units.size()));
    for (const std::uint16_t u : units) put16(out, u);
}

void put_ase_block(std::vector<std::uint8_t>& out, std::uint16_t type, std::span<const std::uint8_t> data) {
    put16(out, type);
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

std::size_t put_ase_colors(std::vector<std::uint8_t>& out, const std::vector<Swatch>& swatches) {
    std::size_t written = 0;
    for (const Swatch& s : swatches) {
        const auto* solid = s.paint.if_solid();
        if (!solid) continue;
        std::vector<std::uint8_t> data;
        put_ase_name(s.name, data);
        const auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
        const auto unit = [&](float v) { return std::clamp(finite(v), 0.0f, 1.0f); };
        const Color& c = solid->color;
        switch (c.model()) {
            case Model::Rgb: {
                const Rgb& v = *c.if_rgb();
                data.insert(data.end(), {'R', 'G', 'B', ' '});
                for (const float x : {v.r, v.g, v.b}) put_f32(data, unit(x));
                break;
            }
            case Model::Cmyk: {
                const Cmyk& v = *c.if_cmyk();
                data.insert(data.end(), {'C', 'M', 'Y', 'K'});
                for (const float x : {v.c, v.m, v.y, v.k}) put_f32(data, unit(x));
                break;
            }
            case Model::Gray:
                data.insert(data.end(), {'G', 'r', 'a', 'y'});
                put_f32(data, 1.0f - unit(c.if_gray()->k));
                break;
            case Model::Lab: {
                const Lab& v = *c.if_lab();
                data.insert(data.end(), {'L', 'A', 'B', ' '});
                put_f32(data, std::clamp(finite(v.l) / 100.0f, 0.0f, 1.0f));
                put_f32(data, std::clamp(finite(v.a), -128.0f, 127.0f));
                put_f32(data, std::clamp(finite(v.b), -128.0f, 127.0f));
                break;
            }
        }
        put16(data, s.spot ? 1 : s.global ? 0 : 2);
        put_ase_block(out, 0x0001, data);
        ++written;
    }
    return written;
}

std::expected<std::vector<std::uint8_t>, std::string> write(const SwatchLibrary& library, PaletteFormat format) {
    switch (format) {
        case PaletteFormat::Native: return write_native(library);
        case PaletteFormat::Gpl: return write_gpl(library);
        case PaletteFormat::Ase: return write_ase(library);
        case PaletteFormat::Css: return write_css(library);
    }
    return std::unexpected(std::string("unknown palette form"));
}

}  // namespace tarnolite_color::palette_io
