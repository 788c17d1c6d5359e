#include "tarnolite/doc/range.hpp"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "tarnolite/base/text.hpp"

namespace tarnolite_doc::range {

namespace {

constexpr std::string_view EN_DASH = "\xE2\x80\x93";

using tarnolite_base::text::trim;

// Digits with an optional leading plus sign, within 1 ..= max.
std::optional<std::uint32_t> number(std::string_view s, std::uint32_t max) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > max) return std::nullopt;
    }
    if (value < 1) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::expected<std::vector<std::uint32_t>, std::string> parse_range(std::string_view text, std::uint32_t max) {
    std::vector<std::uint32_t> out;
    auto not_a_number = [&](std::string_view bad) {
        return std::unexpected(fmt::format("range `{}`: `{}` is not a number from 1 to {}", text, bad, max));
    };
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view typed = trim(text.substr(start, comma - start));
        start = comma + 1;
        if (typed.empty()) continue;

        std::string part;
        part.reserve(typed.size());
        for (std::size_t i = 0; i < typed.size();) {
            if (typed.substr(i, EN_DASH.size()) == EN_DASH) {
                part.push_back('-');
                i += EN_DASH.size();
            } else {
                part.push_back(typed[i++]);
            }
        }
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        const std::size_t hyphen = part.find('-');
        if (hyphen == std::string::npos) {
            const auto n = number(part, max);
            if (!n) return not_a_number(typed);
            first = last = *n;
        } else {
            const std::string_view left = trim(std::string_view(part).substr(0, hyphen));
            const std::string_view right = trim(std::string_view(part).substr(hyphen + 1));
            if (left.empty() && right.empty()) {
                return std::unexpected(fmt::format("range `{}`: `{}` names no number", text, typed));
            }
            if (left.empty()) {
                first = 1;
            } else {
                const auto n = number(left, max);
                if (!n) return not_a_number(left);
                first = *n;
            }
            if (right.empty()) {
                last = max;
            } else {
                const auto n = number(right, max);
                if (!n) return not_a_number(right);
                last = *n;
            }
            if (last < first) return std::unexpected(fmt::format("range `{}`: `{}` runs backwards", text, typed));
        }
        for (std::uint64_t n = first; n <= last; ++n) {
            const auto index = static_cast<std::uint32_t>(n - 1);
            if (std::find(out.begin(), out.end(), index) == out.end()) out.push_back(index);
        }
    }
    if (out.empty()) return std::unexpected(fmt::format("range `{}` is empty", text));
    return out;
}

}  // namespace tarnolite_doc::range
