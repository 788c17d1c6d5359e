#include "tarnolite/doc/text_options.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "text_util.hpp"

namespace tarnolite_doc::text {

namespace {

// ASCII capitals lowered, spaces, hyphens and underscores dropped; every
// other byte (tabs, line breaks, non-ASCII letters and spaces) kept.
std::string folded_word(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == ' ' || c == '-' || c == '_') continue;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

bool equals_ascii_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<AreaFit> AreaFit::parse(std::string_view text, std::optional<double> percent) {
    const std::string word = folded_word(text);
    AreaFit fit;
    if (word == "none" || word == "off") return fit;
    if (word == "autoheight" || word == "autosize") {
        fit.value = AutoHeight{};
        return fit;
    }
    if (word == "shrinktext" || word == "shrink" || word == "shrinktexttofit") {
        fit.value = ShrinkText{percent ? clamp_percent(*percent) : 50.0};
        return fit;
    }
    return std::nullopt;
}

double AreaFit::clamp_percent(double percent) {
    if (!std::isfinite(percent)) return 50.0;
    return std::clamp(percent, 10.0, 100.0);
}

std::optional<double> AreaFit::min_scale(const AreaFit& fit) {
    const auto* shrink = std::get_if<ShrinkText>(&fit.value);
    if (!shrink) return std::nullopt;
    return clamp_percent(shrink->min_percent) / 100.0;
}

AreaGrid AreaOptions::grid() const {
    auto bounded = [](std::uint64_t n) { return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(n, 1, MAX_AREA_GRID)); };
    return {bounded(rows), bounded(columns)};
}

std::optional<PathEffect> parse_path_effect(std::string_view text) {
    const std::string word = folded_word(text);
    if (word == "rainbow") return PathEffect::Rainbow;
    if (word == "skew") return PathEffect::Skew;
    if (word == "3dribbon" || word == "ribbon3d") return PathEffect::Ribbon3d;
    if (word == "stairstep") return PathEffect::StairStep;
    if (word == "gravity") return PathEffect::Gravity;
    return std::nullopt;
}

std::optional<PathAlign> parse_path_align(std::string_view text) {
    static constexpr std::string_view NAMES[] = {"ascender", "descender", "center", "baseline"};
    const std::string_view word = detail::trim(text);
    for (std::size_t i = 0; i < std::size(NAMES); ++i) {
        if (equals_ascii_nocase(word, NAMES[i])) return static_cast<PathAlign>(i);
    }
    return std::nullopt;
}

}  // namespace tarnolite_doc::text
