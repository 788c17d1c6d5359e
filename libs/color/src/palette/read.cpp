#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include <cstring>

#include "json_values.hpp"
#include "tarnolite/base/byte_cursor.hpp"
#include "palette/utf.hpp"
#include "tarnolite/color/palette/palette_io.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "unicode_space.hpp"

namespace tarnolite_color::palette_io {
namespace {

using swatch::Swatch;
using swatch::SwatchGroup;

constexpr std::string_view NOT_A_LIBRARY = "not a swatch library (.qzswatches or .gpl)";
constexpr std::string_view ASE_CUT = "the swatch exchange file is cut short";

// A colour book string: a localisation key "$$$/path=text" gives its text;
// "^R" and "^C" stand for the registered and copyright signs.
std::string book_text(std::string_view s) {
    if (s.starts_with("$$$/")) {
        const auto eq = s.find('=');
        s = eq == std::string_view::npos ? std::string_view() : s.substr(eq + 1);
    }
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '^' && i + 1 < s.size() && (s[i + 1] == 'R' || s[i + 1] == 'C')) {
            out += s[i + 1] == 'R' ? "\u00AE" : "\u00A9";
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

using tarnolite_base::ByteCursor;
using tarnolite_base::ReaderError;
using tarnolite_base::ReadErrorKind;
using tarnolite_base::ReadResult;

constexpr std::string_view ACB_CUT = "the color book is cut short";

// The swatch exchange and colour book reads over one bounds-checked cursor:
// floats that are not finite read as 0; names and strings stop at their first
// zero unit or the 1024th, but every counted unit is skipped.
class AseData {
public:
    explicit AseData(ByteCursor cursor) : m_cursor(cursor) {}
    std::size_t left() const { return m_cursor.remaining(); }
    ByteCursor& cursor() { return m_cursor; }

    ReadResult<std::uint16_t> u16() { return m_cursor.be16(); }
    ReadResult<float> f32() {
        const std::uint32_t bits = TARNOLITE_TRY(m_cursor.be32());
        float v;
        std::memcpy(&v, &bits, 4);
        return std::isfinite(v) ? v : 0.0f;
    }
    ReadResult<std::span<const std::uint8_t>> take(std::size_t n) { return m_cursor.bytes(n); }
    ReadResult<std::string> units(std::size_t count) {
        const auto raw = TARNOLITE_TRY(m_cursor.bytes(std::uint64_t{count} * 2));
        std::vector<std::uint16_t> text;
        for (std::size_t i = 0; i < count && i < MAX_NAME_UNITS; ++i) {
            const auto u = static_cast<std::uint16_t>(raw[2 * i] << 8 | raw[2 * i + 1]);
            if (u == 0) break;
            text.push_back(u);
        }
        return detail::from_utf16(text);
    }
    ReadResult<std::string> name() {
        if (left() == 0) return std::string();
        auto count = u16();
        if (!count) return std::unexpected(count.error());
        auto text = units(*count);
        if (!text) return text;
        return std::string(tarnolite_color::detail::trim_white_space(*text));
    }
    ReadResult<std::string> acb_string() {
        auto count = m_cursor.be32();
        if (!count) return std::unexpected(count.error());
        auto text = units(*count);
        if (!text) return text;
        return book_text(*text);
    }

private:
    ByteCursor m_cursor;
};

Swatch solid_swatch(std::string name, Color color, bool global, bool spot) {
    Swatch s;
    s.name = std::move(name);
    s.paint = Paint::solid(color);
    s.global = global;
    s.spot = spot;
    return s;
}

std::string_view skip_leading(std::string_view text) {
    while (text.starts_with("\uFEFF")) text.remove_prefix(3);
    const std::string_view trimmed = tarnolite_color::detail::trim_white_space(text);
    // Only the leading side: keep everything after the first non-space.
    return text.substr(static_cast<std::size_t>(trimmed.data() - text.data()));
}

ReadResult<SwatchLibrary> read_ase(std::span<const std::uint8_t> bytes, std::string_view fallback) {
    ByteCursor file(bytes, ASE_CUT);
    TARNOLITE_TRY(file.skip(4));
    const std::uint16_t major = TARNOLITE_TRY(file.be16());
    const std::uint16_t minor = TARNOLITE_TRY(file.be16());
    if (major != 1) {
        return std::unexpected(
            ReaderError(ReadErrorKind::Unsupported,
                        fmt::format("swatch exchange version {}.{} isn't supported (only 1.x)", major, minor), 4));
    }
    const std::uint32_t blocks = TARNOLITE_TRY(file.be32());
    SwatchLibrary library;
    library.name = std::string(fallback);
    UniqueNames names;
    bool in_group = false;
    std::size_t entries = 0;
    for (std::uint32_t i = 0; i < blocks; ++i) {
        const std::uint16_t type = TARNOLITE_TRY(file.be16());
        const std::uint32_t length = TARNOLITE_TRY(file.be32());
        AseData data(TARNOLITE_TRY(file.sub(length)));
        if (type == 0x0001 || type == 0xC001) {
            if (++entries > MAX_ASE_ENTRIES) {
                return std::unexpected(data.cursor().fail(
                    ReadErrorKind::TooLarge,
                    fmt::format("the swatch exchange file holds more than {} colors and groups", MAX_ASE_ENTRIES)));
            }
        }
        if (type == 0x0001) {
            const std::string name = TARNOLITE_TRY(data.name());
            const auto model = TARNOLITE_TRY(data.take(4));
            const std::string_view m(reinterpret_cast<const char*>(model.data()), 4);
            std::optional<Color> color;
            if (m == "RGB ") {
                float v[3];
                for (float& x : v) x = std::clamp(TARNOLITE_TRY(data.f32()), 0.0f, 1.0f);
                color = Color(Rgb{v[0], v[1], v[2]});
            } else if (m == "CMYK") {
                float v[4];
                for (float& x : v) x = std::clamp(TARNOLITE_TRY(data.f32()), 0.0f, 1.0f);
                color = Color(Cmyk{v[0], v[1], v[2], v[3]});
            } else if (m == "Gray") {
                const float g = std::clamp(TARNOLITE_TRY(data.f32()), 0.0f, 1.0f);
                color = Color(Gray{1.0f - g});
            } else if (m == "LAB ") {
                float l = TARNOLITE_TRY(data.f32());
                const float a = std::clamp(TARNOLITE_TRY(data.f32()), -128.0f, 127.0f);
                const float b = std::clamp(TARNOLITE_TRY(data.f32()), -128.0f, 127.0f);
                l = l > 1.0f ? std::min(l, 100.0f) : std::max(l, 0.0f) * 100.0f;
                color = Color(Lab{l, a, b});
            }
            if (!color) continue;
            bool global = false, spot = false;
            if (data.left() >= 2) {
                const std::uint16_t kind = *data.u16();
                global = kind == 0 || kind == 1;
                spot = kind == 1;
            }
            Swatch s = solid_swatch(names.unique(name.empty() ? value_name(*color) : name), *color, global, spot);
            if (in_group && !library.groups.empty()) {
                library.groups.back().swatches.push_back(std::move(s));
            } else {
                library.swatches.push_back(std::move(s));
            }
        } else if (type == 0xC001) {
            const std::string name = TARNOLITE_TRY(data.name());
            library.groups.push_back(SwatchGroup{names.unique(group_name(name)), {}});
            in_group = true;
        } else if (type == 0xC002) {
            in_group = false;
        }
    }
    return library;
}

ReadResult<SwatchLibrary> read_acb(std::span<const std::uint8_t> bytes, std::string_view fallback) {
    ByteCursor file(bytes, ACB_CUT);
    TARNOLITE_TRY(file.skip(4));
    const std::uint16_t version = TARNOLITE_TRY(file.be16());
    if (version != 1) {
        return std::unexpected(ReaderError(ReadErrorKind::Unsupported,
                                           fmt::format("color book version {} isn't supported (only 1)", version), 4));
    }
    TARNOLITE_TRY(file.skip(2));
    AseData data(file);
    const std::string title = TARNOLITE_TRY(data.acb_string());
    const std::string prefix = TARNOLITE_TRY(data.acb_string());
    const std::string postfix = TARNOLITE_TRY(data.acb_string());
    TARNOLITE_TRY(data.acb_string());
    const std::uint16_t count = TARNOLITE_TRY(data.u16());
    TARNOLITE_TRY(data.u16());
    TARNOLITE_TRY(data.u16());
    const std::uint16_t space = TARNOLITE_TRY(data.u16());
    std::vector<std::pair<std::string, Color>> records;
    for (std::uint16_t i = 0; i < count; ++i) {
        std::string name = TARNOLITE_TRY(data.acb_string());
        TARNOLITE_TRY(data.take(6));
        Color color;
        if (space == 0) {
            const auto b = TARNOLITE_TRY(data.take(3));
            color = Color(Rgb{b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f});
        } else if (space == 2) {
            const auto b = TARNOLITE_TRY(data.take(4));
            color = Color(Cmyk{(255 - b[0]) / 255.0f, (255 - b[1]) / 255.0f, (255 - b[2]) / 255.0f,
                               (255 - b[3]) / 255.0f});
        } else if (space == 7) {
            const auto b = TARNOLITE_TRY(data.take(3));
            color = Color(Lab{b[0] * 100.0f / 255.0f, static_cast<float>(b[1]) - 128.0f,
                              static_cast<float>(b[2]) - 128.0f});
        } else {
            return std::unexpected(data.cursor().fail(
                ReadErrorKind::Unsupported,
                fmt::format("color books in color space {} aren't supported (only RGB, CMYK and Lab)", space)));
        }
        records.emplace_back(std::move(name), color);
    }
    bool spot = true;
    if (data.left() >= 8) {
        const std::string_view tail(reinterpret_cast<const char*>(bytes.data() + bytes.size() - 8), 8);
        spot = tail != "spflproc";
    }
    SwatchLibrary library;
    library.name = title.empty() ? std::string(fallback) : title;
    UniqueNames names;
    for (auto& [name, color] : records) {
        if (tarnolite_color::detail::trim_white_space(name).empty()) continue;
        const std::string full(tarnolite_color::detail::trim_white_space(prefix + name + postfix));
        library.swatches.push_back(solid_swatch(names.unique(full), color, spot, spot));
    }
    return library;
}

bool is_decimal_byte(std::string_view token, int& value) {
    if (token.starts_with('+')) token.remove_prefix(1);
    if (token.empty()) return false;
    long v = 0;
    for (const char c : token) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > 255) return false;
    }
    value = static_cast<int>(v);
    return true;
}

std::vector<std::string> split_white(std::string_view line) {
    std::vector<std::string> tokens;
    std::string current;
    for (const char32_t cp : detail::code_points(line)) {
        if (tarnolite_color::detail::is_white_space(cp)) {
            if (!current.empty()) tokens.push_back(std::move(current));
            current.clear();
        } else {
            detail::append_utf8(current, cp);
        }
    }
    if (!current.empty()) tokens.push_back(std::move(current));
    return tokens;
}

SwatchLibrary read_gpl(std::string_view text, std::string_view fallback) {
    SwatchLibrary library;
    library.name = std::string(fallback);
    UniqueNames names;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = tarnolite_color::detail::trim_white_space(line);
        if (line.size() >= 8 && line.starts_with("# Group:")) {
            library.groups.push_back(SwatchGroup{names.unique(group_name(line.substr(8))), {}});
            continue;
        }
        if (line.starts_with("Name:")) {
            library.name = std::string(tarnolite_color::detail::trim_white_space(line.substr(5)));
            continue;
        }
        const std::vector<std::string> tokens = split_white(line);
        int rgb[3];
        if (tokens.size() < 3 || !is_decimal_byte(tokens[0], rgb[0]) || !is_decimal_byte(tokens[1], rgb[1]) ||
            !is_decimal_byte(tokens[2], rgb[2])) {
            continue;
        }
        std::string name;
        for (std::size_t i = 3; i < tokens.size(); ++i) {
            if (i > 3) name += ' ';
            name += tokens[i];
        }
        if (name.empty()) name = fmt::format("R={} G={} B={}", rgb[0], rgb[1], rgb[2]);
        Swatch s = solid_swatch(names.unique(name), Color(Rgb{rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f}),
                                false, false);
        if (!library.groups.empty()) {
            library.groups.back().swatches.push_back(std::move(s));
        } else {
            library.swatches.push_back(std::move(s));
        }
        if (end == text.size()) break;
    }
    return library;
}

