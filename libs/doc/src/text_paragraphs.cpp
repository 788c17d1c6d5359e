// Paragraph bookkeeping of text objects: the plain text, paragraphs found by
// line feeds across run boundaries, and the per-paragraph styles kept in step
// with edits. Everything here is linear in the text and never fails.
#include <algorithm>
#include <cmath>

#include "tarnolite/doc/text_object.hpp"

namespace tarnolite_doc::text {

namespace {

std::size_t line_feeds(std::string_view text) { return static_cast<std::size_t>(std::ranges::count(text, '\n')); }

// Line feeds among the first `n` bytes of the plain text, without joining it.
std::size_t line_feeds_before(const std::vector<TextRun>& runs, std::size_t n) {
    std::size_t count = 0;
    for (const auto& run : runs) {
        if (n == 0) break;
        const std::size_t take = std::min(n, run.text.size());
        count += line_feeds(std::string_view(run.text).substr(0, take));
        n -= take;
    }
    return count;
}

std::size_t text_size(const std::vector<TextRun>& runs) {
    std::size_t n = 0;
    for (const auto& run : runs) n += run.text.size();
    return n;
}

}  // namespace

double InlineArt::safe_shift() const {
    if (!std::isfinite(baseline_shift)) return 0.0;
    return std::clamp(baseline_shift, -100'000.0, 100'000.0);
}

TextRun TextRun::make_inline(InlineArt art, CharStyle style) {
    return TextRun{std::string(INLINE_ART_CHAR), std::move(style), std::move(art)};
}

std::string TextObject::plain_text() const {
    std::string out;
    out.reserve(text_size(runs));
    for (const auto& run : runs) out += run.text;
    return out;
}

std::size_t TextObject::paragraph_count() const {
    std::size_t n = 1;
    for (const auto& run : runs) n += line_feeds(run.text);
    return n;
}

std::vector<ParaStyle> TextObject::paragraph_styles() const {
    const std::size_t n = paragraph_count();
    if (paras.empty()) return std::vector<ParaStyle>(n, para);
    std::vector<ParaStyle> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(i < paras.size() ? paras[i] : paras.back());
    return out;
}

void TextObject::set_paragraph_styles(std::vector<ParaStyle> styles) {
    if (!styles.empty()) para = styles.front();
    paras = std::move(styles);
    normalize_paras();
}

void TextObject::normalize_paras() {
    if (paras.empty()) return;
    const std::size_t n = paragraph_count();
    if (paras.size() < n) {
        // Padded with the last entry, not with `para`: a new paragraph at the
        // end continues the style of the one before it.
        const ParaStyle last = paras.back();
        paras.resize(n, last);
    } else {
        paras.resize(n);
    }
    paras.front() = para;
    // Exact comparison: a NaN attribute keeps the list.
    if (std::ranges::all_of(paras, [&](const ParaStyle& p) { return p == para; })) paras.clear();
}

void TextObject::splice_paras(std::size_t start, std::size_t end, std::string_view replacement) {
    if (paras.empty()) return;
    const auto [first, past] = paragraphs_in(start, end);
    std::vector<ParaStyle> styles = paragraph_styles();
    const std::size_t formed = line_feeds(replacement) + 1;
    std::vector<ParaStyle> out;
    out.reserve(first + formed + (styles.size() - past));
    out.insert(out.end(), std::make_move_iterator(styles.begin()),
               std::make_move_iterator(styles.begin() + static_cast<std::ptrdiff_t>(first)));
    const ParaStyle started = styles[first];
    out.insert(out.end(), formed, started);
    out.insert(out.end(), std::make_move_iterator(styles.begin() + static_cast<std::ptrdiff_t>(past)),
               std::make_move_iterator(styles.end()));
    paras = std::move(out);
    para = paras.front();
}

std::pair<std::size_t, std::size_t> TextObject::paragraphs_in(std::size_t a, std::size_t b) const {
    const std::size_t size = text_size(runs);
    const std::size_t lo = std::min(std::min(a, b), size);
    const std::size_t hi = std::min(std::max(a, b), size);
    return {line_feeds_before(runs, lo), 1 + line_feeds_before(runs, hi)};
}

void TextObject::set_all_paras(ParaStyle style) {
    para = std::move(style);
    paras.clear();
}

std::vector<const ParaStyle*> TextObject::para_styles() const {
    std::vector<const ParaStyle*> out;
    out.reserve(1 + paras.size());
    out.push_back(&para);
    for (const auto& p : paras) out.push_back(&p);
    return out;
}

std::vector<ParaStyle*> TextObject::para_styles_mut() {
    std::vector<ParaStyle*> out;
    out.reserve(1 + paras.size());
    out.push_back(&para);
    for (auto& p : paras) out.push_back(&p);
    return out;
}

CharStyle TextObject::first_style() const { return runs.empty() ? CharStyle{} : runs.front().style; }

}  // namespace tarnolite_doc::text
