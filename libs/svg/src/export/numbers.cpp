#include "tarnolite/svg/numbers.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include <unicode/uchar.h>

#include "text_util.hpp"

namespace tarnolite_svg {

void append_num(std::string& out, double value, std::uint8_t decimals) {
    if (!std::isfinite(value)) value = 0.0;
    // 309 integer digits, a sign, a point and the decimals always fit.
    std::array<char, 400> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed,
                                   static_cast<int>(decimals));
    std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    if (text.find('.') != std::string_view::npos) {
        while (!text.empty() && text.back() == '0') text.remove_suffix(1);
        if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    }
    if (text.empty() || text == "-0") {
        out.push_back('0');
        return;
    }
    out.append(text);
}

std::string fmt_num(double value, std::uint8_t decimals) {
    std::string out;
    append_num(out, value, decimals);
    return out;
}

}  // namespace tarnolite_svg

namespace tarnolite_svg::exporter {

std::string sanitize_id(std::string_view name) {
    const std::string_view trimmed = util::trim(name);
    std::string out;
    out.reserve(trimmed.size() + 1);
    bool first_ok = false;
    bool first = true;
    for (std::size_t at = 0; at < trimmed.size();) {
        const auto d = util::decode_at(trimmed, at);
        const bool keep = d.cp == '-' || d.cp == '.' || d.cp == '_' || util::is_alphanumeric(d.cp);
        if (first) {
            first_ok = d.cp == '_' || (keep && d.cp != '-' && d.cp != '.' &&
                                       u_hasBinaryProperty(static_cast<UChar32>(d.cp), UCHAR_ALPHABETIC));
            // A character turned into "_" starts the id well.
            if (!keep) first_ok = true;
            first = false;
        }
        if (keep) {
            out.append(trimmed.substr(at, d.len));
        } else {
            out.push_back('_');
        }
        at += d.len;
    }
    if (out.empty() || !first_ok) out.insert(out.begin(), '_');
    return out;
}

}  // namespace tarnolite_svg::exporter
