#include "tarnolite/doc/knockout_json.hpp"

#include <fmt/format.h>

#include "record_json.hpp"

namespace tarnolite_doc::node {

using namespace json_detail;

namespace {

constexpr std::string_view NAMES[] = {"neutral", "off", "on"};

bool equals_ascii_folded(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<Knockout> knockout_from_value(ValueRef v) {
    if (v.is_bool()) return v.as_bool() ? Knockout::On : Knockout::Neutral;
    if (!v.is_string()) return std::nullopt;
    const std::string_view s = tarnolite_base::text::trim_white_space(v.as_string());
    for (std::size_t i = 0; i < std::size(NAMES); ++i) {
        if (equals_ascii_folded(s, NAMES[i])) return static_cast<Knockout>(i);
    }
    return std::nullopt;
}

Result<Knockout> read_knockout(ValueRef v) {
    if (const auto k = knockout_from_value(v)) return *k;
    return std::unexpected(v.locate(Error::custom(fmt::format("invalid knockout {}", compact_text(v)))));
}

std::string_view knockout_name(Knockout k) { return NAMES[static_cast<std::size_t>(k)]; }

void write_knockout(Writer& w, Knockout k) { w.string(knockout_name(k)); }

}  // namespace tarnolite_doc::node