// The library file of our own: its format word, version and name required.
struct NativeFile {
    std::string format;
    std::uint32_t version = 0;
    std::string name;
    std::vector<Swatch> swatches;
    std::vector<SwatchGroup> groups;
};
constexpr json_detail::FieldDef NATIVE_FIELDS[] = {
    json_detail::field<&NativeFile::format>("format"),
    json_detail::field<&NativeFile::version>("version"),
    json_detail::field<&NativeFile::name>("name"),
    json_detail::field<&NativeFile::swatches>("swatches").optional(),
    json_detail::field<&NativeFile::groups>("groups").optional(),
};
constexpr json_detail::RecordFields NATIVE{"NativeFile", NATIVE_FIELDS};

ReadResult<SwatchLibrary> read_native(std::string_view text, std::string_view fallback) {
    auto tree = tarnolite_json::Tree::parse(text);
    if (!tree) return std::unexpected(ReaderError(ReadErrorKind::Malformed, "not a swatch library: " + tree.error().message()));
    auto read = tarnolite_json::read_record<NativeFile>(tree->root(), NATIVE);
    if (!read) return std::unexpected(ReaderError(ReadErrorKind::Malformed, "not a swatch library: " + read.error().message()));
    if (read->format != "qzswatches") {
        return std::unexpected(
            ReaderError(ReadErrorKind::NotThisFormat, fmt::format("not a swatch library (format `{}`)", read->format)));
    }
    SwatchLibrary library;
    library.name = std::move(read->name);
    library.swatches = std::move(read->swatches);
    library.groups = std::move(read->groups);
    if (tarnolite_color::detail::trim_white_space(library.name).empty()) library.name = std::string(fallback);
    return library;
}

}  // namespace

