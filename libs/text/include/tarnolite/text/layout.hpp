// Text layout: lays a text object out into a `TextLayout`. The driver picks
// the road by the object's kind (point, area, on a path) and direction; line
// flowing shapes, orders, breaks and places each paragraph; emission turns
// shaped glyphs into positioned outlines.
//
// A pass keeps all its state in its own context and only reads the text
// object and the font database (under the database's own locks), so passes
// over different objects may run on different threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/geom/arc.hpp"
#include "tarnolite/text/bidi.hpp"
#include "tarnolite/text/region.hpp"
#include "tarnolite/text/shape.hpp"
#include "tarnolite/text/text_layout.hpp"

namespace tarnolite_text::fontdb {
class FontDb;
}

namespace tarnolite_text::layout {

// The vertical extent of a line, points.
struct Metrics {
    double ascent = 0.0;
    double descent = 0.0;
    double leading = 0.0;
    double cap_height = 0.0;
    double x_height = 0.0;
    double em_top = 0.0;

    static std::optional<Metrics> max(std::span<const shape::SGlyph> glyphs);
};

struct Slot {
    enum class Kind : std::uint8_t { NewLine, Further, NoRoom };
    double y = 0.0;
    double x0 = 0.0;
    double x1 = 0.0;
    Kind kind = Kind::NoRoom;
};

// Where the next line goes.
struct Pen {
    // Absent for point text.
    std::vector<Region>* regions = nullptr;
    std::size_t region = 0;
    bool started = false;
    double baseline = 0.0;
    std::optional<double> em_line;
    double pending = 0.0;
    std::vector<std::tuple<double, double, double>> slots;
    tarnolite_doc::text::FirstBaseline first_baseline = tarnolite_doc::text::FirstBaseline::Ascent;
    double first_baseline_min = 0.0;
    bool em_box_top = false;

    Slot place(const Metrics& m, double left_indent, double right_indent);
    // Moves on to the next region.
    void next_region();
};

struct RunRef {
    std::size_t start = 0;
    std::size_t end = 0;
    const tarnolite_doc::text::TextRun* run = nullptr;
};

// The context of one layout pass.
class Ctx {
public:
    Ctx(fontdb::FontDb& db, const tarnolite_doc::text::TextObject& object, LayoutOptions options);

    tarnolite_doc::text::CharStyle style;
    std::vector<RunRef> runs;
    std::vector<const tarnolite_doc::text::InlineArt*> inlines;
    TextLayout out;
    fontdb::FontDb& db;
    std::string text;
    LayoutOptions options;
    bool on_path = false;
    bool vertical = false;

    // The style of byte t: the run containing it, else the one containing
    // the byte before, else the first run, else the default.
    const tarnolite_doc::text::CharStyle& style_at(std::size_t t) const;
    // The face a style names, looked up once per pass.
    fontdb::FontFacePtr face_of(const tarnolite_doc::text::CharStyle& s);
    // The paragraph's shaped glyphs in logical order.
    std::vector<shape::SGlyph> shape_para(std::size_t start, std::size_t end, const BidiAnalysis* analysis);
    // Appends one positioned glyph set by the placement transform `t`.
    void emit(const shape::SGlyph& g, const tarnolite_geom::Affine& t, double x, double y, double angle,
              double advance, std::uint32_t line);

private:
    std::map<std::tuple<std::string, std::string, std::optional<std::string>>, fontdb::FontFacePtr> m_faces;
};

// Shaping of a byte range with the given runs and levels (spans, faces,
// fallback, segments, logical order).
void shape_range(Ctx& ctx, std::size_t start, std::size_t end, const BidiAnalysis* analysis,
                 std::vector<shape::SGlyph>& out);

// The paragraph ranges of the text: cut at every line feed.
std::vector<std::pair<std::size_t, std::size_t>> paragraphs(std::string_view text);
// The paragraph style of paragraph i.
const tarnolite_doc::text::ParaStyle& para_style(const tarnolite_doc::text::TextObject& object, std::size_t i);

// Candidate breaks of a paragraph for the composer.
struct Candidate {
    std::size_t index = 0;
    double hyphen_width = 0.0;
};
std::vector<Candidate> candidates(std::string_view text, std::span<const shape::SGlyph> glyphs, bool hyphenate,
                                  tarnolite_doc::text::Kinsoku kinsoku);

// Flows the paragraphs into lines (no regions: point text).
void flow(Ctx& ctx, std::span<const std::pair<std::size_t, std::size_t>> paras,
          const tarnolite_doc::text::TextObject& object, std::vector<Region>* regions);

// Type on a path.
std::vector<double> path_steps(const tarnolite_geom::arc::ArcPath& path, std::span<const shape::SGlyph> glyphs,
                               double start, double spacing);
void layout_on_path(Ctx& ctx, std::span<const std::pair<std::size_t, std::size_t>> paras,
                    const tarnolite_doc::text::TextObject& object);

// Free space of each area cell.
struct CellSpace {
    bool present = false;
    double top = 0.0;
    double bottom = 0.0;
    std::size_t lines = 0;
};
std::vector<CellSpace> cell_space(std::span<const LineInfo> lines, std::span<const Region> regions);
void align_cells(Ctx& ctx, std::span<const std::pair<std::size_t, std::size_t>> paras,
                 const tarnolite_doc::text::TextObject& object, std::vector<Region>& regions);

// The driver.
TextLayout layout(fontdb::FontDb& db, const tarnolite_doc::text::TextObject& object);
TextLayout layout_with(fontdb::FontDb& db, const tarnolite_doc::text::TextObject& object,
                       const LayoutOptions& options);
TextLayout layout_once(fontdb::FontDb& db, const tarnolite_doc::text::TextObject& object,
                       const LayoutOptions& options);

// Underlines and strikethroughs: (run index, closed rectangle).
using Decoration = std::pair<std::uint32_t, tarnolite_geom::BezPath>;
std::vector<Decoration> decorations(const TextLayout& layout, fontdb::FontDb& db,
                                    const tarnolite_doc::text::TextObject& object);

}  // namespace tarnolite_text::layout
