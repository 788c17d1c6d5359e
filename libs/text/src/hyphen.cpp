#include "tarnolite/text/hyphen.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "unicode.hpp"

namespace tarnolite_text::hyphen {

namespace {

// A word's entry: never hyphenate (no value) or these break positions.
using Entry = std::optional<std::vector<std::size_t>>;
using Exceptions = std::map<std::string, Entry, std::less<>>;

struct Store {
    std::mutex lock;
    std::shared_ptr<const Exceptions> map = std::make_shared<const Exceptions>();
};

Store& store() {
    static Store s;
    return s;
}

std::u32string decode_all(std::string_view s) {
    std::u32string out;
    for (std::size_t t = 0; t < s.size();) {
        auto [c, len] = unicode::decode(s, t);
        out.push_back(c);
        t += len;
    }
    return out;
}

std::string_view trim(std::string_view s) {
    auto front = [&] {
        auto [c, len] = unicode::decode(s, 0);
        return std::pair{c, len};
    };
    while (!s.empty()) {
        auto [c, len] = front();
        if (!unicode::is_white_space(c)) break;
        s.remove_prefix(len);
    }
    while (!s.empty()) {
        const std::size_t at = unicode::prev_char(s, s.size());
        if (!unicode::is_white_space(unicode::decode(s, at).first)) break;
        s.remove_suffix(s.size() - at);
    }
    return s;
}

bool is_vowel(char32_t c) {
    switch (c) {
        case 'a': case 'e': case 'i': case 'o': case 'u': case 'y':
        case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y':
            return true;
        default:
            return c >= 0x80 && unicode::is_alphabetic(c);
    }
}

bool is_word_char(char32_t c) { return c == 0x27 || c == 0x2019 || unicode::is_alphabetic(c); }

}  // namespace

std::string normalize_word(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    for (std::size_t t = 0; t < word.size();) {
        auto [c, len] = unicode::decode(word, t);
        unicode::append_lower(out, c);
        t += len;
    }
    return out;
}

bool onset_pair(char32_t first, char32_t second) {
    auto lower = [](char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    const char32_t a = lower(first), b = lower(second);
    std::u32string_view firsts;
    switch (b) {
        case 'h': firsts = U"cgpstw"; break;
        case 'l': firsts = U"bcfgkps"; break;
        case 'r': firsts = U"bcdfgkpt"; break;
        case 'u': firsts = U"q"; break;
        default: return false;
    }
    return firsts.find(a) != std::u32string_view::npos;
}

void set_hyphenation_exceptions(std::string_view text) {
    auto map = std::make_shared<Exceptions>();
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t comma = text.find(',', from);
        const std::string_view piece = trim(text.substr(from, comma == std::string_view::npos ? std::string_view::npos
                                                                                                : comma - from));
        from = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
        if (piece.empty()) continue;
        if (piece.find('-') == std::string_view::npos) {
            std::string key = normalize_word(piece);
            if (!key.empty()) (*map)[std::move(key)] = std::nullopt;
            continue;
        }
        std::string key;
        std::size_t chars = 0;
        std::vector<std::size_t> positions;
        for (std::size_t t = 0; t < piece.size();) {
            auto [c, len] = unicode::decode(piece, t);
            t += len;
            if (c == '-') {
                if (chars > 0) positions.push_back(chars);
                continue;
            }
            const std::size_t before = key.size();
            unicode::append_lower(key, c);
            chars += decode_all(std::string_view(key).substr(before)).size();
        }
        if (key.empty()) continue;
        std::erase_if(positions, [&](std::size_t p) { return p == 0 || p >= chars; });
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        (*map)[std::move(key)] = std::move(positions);
    }
    Store& s = store();
    std::lock_guard lock(s.lock);
    s.map = std::move(map);
}

std::vector<std::size_t> hyphen_points(std::string_view word) {
    std::shared_ptr<const Exceptions> map;
    {
        Store& s = store();
        std::lock_guard lock(s.lock);
        map = s.map;
    }
    if (!map->empty()) {
        const auto it = map->find(normalize_word(word));
        if (it != map->end()) return it->second.value_or(std::vector<std::size_t>{});
    }
    const std::u32string c = decode_all(word);
    const std::size_t n = c.size();
    if (n < 6) return {};
    if (!std::all_of(c.begin(), c.end(), is_word_char)) return {};
    if (std::all_of(c.begin(), c.end(), [](char32_t ch) { return unicode::is_uppercase(ch); })) return {};
    std::vector<bool> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = is_vowel(c[i]);
    auto letter = [&](std::size_t i) { return c[i] != 0x27 && c[i] != 0x2019; };
    std::vector<std::size_t> out;
    for (std::size_t p = 3; p + 3 <= n; ++p) {
        if (!letter(p - 1) || !letter(p)) continue;
        if (v[p - 1]) {
            if (v[p]) continue;
            if (v[p + 1] || (onset_pair(c[p], c[p + 1]) && p + 2 < n && v[p + 2])) out.push_back(p);
        } else if (!v[p] && v[p - 2] && v[p + 1] && !onset_pair(c[p - 1], c[p])) {
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace tarnolite_text::hyphen

namespace tarnolite_text::layout {

std::vector<std::size_t> hyphen_breaks(std::string_view text, std::span<const shape::SGlyph> glyphs,
                                       std::size_t start, std::size_t end) {
    end = std::min(end, glyphs.size());
    auto word_char = [&](std::size_t i) {
        const char32_t c = glyphs[i].ch;
        return c == 0x27 || c == 0x2019 || unicode::is_alphabetic(c);
    };
    std::size_t i = start;
    while (i < end && !word_char(i)) ++i;
    if (i >= end) return {};
    while (end > i && !word_char(end - 1)) --end;
    for (std::size_t k = i; k < end; ++k)
        if (!word_char(k)) return {};
    const std::size_t w0 = glyphs[i].cluster;
    const std::size_t w1 = glyphs[end - 1].cluster + glyphs[end - 1].cluster_len;
    if (w0 > w1 || w1 > text.size() || !unicode::is_boundary(text, w0) || !unicode::is_boundary(text, w1)) return {};
    const std::string_view word = text.substr(w0, w1 - w0);
    std::vector<std::size_t> offsets;
    for (std::size_t t = 0; t < word.size();) {
        offsets.push_back(w0 + t);
        t += unicode::decode(word, t).second;
    }
    std::vector<std::size_t> out;
    for (std::size_t p : hyphen::hyphen_points(word)) {
        if (p >= offsets.size()) continue;
        const std::size_t at = offsets[p];
        for (std::size_t k = i + 1; k < end; ++k) {
            if (glyphs[k].cluster == at && glyphs[k - 1].cluster != at) {
                out.push_back(k);
                break;
            }
        }
    }
    return out;
}

}  // namespace tarnolite_text::layout