std::string UniqueNames::unique(const std::string& name) {
    if (!m_used.contains(name)) {
        m_used.insert(name);
        return name;
    }
    std::size_t& counter = m_counters.try_emplace(name, 1).first->second;
    std::string candidate;
    do {
        ++counter;
        candidate = fmt::format("{} {}", name, counter);
    } while (m_used.contains(candidate));
    m_used.insert(candidate);
    return candidate;
}

std::string value_name(const Color& color) {
    const auto r = [](float v) {
        const double x = std::round(static_cast<double>(v));
        return x == 0.0 ? 0.0 : x;  // no negative zero
    };
    switch (color.model()) {
        case Model::Rgb: {
            const Rgb& v = *color.if_rgb();
            return fmt::format("R={} G={} B={}", r(v.r * 255.0f), r(v.g * 255.0f), r(v.b * 255.0f));
        }
        case Model::Cmyk: {
            const Cmyk& v = *color.if_cmyk();
            return fmt::format("C={} M={} Y={} K={}", r(v.c * 100.0f), r(v.m * 100.0f), r(v.y * 100.0f),
                               r(v.k * 100.0f));
        }
        case Model::Gray: return fmt::format("Gray K={}", r(color.if_gray()->k * 100.0f));
        case Model::Lab: {
            const Lab& v = *color.if_lab();
            return fmt::format("L={} a={} b={}", r(v.l), r(v.a), r(v.b));
        }
    }
    return {};
}

