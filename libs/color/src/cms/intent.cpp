#include "tarnolite/color/cms/intent.hpp"

#include <array>
#include <string>

namespace tarnolite_color::cms {
namespace {

constexpr std::array<std::string_view, 4> JSON_TEXT{"perceptual", "relativeColorimetric", "saturation",
                                                     "absoluteColorimetric"};
constexpr std::array<std::string_view, 4> DISPLAY{"Perceptual", "RelativeColorimetric", "Saturation",
                                                   "AbsoluteColorimetric"};

}  // namespace

std::optional<Intent> parse_intent(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (const char c : text) {
        if (c == ' ' || c == '_' || c == '-') continue;
        folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (folded == "perceptual") return Intent::Perceptual;
    if (folded == "relative" || folded == "relativecolorimetric") return Intent::RelativeColorimetric;
    if (folded == "saturation") return Intent::Saturation;
    if (folded == "absolute" || folded == "absolutecolorimetric") return Intent::AbsoluteColorimetric;
    return std::nullopt;
}

std::string_view intent_json(Intent intent) { return JSON_TEXT[static_cast<std::size_t>(intent) & 3]; }

std::optional<Intent> intent_from_json(std::string_view text) {
    for (std::size_t i = 0; i < JSON_TEXT.size(); ++i) {
        if (JSON_TEXT[i] == text) return static_cast<Intent>(i);
    }
    return std::nullopt;
}

std::string_view intent_name(Intent intent) { return DISPLAY[static_cast<std::size_t>(intent) & 3]; }

std::string_view profile_kind_json(ProfileKind kind) {
    switch (kind) {
        case ProfileKind::Rgb: return "rgb";
        case ProfileKind::Cmyk: return "cmyk";
        case ProfileKind::Gray: return "gray";
    }
    return "rgb";
}

std::string_view profile_kind_name(ProfileKind kind) {
    switch (kind) {
        case ProfileKind::Rgb: return "Rgb";
        case ProfileKind::Cmyk: return "Cmyk";
        case ProfileKind::Gray: return "Gray";
    }
    return "Rgb";
}

std::size_t channel_count(ProfileKind kind) {
    switch (kind) {
        case ProfileKind::Rgb: return 3;
        case ProfileKind::Cmyk: return 4;
        case ProfileKind::Gray: return 1;
    }
    return 3;
}

}  // namespace tarnolite_color::cms
