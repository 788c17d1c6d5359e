#include "import/text/runs.hpp"

#include <cmath>
#include <unordered_map>

#include "import/text/model.hpp"
#include "text_util.hpp"

namespace tarnolite_svg::import::text {

using tarnolite_doc::text::CharStyle;
using tarnolite_doc::text::TextRun;

CharStyle styled(const Cell& cell) {
    CharStyle s = cell.style;
    if (!std::isfinite(s.baseline_shift)) s.baseline_shift = 0.0;
    if (std::isfinite(cell.extra) && std::fabs(cell.extra) > 1e-9 && s.size > 0.0) {
        s.kerning = s.kerning.value_or(0.0) + cell.extra / s.size * 1000.0;
    }
    return s;
}

void push(std::vector<TextRun>& runs, std::vector<RefPair>& refs, std::uint32_t ch, CharStyle style,
          const RefPair& pair) {
    if (!runs.empty() && refs.back() == pair && runs.back().style == style) {
        util::append_utf8(runs.back().text, ch);
        return;
    }
    TextRun run;
    util::append_utf8(run.text, ch);
    run.style = std::move(style);
    runs.push_back(std::move(run));
    refs.push_back(pair);
}

Assembled assemble(const std::vector<Cell>& cells, const std::vector<Break>& breaks) {
    Assembled out;
    std::size_t bytes = 0;
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cursor < breaks.size() && breaks[cursor].index == i) {
            const Break& b = breaks[cursor++];
            if (i > 0) {
                const Cell& prev = cells[i - 1];
                const RefPair pair{prev.fill_ref, prev.stroke_ref};
                CharStyle first = styled(prev);
                CharStyle rest = first;
                const double effective = rest.leading.value_or(1.2 * rest.size);
                if (std::fabs(effective - b.leading) > 0.01) rest.leading = b.leading;
                push(out.runs, out.refs, '\n', std::move(first), pair);
                for (std::size_t k = 1; k < b.count; ++k) push(out.runs, out.refs, '\n', rest, pair);
                bytes += b.count;
            }
        }
        out.offsets.push_back(bytes);
        const Cell& c = cells[i];
        push(out.runs, out.refs, c.ch, styled(c), RefPair{c.fill_ref, c.stroke_ref});
        bytes += util::utf8_len(c.ch);
    }
    return out;
}

tarnolite_doc::text::TextObject with_runs(std::vector<TextRun> runs) {
    tarnolite_doc::text::TextObject o = point_object(0.0, 0.0, std::string(), CharStyle{});
    o.runs = std::move(runs);
    return o;
}

tarnolite_doc::text::TextObject point_text(const std::vector<Cell>& cells) {
    return with_runs(assemble(cells, {}).runs);
}

std::pair<std::vector<std::optional<double>>, std::vector<std::optional<double>>> pens(
    const std::vector<LaidGlyph>& glyphs, const std::vector<std::size_t>& offsets) {
    std::unordered_map<std::size_t, std::pair<double, double>> at;
    for (const LaidGlyph& g : glyphs) at.try_emplace(g.cluster, g.x, g.x + g.advance);
    std::vector<std::optional<double>> starts, ends;
    starts.reserve(offsets.size());
    ends.reserve(offsets.size());
    for (const std::size_t o : offsets) {
        if (auto it = at.find(o); it != at.end()) {
            starts.emplace_back(it->second.first);
            ends.emplace_back(it->second.second);
        } else {
            starts.emplace_back();
            ends.emplace_back();
        }
    }
    return {std::move(starts), std::move(ends)};
}

}  // namespace tarnolite_svg::import::text
