#include "tarnolite/color/recolor/color_key.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "numeric.hpp"
#include "unicode_space.hpp"

namespace tarnolite_color::recolor {

namespace {

struct ModelScale {
    std::size_t count;
    float factor;
    std::string_view word;
};

ModelScale scale_of(Model model) {
    switch (model) {
    case Model::Rgb: return {3, 25500.0f, "rgb"};
    case Model::Cmyk: return {4, 10000.0f, "cmyk"};
    case Model::Gray: return {1, 10000.0f, "gray"};
    case Model::Lab: return {3, 100.0f, "lab"};
    }
    return {3, 25500.0f, "rgb"};
}

// Nearest integer, halves away from zero, saturating; NaN gives 0.
std::int32_t to_key_value(float scaled) {
    return tarnolite_color::detail::saturating_i32(std::round(scaled));
}

float clamp_or_zero(float x, float lo, float hi) { return std::isnan(x) ? 0.0f : std::clamp(x, lo, hi); }

// Decodes one UTF-8 sequence at `i`; an invalid byte decodes as itself so
// that it never counts as whitespace.
char32_t decode_utf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) -> int {
        if (i + k >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0) {
        const int c1 = cont(1);
        if (c1 >= 0) {
            i += 2;
            return static_cast<char32_t>(((b0 & 0x1F) << 6) | c1);
        }
    } else if ((b0 & 0xF0) == 0xE0) {
        const int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1;
        if (c2 >= 0) {
            i += 3;
            return static_cast<char32_t>(((b0 & 0x0F) << 12) | (c1 << 6) | c2);
        }
    } else if ((b0 & 0xF8) == 0xF0) {
        const int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1, c3 = c2 >= 0 ? cont(3) : -1;
        if (c3 >= 0) {
            i += 4;
            return static_cast<char32_t>(((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3);
        }
    }
    ++i;
    return 0xFFFD;
}

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    std::size_t word_start = std::string_view::npos;
    while (i < text.size()) {
        const std::size_t at = i;
        const char32_t c = decode_utf8(text, i);
        if (tarnolite_color::detail::is_white_space(c)) {
            if (word_start != std::string_view::npos)
                words.push_back(text.substr(word_start, at - word_start));
            word_start = std::string_view::npos;
        } else if (word_start == std::string_view::npos) {
            word_start = at;
        }
    }
    if (word_start != std::string_view::npos) words.push_back(text.substr(word_start));
    return words;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Optional sign, digits with an optional fraction (a bare leading or
// trailing point allowed), optional exponent; finite single-precision values
// only, so "inf", "nan" and overflowing numbers are refused.
std::optional<float> parse_number(std::string_view word) {
    std::size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    const std::size_t body = i;
    std::size_t digits = 0;
    while (i < word.size() && is_digit(word[i])) ++i, ++digits;
    if (i < word.size() && word[i] == '.') {
        ++i;
        while (i < word.size() && is_digit(word[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < word.size() && is_digit(word[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return std::nullopt;
    }
    if (i != word.size()) return std::nullopt;

    const bool negative = body > 0 && word[0] == '-';
    const std::string_view magnitude = word.substr(body);
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(magnitude.data(), magnitude.data() + magnitude.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Overflow is an infinity (refused); underflow rounds toward zero.
        double wide = 0.0;
        const auto [wend, wec] = std::from_chars(magnitude.data(), magnitude.data() + magnitude.size(), wide);
        if (wec != std::errc() || !std::isfinite(static_cast<float>(wide))) return std::nullopt;
        value = static_cast<float>(wide);
    } else if (ec != std::errc() || end != magnitude.data() + magnitude.size()) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::optional<Model> parse_model_word(std::string_view word) {
    std::string lower(word);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower == "rgb") return Model::Rgb;
    if (lower == "cmyk") return Model::Cmyk;
    if (lower == "gray") return Model::Gray;
    if (lower == "lab") return Model::Lab;
    return std::nullopt;
}

}  // namespace

ColorKey ColorKey::of(const Color& color) {
    ColorKey key;
    key.model = color.model();
    const float factor = scale_of(key.model).factor;
    auto unit = [&](float x) { return to_key_value(clamp_or_zero(x, 0.0f, 1.0f) * factor); };
    if (const Rgb* c = color.if_rgb()) {
        key.values = {unit(c->r), unit(c->g), unit(c->b), 0};
    } else if (const Cmyk* c = color.if_cmyk()) {
        key.values = {unit(c->c), unit(c->m), unit(c->y), unit(c->k)};
    } else if (const Gray* c = color.if_gray()) {
        key.values = {unit(c->k), 0, 0, 0};
    } else if (const Lab* c = color.if_lab()) {
        const float a = std::isnan(c->a) ? 0.0f : c->a;
        const float b = std::isnan(c->b) ? 0.0f : c->b;
        key.values = {to_key_value(clamp_or_zero(c->l, 0.0f, 100.0f) * factor), to_key_value(a * factor),
                      to_key_value(b * factor), 0};
    }
    return key;
}

std::optional<ColorKey> ColorKey::parse(std::string_view text) {
    const std::vector<std::string_view> words = split_words(text);
    if (words.empty()) return std::nullopt;
    const std::optional<Model> model = parse_model_word(words.front());
    if (!model) return std::nullopt;
    if (words.size() - 1 != scale_of(*model).count) return std::nullopt;
    std::array<float, 4> n{};
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::optional<float> v = parse_number(words[i]);
        if (!v) return std::nullopt;
        n[i - 1] = *v;
    }
    switch (*model) {
    case Model::Rgb: return of(Color::rgb(n[0] / 255.0f, n[1] / 255.0f, n[2] / 255.0f));
    case Model::Cmyk: return of(Color::cmyk(n[0] / 100.0f, n[1] / 100.0f, n[2] / 100.0f, n[3] / 100.0f));
    case Model::Gray: return of(Color::gray(n[0] / 100.0f));
    case Model::Lab: return of(Color::lab(n[0], n[1], n[2]));
    }
    return std::nullopt;
}

std::string ColorKey::fmt() const {
    const ModelScale scale = scale_of(model);
    std::string out(scale.word);
    for (std::size_t i = 0; i < scale.count; ++i) {
        // Widened so that the most negative value has a magnitude.
        const std::int64_t v = values[i];
        const std::int64_t magnitude = v < 0 ? -v : v;
        std::string number = fmt::format("{}{}.{:02}", v < 0 ? "-" : "", magnitude / 100, magnitude % 100);
        while (number.back() == '0') number.pop_back();
        if (number.back() == '.') number.pop_back();
        out += ' ';
        out += number;
    }
    return out;
}

Color ColorKey::to_color() const {
    const float f = scale_of(model).factor;
    auto v = [&](std::size_t i) { return static_cast<float>(values[i]) / f; };
    switch (model) {
    case Model::Rgb: return Color::rgb(v(0), v(1), v(2));
    case Model::Cmyk: return Color::cmyk(v(0), v(1), v(2), v(3));
    case Model::Gray: return Color::gray(v(0));
    case Model::Lab: return Color::lab(v(0), v(1), v(2));
    }
    return Color::rgb(v(0), v(1), v(2));
}

std::size_t ColorKey::hash() const {
    // FNV-1a over the model byte and the four values.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&](std::uint64_t x, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            h ^= (x >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    mix(static_cast<std::uint8_t>(model), 1);
    for (std::int32_t v : values) mix(static_cast<std::uint32_t>(v), 4);
    return static_cast<std::size_t>(h);
}

}  // namespace tarnolite_color::recolor
