// Small fonts built table by table for the tests: each table a few fields
// written out in big-endian, assembled with the library's own file writer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tarnolite/text/embed.hpp"
#include "tarnolite/text/sfnt.hpp"

namespace fonttest {

using Bytes = std::vector<std::byte>;
using tarnolite_text::sfnt::tag;

inline void put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::byte(v >> 8));
    b.push_back(std::byte(v));
}
inline void put32(Bytes& b, std::uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}
inline void set16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::byte(v >> 8);
    b[at + 1] = std::byte(v);
}
inline void fixed(Bytes& b, double v) { put32(b, std::uint32_t(std::int32_t(v * 65536.0))); }

struct NameRec {
    std::uint16_t id;
    std::string text;  // ASCII or UTF-8 of BMP characters
    std::uint16_t language = 0x0409;
    std::uint16_t platform = 3;
    std::uint16_t encoding = 1;
};

inline Bytes utf16be(const std::string& s) {
    Bytes out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t u;
        if (c < 0x80) u = c, i += 1;
        else if (c < 0xE0) u = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F), i += 2;
        else u = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F), i += 3;
        put16(out, u);
    }
    return out;
}

inline Bytes name_table(const std::vector<NameRec>& records) {
    Bytes head, strings;
    put16(head, 0);
    put16(head, std::uint32_t(records.size()));
    put16(head, 6 + 12 * std::uint32_t(records.size()));
    for (const NameRec& r : records) {
        Bytes text = r.platform == 1 ? Bytes(reinterpret_cast<const std::byte*>(r.text.data()),
                                              reinterpret_cast<const std::byte*>(r.text.data()) + r.text.size())
                                     : utf16be(r.text);
        put16(head, r.platform);
        put16(head, r.encoding);
        put16(head, r.language);
        put16(head, r.id);
        put16(head, std::uint32_t(text.size()));
        put16(head, std::uint32_t(strings.size()));
        strings.insert(strings.end(), text.begin(), text.end());
    }
    head.insert(head.end(), strings.begin(), strings.end());
    return head;
}

struct Os2 {
    std::uint16_t version = 4;
    std::uint16_t weight = 400;
    std::uint16_t fs_type = 0;
    std::uint16_t fs_selection = 0;
    std::int16_t strike_size = 50, strike_pos = 250;
    std::int16_t typo_asc = 750, typo_desc = -250;
    std::uint16_t win_asc = 900, win_desc = 300;
    std::int16_t x_height = 500, cap_height = 700;
    std::size_t length = 96;
};
inline Bytes os2_table(const Os2& o) {
    Bytes b(std::max<std::size_t>(o.length, 96), std::byte{0});
    set16(b, 0, o.version);
    set16(b, 4, o.weight);
    set16(b, 8, o.fs_type);
    set16(b, 26, std::uint16_t(o.strike_size));
    set16(b, 28, std::uint16_t(o.strike_pos));
    set16(b, 62, o.fs_selection);
    set16(b, 68, std::uint16_t(o.typo_asc));
    set16(b, 70, std::uint16_t(o.typo_desc));
    set16(b, 74, o.win_asc);
    set16(b, 76, o.win_desc);
    set16(b, 86, std::uint16_t(o.x_height));
    set16(b, 88, std::uint16_t(o.cap_height));
    b.resize(o.length);
    return b;
}

inline Bytes head_table(std::uint16_t upem = 1000, std::uint16_t mac_style = 0) {
    Bytes b(54, std::byte{0});
    set16(b, 0, 1);
    set16(b, 18, upem);
    set16(b, 44, mac_style);
    return b;
}

struct Axis {
    std::string tag;
    double min, def, max;
};
struct Instance {
    std::uint16_t name_id;
    std::vector<double> coords;
    std::uint16_t ps_name_id = 0xFFFF;
};
inline Bytes fvar_table(const std::vector<Axis>& axes, const std::vector<Instance>& instances, bool ps_ids = false) {
    Bytes b;
    std::uint32_t instance_size = 4 + 4 * std::uint32_t(axes.size()) + (ps_ids ? 2 : 0);
    put16(b, 1);
    put16(b, 0);
    put16(b, 16);
    put16(b, 2);
    put16(b, std::uint32_t(axes.size()));
    put16(b, 20);
    put16(b, std::uint32_t(instances.size()));
    put16(b, instance_size);
    for (const Axis& a : axes) {
        put32(b, tag(a.tag));
        fixed(b, a.min);
        fixed(b, a.def);
        fixed(b, a.max);
        put16(b, 0);
        put16(b, 256);
    }
    for (const Instance& i : instances) {
        put16(b, i.name_id);
        put16(b, 0);
        for (double c : i.coords) fixed(b, c);
        if (ps_ids) put16(b, i.ps_name_id);
    }
    return b;
}

// A font of the given tables; an empty glyf table is added so that name
// readers take it for a font with outlines.
inline Bytes font(std::map<std::string, Bytes> tables, std::uint32_t version = 0x00010000) {
    if (!tables.contains("glyf") && !tables.contains("CFF ")) tables["glyf"] = {};
    std::vector<tarnolite_text::embed::Table> list;
    for (const auto& [t, bytes] : tables) list.emplace_back(tag(t), bytes);
    return *tarnolite_text::embed::sfnt(version, list);
}

// A collection of the given single-face fonts.
inline Bytes collection(const std::vector<Bytes>& fonts) {
    Bytes out;
    put32(out, tag("ttcf"));
    put32(out, 0x00010000);
    put32(out, std::uint32_t(fonts.size()));
    std::size_t at = 12 + 4 * fonts.size();
    std::vector<std::size_t> offsets;
    for (const Bytes& f : fonts) {
        offsets.push_back(at);
        at += f.size();
    }
    for (std::size_t o : offsets) put32(out, std::uint32_t(o));
    // Table offsets inside each font are relative to the file: shift them.
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        Bytes f = fonts[i];
        std::uint16_t n = std::uint16_t((std::uint16_t(f[4]) << 8) | std::uint16_t(f[5]));
        for (std::size_t r = 0; r < n; ++r) {
            std::size_t p = 12 + r * 16 + 8;
            std::uint32_t v = (std::uint32_t(f[p]) << 24) | (std::uint32_t(f[p + 1]) << 16) |
                              (std::uint32_t(f[p + 2]) << 8) | std::uint32_t(f[p + 3]);
            v += std::uint32_t(offsets[i]);
            f[p] = std::byte(v >> 24);
            f[p + 1] = std::byte(v >> 16);
            f[p + 2] = std::byte(v >> 8);
            f[p + 3] = std::byte(v);
        }
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

inline std::vector<NameRec> names(const std::string& family, const std::string& style = "") {
    std::vector<NameRec> n{{1, family}};
    if (!style.empty()) n.push_back({2, style});
    return n;
}

}  // namespace fonttest
