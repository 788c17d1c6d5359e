// A look at a profile's header, tag table and table sizes before the ICC
// engine parses it. The engine trusts the sizes a profile declares and
// allocates for them before it finds that the data is not there: a few
// kilobytes declaring a 255-point grid on three inputs cost it some 95 MB.
// Everything here reads through one bounds-checked cursor.

#include <fmt/format.h>

#include "tarnolite/color/cms/icc.hpp"

namespace tarnolite_color::cms::icc {
namespace {

constexpr std::size_t HEADER = 128;

struct Cursor {
    std::span<const std::uint8_t> bytes;

    bool has(std::size_t at, std::size_t n) const { return at <= bytes.size() && n <= bytes.size() - at; }
    std::uint32_t u32(std::size_t at) const {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
               std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
    }
    std::uint16_t u16(std::size_t at) const {
        return static_cast<std::uint16_t>(std::uint32_t{bytes[at]} << 8 | bytes[at + 1]);
    }
};

constexpr std::uint32_t sig(const char (&s)[5]) {
    return std::uint32_t(std::uint8_t(s[0])) << 24 | std::uint32_t(std::uint8_t(s[1])) << 16 |
           std::uint32_t(std::uint8_t(s[2])) << 8 | std::uint32_t(std::uint8_t(s[3]));
}

std::string tag_name(std::uint32_t s) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((s >> shift) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

CmsError invalid(std::string detail) { return CmsError{CmsError::Kind::InvalidIcc, std::move(detail)}; }

// One embedded curve of a lutAtoB/lutBtoA element at `at`; answers its
// padded size, or an error.
CmsResult<std::size_t> check_curve(const Cursor& c, std::size_t at, std::size_t end, std::uint32_t tag) {
    if (at > end || !c.has(at, 12) || at + 12 > end) return std::unexpected(invalid(fmt::format("{} curve is cut short", tag_name(tag))));
    const std::uint32_t type = c.u32(at);
    if (type == sig("curv")) {
        const std::uint32_t n = c.u32(at + 8);
        if (n > MAX_CURVE_ENTRIES) return std::unexpected(invalid(fmt::format("{} curve has {} entries", tag_name(tag), n)));
        const std::size_t size = 12 + std::size_t{n} * 2;
        if (at + size > end) return std::unexpected(invalid(fmt::format("{} curve is cut short", tag_name(tag))));
        return (size + 3) & ~std::size_t{3};
    }
    if (type == sig("para")) {
        static constexpr std::size_t PARAMS[5] = {1, 3, 4, 5, 7};
        const std::uint16_t fn = c.u16(at + 8);
        if (fn > 4) return std::unexpected(invalid(fmt::format("{} curve has an unknown function", tag_name(tag))));
        const std::size_t size = 12 + PARAMS[fn] * 4;
        if (at + size > end) return std::unexpected(invalid(fmt::format("{} curve is cut short", tag_name(tag))));
        return size;
    }
    return std::unexpected(invalid(fmt::format("{} holds an unknown curve type", tag_name(tag))));
}

CmsResult<void> check_curves(const Cursor& c, std::size_t base, std::uint32_t offset, std::size_t count, std::size_t end,
                             std::uint32_t tag) {
    if (offset == 0) return {};
    std::size_t at = base + offset;
    for (std::size_t i = 0; i < count; ++i) {
        auto size = check_curve(c, at, end, tag);
        if (!size) return std::unexpected(size.error());
        at += *size;
    }
    return {};
}

CmsResult<void> check_grid(std::uint64_t grid_per_input, unsigned inputs, unsigned outputs, std::uint32_t tag) {
    std::uint64_t entries = outputs;
    for (unsigned i = 0; i < inputs; ++i) {
        entries *= grid_per_input;
        if (entries > MAX_CLUT_ENTRIES) break;
    }
    if (entries > MAX_CLUT_ENTRIES) {
        return std::unexpected(invalid(fmt::format("{} lookup table is too large", tag_name(tag))));
    }
    return {};
}

CmsResult<void> check_tag(const Cursor& c, std::size_t at, std::size_t size, std::uint32_t tag) {
    if (size < 4) return {};
    const std::size_t end = at + size;
    const std::uint32_t type = c.u32(at);
    if (type == sig("curv")) {
        if (size < 12) return std::unexpected(invalid(fmt::format("{} is cut short", tag_name(tag))));
        auto curve = check_curve(c, at, end, tag);
        if (!curve) return std::unexpected(curve.error());
        return {};
    }
    if (type == sig("mft1") || type == sig("mft2")) {
        if (size < 52) return std::unexpected(invalid(fmt::format("{} is cut short", tag_name(tag))));
        const unsigned in = c.bytes[at + 8];
        const unsigned out = c.bytes[at + 9];
        const unsigned grid = c.bytes[at + 10];
        if (in == 0 || in > 15 || out == 0 || out > 15) {
            return std::unexpected(invalid(fmt::format("{} has {} inputs and {} outputs", tag_name(tag), in, out)));
        }
        auto g = check_grid(grid, in, out, tag);
        if (!g) return g;
        if (type == sig("mft2")) {
            const std::uint32_t in_entries = c.u16(at + 48);
            const std::uint32_t out_entries = c.u16(at + 50);
            if (in_entries > MAX_CURVE_ENTRIES || out_entries > MAX_CURVE_ENTRIES) {
                return std::unexpected(invalid(fmt::format("{} curve is too long", tag_name(tag))));
            }
        }
        return {};
    }
    if (type == sig("mAB ") || type == sig("mBA ")) {
        if (size < 32) return std::unexpected(invalid(fmt::format("{} is cut short", tag_name(tag))));
        const unsigned in = c.bytes[at + 8];
        const unsigned out = c.bytes[at + 9];
        if (in == 0 || in > 15 || out == 0 || out > 15) {
            return std::unexpected(invalid(fmt::format("{} has {} inputs and {} outputs", tag_name(tag), in, out)));
        }
        const bool a_to_b = type == sig("mAB ");
        const std::uint32_t b_curves = c.u32(at + 12);
        const std::uint32_t m_curves = c.u32(at + 20);
        const std::uint32_t clut = c.u32(at + 24);
        const std::uint32_t a_curves = c.u32(at + 28);
        // B curves sit on the PCS side, A curves on the device side.
        auto r = check_curves(c, at, b_curves, a_to_b ? out : in, end, tag);
        if (!r) return r;
        r = check_curves(c, at, m_curves, a_to_b ? out : in, end, tag);
        if (!r) return r;
        r = check_curves(c, at, a_curves, a_to_b ? in : out, end, tag);
        if (!r) return r;
        if (clut != 0) {
            const std::size_t grid_at = at + clut;
            if (grid_at > end || end - grid_at < 20) {
                return std::unexpected(invalid(fmt::format("{} lookup table is cut short", tag_name(tag))));
            }
            std::uint64_t entries = out;
            for (unsigned i = 0; i < in && entries <= MAX_CLUT_ENTRIES; ++i) entries *= c.bytes[grid_at + i];
            if (entries > MAX_CLUT_ENTRIES) {
                return std::unexpected(invalid(fmt::format("{} lookup table is too large", tag_name(tag))));
            }
            const unsigned precision = c.bytes[grid_at + 16];
            if (precision != 1 && precision != 2) {
                return std::unexpected(invalid(fmt::format("{} lookup table has precision {}", tag_name(tag), precision)));
            }
            if (entries * precision > end - grid_at - 20) {
                return std::unexpected(invalid(fmt::format("{} lookup table is cut short", tag_name(tag))));
            }
        }
        return {};
    }
    return {};
}

}  // namespace

CmsResult<void> prescan(std::span<const std::uint8_t> bytes) {
    const Cursor c{bytes};
    if (!c.has(0, HEADER + 4)) return std::unexpected(invalid("the profile is cut short"));
    const std::uint32_t declared = c.u32(0);
    if (declared > MAX_PROFILE_BYTES || bytes.size() > MAX_PROFILE_BYTES) {
        return std::unexpected(invalid("the profile is larger than 10485760 bytes"));
    }
    if (declared < HEADER + 4 || declared > bytes.size()) {
        return std::unexpected(invalid("the profile is cut short"));
    }
    if (c.u32(36) != sig("acsp")) return std::unexpected(invalid("no profile signature"));
    const std::uint32_t count = c.u32(HEADER);
    if (std::uint64_t{count} * 12 > declared - HEADER - 4) return std::unexpected(invalid("the tag table is cut short"));
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = HEADER + 4 + std::size_t{i} * 12;
        const std::uint32_t tag = c.u32(entry);
        const std::uint32_t offset = c.u32(entry + 4);
        const std::uint32_t size = c.u32(entry + 8);
        if (offset > declared || size > declared - offset) {
            return std::unexpected(invalid(fmt::format("tag {} lies outside the profile", tag_name(tag))));
        }
        auto checked = check_tag(c, offset, size, tag);
        if (!checked) return checked;
    }
    return {};
}

}  // namespace tarnolite_color::cms::icc
