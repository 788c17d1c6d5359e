#include "tarnolite/text/thread.hpp"

#include <algorithm>

#include "tarnolite/text/edit.hpp"
#include "tarnolite/text/layout.hpp"

namespace tarnolite_text::thread {

namespace {

using namespace tarnolite_doc::text;

std::vector<ParaStyle> paragraph_styles(const TextObject& t) {
    std::size_t count = 1;
    for (const auto& r : t.runs) count += std::size_t(std::count(r.text.begin(), r.text.end(), '\n'));
    std::vector<ParaStyle> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back(layout::para_style(t, i));
    return out;
}

std::string joined(std::span<const TextRun> runs) {
    std::string s;
    for (const auto& r : runs) s += r.text;
    return s;
}

// The style at byte c: the run holding it, a non-empty run ending at it, or
// past the end the last non-empty run (the first when all are empty).
CharStyle style_at_cut(std::span<const TextRun> runs, std::size_t c) {
    if (runs.empty()) return CharStyle{};
    std::size_t pos = 0;
    for (const auto& r : runs) {
        const std::size_t end = pos + r.text.size();
        if ((pos <= c && c < end) || (end == c && !r.text.empty())) return r.style;
        pos = end;
    }
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        if (!it->text.empty()) return it->style;
    return runs.front().style;
}

std::vector<TextRun> cut(std::span<const TextRun> runs, std::size_t a, std::size_t b, std::size_t style_byte) {
    auto out = edit::slice_runs(std::vector<TextRun>(runs.begin(), runs.end()), a, b);
    if (out.empty()) {
        TextRun empty;
        empty.style = style_at_cut(runs, style_byte);
        out.push_back(std::move(empty));
    }
    return out;
}

}  // namespace

std::vector<ParaStyle> story_paras(std::span<const TextObject> frames, std::span<const bool> own_style) {
    std::vector<ParaStyle> out;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        auto styles = paragraph_styles(frames[k]);
        if (k == 0 || out.empty()) {
            out.insert(out.end(), styles.begin(), styles.end());
            continue;
        }
        const std::string prev = frames[k - 1].plain_text();
        const bool flag = k < own_style.size() && own_style[k];
        if (prev.empty() || prev.back() == '\n' || flag) out.back() = styles.front();
        out.insert(out.end(), styles.begin() + 1, styles.end());
    }
    return out;
}

std::vector<ParaStyle> slice_paras(std::span<const ParaStyle> styles, std::size_t first, std::span<const TextRun> runs) {
    std::size_t n = 0;
    for (const auto& r : runs) n += std::size_t(std::count(r.text.begin(), r.text.end(), '\n'));
    std::vector<ParaStyle> out;
    out.reserve(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
        if (styles.empty()) out.push_back(ParaStyle{});
        else out.push_back(styles[std::min(first + i, styles.size() - 1)]);
    }
    return out;
}

std::vector<Slice> distribute(fontdb::FontDb& db, std::span<const TextObject> frames, std::span<const TextRun> story,
                              std::span<const ParaStyle> styles) {
    std::vector<Slice> out;
    std::vector<TextRun> remaining(story.begin(), story.end());
    std::size_t p = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const TextObject& frame = frames[k];
        std::vector<ParaStyle> own;
        std::span<const ParaStyle> list = styles;
        std::size_t first = p;
        if (styles.empty()) {
            own = {frame.para};
            list = own;
            first = 0;
        }
        const std::string text = joined(remaining);
        const std::size_t L = text.size();
        std::size_t c = L;
        if (k + 1 < frames.size()) {
            TextObject trial = frame;
            trial.runs = remaining;
            trial.paras = slice_paras(list, first, remaining);
            const TextLayout l = layout::layout_with(db, trial, LayoutOptions::of(trial));
            if (l.overflow) {
                c = l.lines.empty() ? 0 : std::min(l.lines.back().byte_end, L);
                while (c < L && text[c] == ' ') ++c;
                if (c < L && text[c] == '\n') ++c;
            }
        }
        Slice slice;
        slice.runs = cut(remaining, 0, c, c);
        auto rest = cut(remaining, c, L, L);
        slice.paras = slice_paras(list, first, slice.runs);
        std::size_t feeds = 0;
        for (const auto& r : slice.runs) feeds += std::size_t(std::count(r.text.begin(), r.text.end(), '\n'));
        if (!styles.empty()) p += feeds;
        out.push_back(std::move(slice));
        remaining = std::move(rest);
    }
    return out;
}

}  // namespace tarnolite_text::thread