std::string group_name(std::string_view text) {
    const std::string_view t = tarnolite_color::detail::trim_white_space(text);
    return t.empty() ? std::string("Color Group") : std::string(t);
}

bool sniff(std::string_view text) {
    text = skip_leading(text);
    if (text.size() >= 12 && text.starts_with("GIMP Palette")) return true;
    return text.starts_with('{') && text.find("qzswatches") != std::string_view::npos;
}

bool sniff_bytes(std::span<const std::uint8_t> bytes) { return probe(bytes).has_value(); }

std::optional<PaletteKind> probe(std::span<const std::uint8_t> bytes) {
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (raw.starts_with("ASEF")) return PaletteKind::Ase;
    if (raw.starts_with("8BCB")) return PaletteKind::Acb;
    std::string text;
    if (detail::valid_utf8(raw)) {
        if (!sniff(raw)) return std::nullopt;
        text = std::string(raw);
    } else {
        text = detail::utf8_lossy(raw.substr(0, std::min<std::size_t>(raw.size(), 1024)));
        if (!sniff(text)) return std::nullopt;
    }
    return skip_leading(text).starts_with('{') ? PaletteKind::Native : PaletteKind::Gpl;
}

ReadResult<SwatchLibrary> read_bytes(std::span<const std::uint8_t> bytes, std::string_view fallback) {
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (raw.starts_with("ASEF")) return read_ase(bytes, fallback);
    if (raw.starts_with("8BCB")) return read_acb(bytes, fallback);
    return read(detail::utf8_lossy(raw), fallback);
}

ReadResult<SwatchLibrary> read(std::string_view text, std::string_view fallback) {
    text = skip_leading(text);
    if (text.empty()) return std::unexpected(ReaderError(ReadErrorKind::NotThisFormat, std::string(NOT_A_LIBRARY)));
    if (text.size() >= 12 && text.starts_with("GIMP Palette")) return read_gpl(text, fallback);
    if (text.starts_with('{')) return read_native(text, fallback);
    return std::unexpected(ReaderError(ReadErrorKind::NotThisFormat, std::string(NOT_A_LIBRARY)));
}

}  // namespace tarnolite_color::palette_io
