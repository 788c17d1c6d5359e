// Name keys, weight and slope from style names, face keys and aliases.
#include <algorithm>
#include <array>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include "tarnolite/text/font_names.hpp"
#include "tarnolite/text/sfnt.hpp"

namespace tarnolite_text::fontdb {
namespace {

void append_lower(std::string& out, UChar32 c) {
    if (c < 0x80) {
        out += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return;
    }
    // The full mapping of one character may give several (İ gives i and a
    // combining dot); one character alone has no context, so Σ gives σ.
    UChar in[2];
    int32_t in_len = 0;
    U16_APPEND_UNSAFE(in, in_len, c);
    UChar lower[8];
    UErrorCode status = U_ZERO_ERROR;
    int32_t len = u_strToLower(lower, 8, in, in_len, "", &status);
    if (U_FAILURE(status)) return;
    char buffer[32];
    int32_t out_len = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(buffer, sizeof buffer, &out_len, lower, len, &status);
    if (U_SUCCESS(status)) out.append(buffer, std::size_t(out_len));
}

bool alphanumeric(UChar32 c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    int8_t type = u_charType(c);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

}  // namespace

std::string norm(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    const auto* s = reinterpret_cast<const std::uint8_t*>(name.data());
    int32_t i = 0, n = int32_t(name.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0) continue;  // invalid bytes are no letters
        if (alphanumeric(c)) append_lower(out, c);
    }
    return out;
}

float style_weight(std::string_view style) {
    static constexpr std::array<std::pair<std::string_view, float>, 13> KEYWORDS{{
        {"extralight", 200}, {"ultralight", 200}, {"semibold", 600}, {"demibold", 600},
        {"extrabold", 800},  {"ultrabold", 800},  {"hairline", 100}, {"thin", 100},
        {"light", 300},      {"medium", 500},     {"bold", 700},     {"black", 900},
        {"heavy", 900},
    }};
    std::string key = norm(style);
    for (const auto& [word, weight] : KEYWORDS)
        if (key.find(word) != std::string::npos) return weight;
    return 400;
}

bool style_italic(std::string_view style) {
    std::string key = norm(style);
    return key.find("italic") != std::string::npos || key.find("oblique") != std::string::npos || key == "it";
}

void tidy_keys(std::vector<std::string>& keys) {
    std::erase_if(keys, [](const std::string& k) { return k.empty(); });
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

std::vector<std::pair<std::string, std::string>> language_pairs(std::span<const LocalizedName> families,
                                                                 std::span<const LocalizedName> styles) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const LocalizedName& f : families) {
        std::string fk = norm(f.text);
        if (fk.empty()) continue;
        for (const LocalizedName& s : styles) {
            if (s.language != f.language) continue;
            std::string sk = norm(s.text);
            if (!sk.empty()) out.emplace_back(fk, std::move(sk));
        }
    }
    return out;
}

FaceKeys FaceKeys::of(std::string_view family, std::string_view style, const sfnt::Face& face) {
    FaceKeys keys;
    auto typographic_families = localized(face, 16);
    const auto& families = typographic_families.empty() ? localized(face, 1) : typographic_families;
    keys.family_keys.push_back(norm(family));
    for (const LocalizedName& n : families) keys.family_keys.push_back(norm(n.text));

    auto typographic_styles = localized(face, 17);
    const auto& styles = typographic_styles.empty() ? localized(face, 2) : typographic_styles;
    keys.style_keys.push_back(norm(style));
    for (const LocalizedName& n : styles) keys.style_keys.push_back(norm(n.text));

    if (!typographic_families.empty()) keys.legacy_pairs = language_pairs(localized(face, 1), localized(face, 2));
    for (const LocalizedName& n : localized(face, 6)) keys.postscript_keys.push_back(norm(n.text));

    tidy_keys(keys.family_keys);
    tidy_keys(keys.style_keys);
    tidy_keys(keys.postscript_keys);
    std::sort(keys.legacy_pairs.begin(), keys.legacy_pairs.end());
    keys.legacy_pairs.erase(std::unique(keys.legacy_pairs.begin(), keys.legacy_pairs.end()), keys.legacy_pairs.end());
    return keys;
}

std::vector<std::pair<std::string, Alias>> Alias::of(std::string_view family, std::string_view style,
                                                      const FaceKeys& keys) {
    std::vector<std::pair<std::string, Alias>> out;
    out.reserve(keys.family_keys.size() + keys.legacy_pairs.size() + keys.postscript_keys.size());
    for (const std::string& k : keys.family_keys) out.push_back({k, Alias{std::string(family), {}, {}}});
    for (const auto& [k, s] : keys.legacy_pairs)
        out.push_back({k, Alias{std::string(family), std::string(style), s}});
    for (const std::string& k : keys.postscript_keys)
        out.push_back({k, Alias{std::string(family), std::string(style), {}}});
    return out;
}

}  // namespace tarnolite_text::fontdb
