// The name table: record decoding (UTF-16BE and Mac Roman) and the languages
// of Windows and Macintosh records as BCP 47 tags.
#include <algorithm>
#include <array>

#include "tarnolite/base/text.hpp"
#include "tarnolite/text/font_names.hpp"
#include "tarnolite/text/sfnt.hpp"

namespace tarnolite_text::fontdb {
namespace {

using tarnolite_base::text::append_utf8;

using sfnt::Bytes;

struct LcidTag {
    std::uint16_t lcid;
    const char* tag;
};

// Windows language IDs, sorted by ID.
constexpr LcidTag LCID_TAGS[] = {
    {0x0401, "ar-SA"}, {0x0402, "bg-BG"}, {0x0403, "ca-ES"}, {0x0404, "zh-TW"}, {0x0405, "cs-CZ"},
    {0x0406, "da-DK"}, {0x0407, "de-DE"}, {0x0408, "el-GR"}, {0x0409, "en-US"}, {0x040A, "es-ES"},
    {0x040B, "fi-FI"}, {0x040C, "fr-FR"}, {0x040D, "he-IL"}, {0x040E, "hu-HU"}, {0x040F, "is-IS"},
    {0x0410, "it-IT"}, {0x0411, "ja-JP"}, {0x0412, "ko-KR"}, {0x0413, "nl-NL"}, {0x0414, "nb-NO"},
    {0x0415, "pl-PL"}, {0x0416, "pt-BR"}, {0x0417, "rm-CH"}, {0x0418, "ro-RO"}, {0x0419, "ru-RU"},
    {0x041A, "hr-HR"}, {0x041B, "sk-SK"}, {0x041C, "sq-AL"}, {0x041D, "sv-SE"}, {0x041E, "th-TH"},
    {0x041F, "tr-TR"}, {0x0420, "ur-PK"}, {0x0421, "id-ID"}, {0x0422, "uk-UA"}, {0x0423, "be-BY"},
    {0x0424, "sl-SI"}, {0x0425, "et-EE"}, {0x0426, "lv-LV"}, {0x0427, "lt-LT"}, {0x0428, "tg-Cyrl-TJ"},
    {0x0429, "fa-IR"}, {0x042A, "vi-VN"}, {0x042B, "hy-AM"}, {0x042C, "az-Latn-AZ"}, {0x042D, "eu-ES"},
    {0x042E, "hsb-DE"}, {0x042F, "mk-MK"}, {0x0432, "tn-ZA"}, {0x0434, "xh-ZA"}, {0x0435, "zu-ZA"},
    {0x0436, "af-ZA"}, {0x0437, "ka-GE"}, {0x0438, "fo-FO"}, {0x0439, "hi-IN"}, {0x043A, "mt-MT"},
    {0x043B, "se-NO"}, {0x043E, "ms-MY"}, {0x043F, "kk-KZ"}, {0x0440, "ky-KG"}, {0x0441, "sw-KE"},
    {0x0442, "tk-TM"}, {0x0443, "uz-Latn-UZ"}, {0x0444, "tt-RU"}, {0x0445, "bn-IN"}, {0x0446, "pa-IN"},
    {0x0447, "gu-IN"}, {0x0448, "or-IN"}, {0x0449, "ta-IN"}, {0x044A, "te-IN"}, {0x044B, "kn-IN"},
    {0x044C, "ml-IN"}, {0x044D, "as-IN"}, {0x044E, "mr-IN"}, {0x044F, "sa-IN"}, {0x0450, "mn-MN"},
    {0x0451, "bo-CN"}, {0x0452, "cy-GB"}, {0x0453, "km-KH"}, {0x0454, "lo-LA"}, {0x0456, "gl-ES"},
    {0x0457, "kok-IN"}, {0x045A, "syr-SY"}, {0x045B, "si-LK"}, {0x045D, "iu-Cans-CA"}, {0x045E, "am-ET"},
    {0x0461, "ne-NP"}, {0x0462, "fy-NL"}, {0x0463, "ps-AF"}, {0x0464, "fil-PH"}, {0x0465, "dv-MV"},
    {0x0468, "ha-Latn-NG"}, {0x046A, "yo-NG"}, {0x046B, "quz-BO"}, {0x046C, "nso-ZA"}, {0x046D, "ba-RU"},
    {0x046E, "lb-LU"}, {0x046F, "kl-GL"}, {0x0470, "ig-NG"}, {0x0478, "ii-CN"}, {0x047A, "arn-CL"},
    {0x047C, "moh-CA"}, {0x047E, "br-FR"}, {0x0480, "ug-CN"}, {0x0481, "mi-NZ"}, {0x0482, "oc-FR"},
    {0x0483, "co-FR"}, {0x0484, "gsw-FR"}, {0x0485, "sah-RU"}, {0x0487, "rw-RW"}, {0x0488, "wo-SN"},
    {0x048C, "prs-AF"}, {0x0491, "gd-GB"}, {0x0801, "ar-IQ"}, {0x0804, "zh-CN"}, {0x0807, "de-CH"},
    {0x0809, "en-GB"}, {0x080A, "es-MX"}, {0x080C, "fr-BE"}, {0x0810, "it-CH"}, {0x0813, "nl-BE"},
    {0x0814, "nn-NO"}, {0x0816, "pt-PT"}, {0x081A, "sr-Latn-CS"}, {0x081D, "sv-FI"}, {0x082C, "az-Cyrl-AZ"},
    {0x083C, "ga-IE"}, {0x083E, "ms-BN"}, {0x0843, "uz-Cyrl-UZ"}, {0x0845, "bn-BD"}, {0x0C01, "ar-EG"},
    {0x0C04, "zh-HK"}, {0x0C07, "de-AT"}, {0x0C09, "en-AU"}, {0x0C0A, "es-ES"}, {0x0C0C, "fr-CA"},
    {0x0C1A, "sr-Cyrl-CS"}, {0x1001, "ar-LY"}, {0x1004, "zh-SG"}, {0x1007, "de-LU"}, {0x1009, "en-CA"},
    {0x100A, "es-GT"}, {0x100C, "fr-CH"}, {0x101A, "hr-BA"}, {0x1401, "ar-DZ"}, {0x1404, "zh-MO"},
    {0x1407, "de-LI"}, {0x1409, "en-NZ"}, {0x140A, "es-CR"}, {0x140C, "fr-LU"}, {0x1801, "ar-MA"},
    {0x1809, "en-IE"}, {0x180A, "es-PA"}, {0x180C, "fr-MC"}, {0x1C01, "ar-TN"}, {0x1C09, "en-ZA"},
    {0x1C0A, "es-DO"}, {0x2001, "ar-OM"}, {0x2009, "en-JM"}, {0x200A, "es-VE"}, {0x2401, "ar-YE"},
    {0x2409, "en-029"}, {0x240A, "es-CO"}, {0x2801, "ar-SY"}, {0x2809, "en-BZ"}, {0x280A, "es-PE"},
    {0x2C01, "ar-JO"}, {0x2C09, "en-TT"}, {0x2C0A, "es-AR"}, {0x3001, "ar-LB"}, {0x3009, "en-ZW"},
    {0x300A, "es-EC"}, {0x3401, "ar-KW"}, {0x3409, "en-PH"}, {0x340A, "es-CL"}, {0x3801, "ar-AE"},
    {0x380A, "es-UY"}, {0x3C01, "ar-BH"}, {0x3C0A, "es-PY"}, {0x4001, "ar-QA"}, {0x4009, "en-IN"},
    {0x400A, "es-BO"}, {0x4409, "en-MY"}, {0x440A, "es-SV"}, {0x4809, "en-SG"}, {0x480A, "es-HN"},
    {0x4C0A, "es-NI"}, {0x500A, "es-PR"}, {0x540A, "es-US"},
};

// Macintosh language codes 0 to 150 that have a tag.
constexpr std::pair<std::uint16_t, const char*> MAC_TAGS[] = {
    {0, "en"},  {1, "fr"},  {2, "de"},  {3, "it"},  {4, "nl"},  {5, "sv"},  {6, "es"},  {7, "da"},
    {8, "pt"},  {9, "no"},  {10, "he"}, {11, "ja"}, {12, "ar"}, {13, "fi"}, {14, "el"}, {15, "is"},
    {16, "mt"}, {17, "tr"}, {18, "hr"}, {19, "zh-Hant"}, {20, "ur"}, {21, "hi"}, {22, "th"},
    {23, "ko"}, {24, "lt"}, {25, "pl"}, {26, "hu"}, {27, "et"}, {28, "lv"}, {29, "se"}, {30, "fo"},
    {31, "fa"}, {32, "ru"}, {33, "zh-Hans"}, {34, "nl-BE"}, {35, "ga"}, {36, "sq"}, {37, "ro"},
    {38, "cs"}, {39, "sk"}, {40, "sl"}, {41, "yi"}, {42, "sr"}, {43, "mk"}, {44, "bg"}, {45, "uk"},
    {46, "be"}, {47, "uz"}, {48, "kk"}, {49, "az-Cyrl"}, {50, "az-Arab"}, {51, "hy"}, {52, "ka"},
    {53, "mo"}, {54, "ky"}, {55, "tg"}, {56, "tk"}, {57, "mn-Mong"}, {58, "mn-Cyrl"}, {59, "ps"},
    {60, "ku"}, {61, "ks"}, {62, "sd"}, {63, "bo"}, {64, "ne"}, {65, "sa"}, {66, "mr"}, {67, "bn"},
    {68, "as"}, {69, "gu"}, {70, "pa"}, {71, "or"}, {72, "ml"}, {73, "kn"}, {74, "ta"}, {75, "te"},
    {76, "si"}, {77, "my"}, {78, "km"}, {79, "lo"}, {80, "vi"}, {81, "id"}, {82, "tl"}, {83, "ms"},
    {84, "ms-Arab"}, {85, "am"}, {86, "ti"}, {87, "om"}, {88, "so"}, {89, "sw"}, {90, "rw"},
    {91, "rn"}, {92, "ny"}, {93, "mg"}, {94, "eo"}, {128, "cy"}, {129, "eu"}, {130, "ca"},
    {131, "la"}, {132, "qu"}, {133, "gn"}, {134, "ay"}, {135, "tt"}, {136, "ug"}, {137, "dz"},
    {138, "jv"}, {139, "su"}, {140, "gl"}, {141, "af"}, {142, "br"}, {143, "iu"}, {144, "gd"},
    {145, "gv"}, {146, "ga"}, {147, "to"}, {148, "el-polyton"}, {149, "kl"}, {150, "az-Latn"},
};

// Mac Roman bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> MAC_ROMAN = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// UTF-16BE with unpaired surrogates replaced.
std::string decode_utf16be(Bytes b) {
    std::string out;
    out.reserve(b.size() / 2);
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
        char32_t u = *sfnt::u16(b, i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < b.size()) {
            char32_t lo = *sfnt::u16(b, i + 2);
            if (lo >= 0xDC00 && lo < 0xE000) {
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u < 0xE000) u = 0xFFFD;
        append_utf8(out, u);
    }
    return out;
}

std::string decode_mac_roman(Bytes b) {
    std::string out;
    out.reserve(b.size());
    for (std::byte x : b) {
        auto v = std::to_integer<std::uint8_t>(x);
        append_utf8(out, v < 0x80 ? char32_t(v) : char32_t(MAC_ROMAN[v - 0x80]));
    }
    return out;
}

struct RawRecord {
    std::uint16_t platform, encoding, language, name_id;
    Bytes text;
};

enum class Coding { Utf16, MacRoman, None };

Coding coding_of(std::uint16_t platform, std::uint16_t encoding) {
    if (platform == 0) return Coding::Utf16;
    if (platform == 3 && (encoding == 0 || encoding == 1 || encoding == 10)) return Coding::Utf16;
    if (platform == 1 && encoding == 0) return Coding::MacRoman;
    return Coding::None;
}

// Walks the decodable records of one name ID in table order.
template <class F>
void for_each_record(const sfnt::Face& face, std::uint16_t id, F&& f) {
    auto table = face.table(sfnt::tag("name"));
    if (!table) return;
    Bytes t = *table;
    auto format = sfnt::u16(t, 0), count = sfnt::u16(t, 2), strings = sfnt::u16(t, 4);
    if (!format || !count || !strings) return;
    std::size_t n = *count;
    if (std::size_t(6) + n * 12 > t.size()) n = (t.size() - 6) / 12;
    // Format 1 language tags follow the records.
    std::size_t tag_count = 0, tags_at = 6 + n * 12 + 2;
    if (*format == 1) tag_count = sfnt::u16(t, 6 + n * 12).value_or(0);
    for (std::size_t i = 0; i < n; ++i) {
        sfnt::Cursor c(t, 6 + i * 12);
        std::uint16_t platform = c.u16(), encoding = c.u16(), language = c.u16(), name_id = c.u16();
        std::uint16_t length = c.u16(), offset = c.u16();
        if (name_id != id) continue;
        Coding coding = coding_of(platform, encoding);
        if (coding == Coding::None) continue;
        auto text = sfnt::slice(t, std::size_t(*strings) + offset, length);
        if (!text) continue;
        std::optional<std::string> lang;
        if (language >= 0x8000 && *format == 1) {
            std::size_t k = language - 0x8000;
            if (k < tag_count) {
                auto tl = sfnt::u16(t, tags_at + k * 4), to = sfnt::u16(t, tags_at + k * 4 + 2);
                if (tl && to) {
                    if (auto tb = sfnt::slice(t, std::size_t(*strings) + *to, *tl)) lang = decode_utf16be(*tb);
                }
            }
        } else if (platform == 3) {
            auto it = std::lower_bound(std::begin(LCID_TAGS), std::end(LCID_TAGS), language,
                                       [](const LcidTag& a, std::uint16_t b) { return a.lcid < b; });
            if (it != std::end(LCID_TAGS) && it->lcid == language) lang = it->tag;
        } else if (platform == 1) {
            for (const auto& [code, tag] : MAC_TAGS)
                if (code == language) lang = tag;
        }
        f(lang, coding, *text);
    }
}

std::string decode(Coding coding, Bytes text) {
    return coding == Coding::MacRoman ? decode_mac_roman(text) : decode_utf16be(text);
}

}  // namespace

std::optional<std::string> name(const sfnt::Face& face, std::span<const std::uint16_t> ids) {
    for (std::uint16_t id : ids) {
        // Best English record: en-US at once, else "en", else no language, else the first.
        int best_rank = 4;
        std::optional<std::string> best;
        for_each_record(face, id, [&](const std::optional<std::string>& lang, Coding coding, Bytes text) {
            int rank = !lang ? 2 : *lang == "en-US" ? 0 : *lang == "en" ? 1 : 3;
            if (rank < best_rank) {
                best_rank = rank;
                best = decode(coding, text);
            }
        });
        if (best && !best->empty()) return best;
    }
    return std::nullopt;
}

std::optional<std::string> name(const sfnt::Face& face, std::initializer_list<std::uint16_t> ids) {
    return name(face, std::span<const std::uint16_t>(ids.begin(), ids.size()));
}

std::vector<LocalizedName> localized(const sfnt::Face& face, std::uint16_t id) {
    std::vector<LocalizedName> out;
    for_each_record(face, id, [&](const std::optional<std::string>& lang, Coding coding, Bytes text) {
        std::string s = decode(coding, text);
        if (!s.empty()) out.push_back({lang, std::move(s)});
    });
    return out;
}

}  // namespace tarnolite_text::fontdb
