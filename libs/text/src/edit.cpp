#include "tarnolite/text/edit.hpp"

#include <algorithm>

#include "unicode.hpp"

namespace tarnolite_text::edit {

namespace {

using tarnolite_doc::text::CharStyle;
using tarnolite_doc::text::TextRun;

constexpr std::string_view OBJECT_REPLACEMENT = "\xEF\xBF\xBC";

bool word_char(char32_t c) {
    return c == '_' || c == 0x27 || c == 0x2019 || unicode::is_alphabetic(c) || unicode::is_numeric(c);
}

bool space_char(char32_t c) { return c != '\n' && unicode::is_white_space(c); }

char32_t at(std::string_view text, std::size_t offset) { return unicode::decode(text, offset).first; }

std::string joined(const Runs& runs) {
    std::string out;
    for (const auto& r : runs) out += r.text;
    return out;
}

}  // namespace

std::size_t runs_len(const Runs& runs) {
    std::size_t n = 0;
    for (const auto& r : runs) n += r.text.size();
    return n;
}

CharStyle style_at(const Runs& runs, std::size_t offset) {
    if (runs.empty()) return CharStyle{};
    std::size_t end = 0;
    for (const auto& r : runs) {
        end += r.text.size();
        if (end >= offset) return r.style;
    }
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        if (!it->text.empty()) return it->style;
    return runs.front().style;
}

CharStyle insertion_style(const Runs& runs, std::size_t start, std::size_t end) {
    if (start < end) {
        std::size_t e = 0;
        for (const auto& r : runs) {
            e += r.text.size();
            if (e > start) return r.style;
        }
    }
    return style_at(runs, start);
}

Runs slice_runs(const Runs& runs, std::size_t start, std::size_t end) {
    Runs out;
    if (start >= end) return out;
    std::size_t pos = 0;
    for (const auto& r : runs) {
        const std::size_t rs = pos, re = pos + r.text.size();
        pos = re;
        const std::size_t a = std::max(rs, start), b = std::min(re, end);
        if (a >= b) continue;
        const std::size_t la = unicode::floor_char(r.text, a - rs), lb = unicode::floor_char(r.text, b - rs);
        if (la >= lb) continue;
        TextRun piece;
        piece.text = r.text.substr(la, lb - la);
        piece.style = r.style;
        piece.inline_art = r.inline_art;
        out.push_back(std::move(piece));
    }
    return out;
}

std::size_t split_at(Runs& runs, std::size_t offset) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::size_t rs = pos, re = pos + runs[i].text.size();
        if (offset == rs) return i;
        if (offset > rs && offset < re) {
            const std::size_t cut = unicode::floor_char(runs[i].text, offset - rs);
            if (cut == 0) return i;
            TextRun tail;
            tail.text = runs[i].text.substr(cut);
            tail.style = runs[i].style;
            tail.inline_art = runs[i].inline_art;
            runs[i].text.resize(cut);
            runs.insert(runs.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
            return i + 1;
        }
        pos = re;
    }
    return runs.size();
}

void normalize(Runs& runs) {
    const std::optional<CharStyle> first = runs.empty() ? std::nullopt : std::optional(runs.front().style);
    Runs out;
    out.reserve(runs.size());
    for (auto& r : runs) {
        if (r.text.empty()) continue;
        if (r.inline_art && r.text != OBJECT_REPLACEMENT) r.inline_art.reset();
        if (!r.inline_art && !out.empty() && !out.back().inline_art && out.back().style == r.style) {
            out.back().text += r.text;
            continue;
        }
        out.push_back(std::move(r));
    }
    if (out.empty()) {
        TextRun empty;
        if (first) empty.style = *first;
        out.push_back(std::move(empty));
    }
    runs = std::move(out);
}

std::size_t replace_range_styled(Runs& runs, std::size_t start, std::size_t end, const Runs& inserted) {
    const std::string text = joined(runs);
    const std::size_t s = unicode::floor_char(text, start), e = unicode::floor_char(text, end);
    const std::size_t a = std::min(s, e), b = std::max(s, e);
    const std::size_t i = split_at(runs, a);
    const std::size_t j = split_at(runs, b);
    runs.erase(runs.begin() + std::ptrdiff_t(i), runs.begin() + std::ptrdiff_t(std::max(i, j)));
    runs.insert(runs.begin() + std::ptrdiff_t(i), inserted.begin(), inserted.end());
    normalize(runs);
    return a + runs_len(inserted);
}

std::size_t replace_range(Runs& runs, std::size_t start, std::size_t end, std::string_view text) {
    TextRun r;
    r.text = std::string(text);
    r.style = insertion_style(runs, start, end);
    return replace_range_styled(runs, start, end, Runs{std::move(r)});
}

std::size_t floor_char(std::string_view text, std::size_t offset) { return unicode::floor_char(text, offset); }

std::size_t next_char(std::string_view text, std::size_t offset) {
    const std::size_t o = floor_char(text, offset);
    if (o >= text.size()) return text.size();
    return o + unicode::decode(text, o).second;
}

std::size_t prev_char(std::string_view text, std::size_t offset) {
    return unicode::prev_char(text, floor_char(text, offset));
}

std::size_t next_word(std::string_view text, std::size_t offset) {
    std::size_t o = floor_char(text, offset);
    while (o < text.size() && !word_char(at(text, o))) o = next_char(text, o);
    while (o < text.size() && word_char(at(text, o))) o = next_char(text, o);
    return o;
}

std::size_t prev_word(std::string_view text, std::size_t offset) {
    std::size_t o = floor_char(text, offset);
    while (o > 0 && !word_char(at(text, unicode::prev_char(text, o)))) o = unicode::prev_char(text, o);
    while (o > 0 && word_char(at(text, unicode::prev_char(text, o)))) o = unicode::prev_char(text, o);
    return o;
}

std::pair<std::size_t, std::size_t> word_at(std::string_view text, std::size_t offset) {
    if (text.empty()) return {0, 0};
    std::size_t o = floor_char(text, offset);
    std::size_t start;
    if (o >= text.size()) start = unicode::prev_char(text, text.size());
    else if (word_char(at(text, o))) start = o;
    else if (o > 0 && word_char(at(text, unicode::prev_char(text, o)))) start = unicode::prev_char(text, o);
    else start = o;
    const char32_t c = at(text, start);
    auto extend = [&](auto pred) {
        std::size_t a = start, b = next_char(text, start);
        while (a > 0 && pred(at(text, unicode::prev_char(text, a)))) a = unicode::prev_char(text, a);
        while (b < text.size() && pred(at(text, b))) b = next_char(text, b);
        return std::pair{a, b};
    };
    if (word_char(c)) return extend(word_char);
    if (space_char(c)) return extend(space_char);
    return {start, next_char(text, start)};
}

std::pair<std::size_t, std::size_t> paragraph_at(std::string_view text, std::size_t offset) {
    const std::size_t o = floor_char(text, offset);
    const std::size_t before = o == 0 ? std::string_view::npos : text.rfind('\n', o - 1);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t after = text.find('\n', o);
    return {start, after == std::string_view::npos ? text.size() : after};
}

}  // namespace tarnolite_text::edit
