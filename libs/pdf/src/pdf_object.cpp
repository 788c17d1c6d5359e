#include "pdf_file.hpp"

#include <cmath>

namespace tarnolite_pdf::pdfobj {

namespace {

void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Length of the valid UTF-8 sequence at `s[i]`, or 0.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    std::uint32_t min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    std::uint32_t v = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        v = v << 6 | (b(i + k) & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

Obj key(Obj dict, std::string_view k) {
    if (dict.isStream()) dict = dict.getDict();
    if (!dict.isDictionary()) return Obj::newNull();
    return dict.getKey(std::string("/") + std::string(k));
}

Obj key2(Obj dict, std::string_view k, std::string_view alt) {
    Obj v = key(dict, k);
    if (v.isNull()) v = key(dict, alt);
    return v;
}

bool has(Obj dict, std::string_view k) { return !key(dict, k).isNull(); }

std::optional<double> number(Obj o) {
    double v = 0;
    if (o.getValueAsNumber(v)) return v;
    return std::nullopt;
}

std::optional<std::int64_t> integer(Obj o) {
    if (o.isInteger()) return o.getIntValue();
    return std::nullopt;
}

std::optional<bool> boolean(Obj o) {
    if (o.isBool()) return o.getBoolValue();
    return std::nullopt;
}

std::optional<std::string> name(Obj o) {
    if (!o.isName()) return std::nullopt;
    std::string n = o.getName();
    if (!n.empty() && n[0] == '/') n.erase(0, 1);
    return n;
}

bool is_name(Obj o, std::string_view text) {
    const auto n = name(o);
    return n && *n == text;
}

std::optional<std::string> string(Obj o) {
    if (!o.isString()) return std::nullopt;
    return o.getStringValue();
}

std::optional<std::array<double, 4>> rect(Obj o) {
    if (!o.isArray() || o.getArrayNItems() != 4) return std::nullopt;
    std::array<double, 4> r{};
    for (int i = 0; i < 4; ++i) {
        const auto v = number(o.getArrayItem(i));
        if (!v) return std::nullopt;
        r[static_cast<std::size_t>(i)] = *v;
    }
    return r;
}

std::optional<std::vector<double>> numbers(Obj o) {
    if (!o.isArray()) return std::nullopt;
    std::vector<double> out;
    const int n = o.getArrayNItems();
    out.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        const auto v = number(o.getArrayItem(i));
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

bool is_dict(Obj o) { return o.isDictionary(); }
bool is_stream(Obj o) { return o.isStream(); }
bool is_array(Obj o) { return o.isArray(); }

Obj dict_of(Obj o) {
    if (o.isStream()) return o.getDict();
    if (o.isDictionary()) return o;
    return Obj::newNull();
}

Obj inherited(Obj page, std::string_view k) {
    Obj node = page;
    for (int level = 0; level < 64 && node.isDictionary(); ++level) {
        Obj v = key(node, k);
        if (!v.isNull()) return v;
        node = key(node, "Parent");
    }
    return Obj::newNull();
}

std::string text_string(std::string_view bytes) {
    std::string out;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF) {
        std::vector<std::uint16_t> units;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            units.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                                       static_cast<unsigned char>(bytes[i + 1])));
        }
        for (std::size_t i = 0; i < units.size(); ++i) {
            const std::uint16_t u = units[i];
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((static_cast<std::uint32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
                ++i;
            } else if (u >= 0xD800 && u <= 0xDFFF) {
                append_utf8(out, 0xFFFD);
            } else {
                append_utf8(out, u);
            }
        }
        return out;
    }
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
        return valid_utf8(bytes.substr(3));
    }
    for (char c : bytes) append_utf8(out, static_cast<unsigned char>(c));
    return out;
}

std::string valid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t n = utf8_sequence(bytes, i);
        if (n == 0) {
            append_utf8(out, 0xFFFD);
            // Skip the lead byte and any continuation bytes that follow it,
            // one replacement per broken sequence.
            ++i;
            while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80 &&
                   utf8_sequence(bytes, i) == 0) {
                ++i;
            }
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = utf8_sequence(bytes, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace tarnolite_pdf::pdfobj
