#include <algorithm>
#include <cmath>

#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/cmd/typecmd.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/layout.hpp"

namespace tarnolite_engine::cmd::typecmd {
namespace {

using tarnolite_doc::text::AreaFit;
using tarnolite_doc::text::TextKind;
using tarnolite_doc::text::TextObject;
using tarnolite_doc::text::VerticalAlign;
using tarnolite_geom::Rect;

constexpr double CANVAS_LIMIT = 4'000'000.0;
constexpr double TRIAL_HEIGHT_CAP = 100'000.0;
constexpr double MIN_FRAME_HEIGHT = 1.0;
constexpr double TOLERANCE = 1e-6;
constexpr double BISECTION_TOLERANCE = 0.01;
constexpr int BISECTION_STEPS = 24;

// One paragraph style per paragraph (line feeds plus one): padded with
// copies of the last entry, or cut. Without a list every paragraph takes the
// object's own style, and that stays so.
void normalize_paras(TextObject& text) {
    if (text.paras.empty()) return;
    std::size_t count = 1;
    for (const auto& run : text.runs) count += std::size_t(std::count(run.text.begin(), run.text.end(), '\n'));
    text.paras.resize(count, text.paras.back());
}

tarnolite_text::TextLayout lay_out(const TextObject& text) {
    return tarnolite_text::layout::layout(tarnolite_text::fontdb::FontDb::global(), text);
}

bool is_area(const TextObject& text) { return std::holds_alternative<TextKind::Area>(text.kind.value); }

// Lays the trial out in the rectangle (x0, y0, w, h); true when it overflows.
bool overflows(TextObject& trial, double x0, double y0, double w, double h) {
    auto_height(x0, y0, trial, w, h);
    return lay_out(trial).overflow;
}

void grow_to_text(TextObject& text, const Rect& frame) {
    const double limit = std::min(CANVAS_LIMIT - frame.y0, TRIAL_HEIGHT_CAP);
    if (!(limit > MIN_FRAME_HEIGHT)) return;
    TextObject trial = text;
    const double w = frame.width();
    const double gutter = std::max(text.area.gutter, 0.0);
    const std::uint64_t columns = text.area.columns;
    const double column =
        columns < 2 ? w : std::max((w - double(columns - 1) * gutter) / double(columns), 1.0);
    auto_height(frame.x0, frame.y0, trial, column, limit);
    trial.area.columns = 1;
    trial.area.vertical_align = VerticalAlign::Top;
    const auto measured = lay_out(trial);
    std::optional<double> bottom;
    for (const auto& line : measured.lines) {
        const double b = line.baseline + line.descent;
        if (std::isfinite(b)) bottom = bottom ? std::max(*bottom, b) : b;
    }
    if (!bottom) return;
    double needed = std::clamp(std::max(text.area.inset, 0.0) + *bottom - frame.y0, MIN_FRAME_HEIGHT, limit);
    if (columns >= 2) {
        trial.area.columns = columns;
        if (overflows(trial, frame.x0, frame.y0, w, needed)) return;
        double lo = 1.0, hi = needed;
        for (int step = 0; step < BISECTION_STEPS && hi - lo > BISECTION_TOLERANCE; ++step) {
            const double mid = (lo + hi) / 2.0;
            (overflows(trial, frame.x0, frame.y0, w, mid) ? lo : hi) = mid;
        }
        needed = hi;
    }
    const double height = frame.height();
    if (std::abs(needed - height) <= TOLERANCE || !is_area(text)) return;
    const double factor = needed / height;
    auto& path = std::get<TextKind::Area>(text.kind.value).frame;
    auto scaled = path;
    const auto move = [&](tarnolite_geom::Point& p) { p.y = frame.y0 + (p.y - frame.y0) * factor; };
    for (auto& sub : scaled.subpaths)
        for (auto& a : sub.anchors) {
            move(a.p);
            move(a.in);
            move(a.out);
        }
    const auto b = scaled.bounds();
    if (!b) return;
    for (double v : {b->x0, b->y0, b->x1, b->y1})
        if (!std::isfinite(v) || std::abs(v) > CANVAS_LIMIT) return;
    path = std::move(scaled);
}

}  // namespace

std::optional<Rect> auto_height_frame(const TextObject& text) {
    const auto* area = std::get_if<TextKind::Area>(&text.kind.value);
    if (!area || !std::holds_alternative<AreaFit::AutoHeight>(text.area.fit.value) || text.vertical ||
        text.area.rows > 1 || area->frame.subpaths.size() != 1)
        return std::nullopt;
    const auto b = area->frame.bounds();
    if (!b || !std::isfinite(b->x0) || !std::isfinite(b->y0) || !std::isfinite(b->x1) || !std::isfinite(b->y1))
        return std::nullopt;
    const double w = b->width(), h = b->height();
    if (!(w > TOLERANCE) || !(h > TOLERANCE)) return std::nullopt;
    const double enclosed = std::abs(tarnolite_geom::signed_area(area->frame.to_bezpath()));
    if (std::abs(enclosed - w * h) > TOLERANCE * w * h) return std::nullopt;
    return b;
}

void auto_height(double x, double y, TextObject& text, double width, double height) {
    auto* area = std::get_if<TextKind::Area>(&text.kind.value);
    if (!area) return;
    using tarnolite_geom::Point;
    area->frame.subpaths = {tarnolite_geom::path::SubPath::polyline(
        {Point{x, y}, Point{x + width, y}, Point{x + width, y + height}, Point{x, y + height}}, true)};
}

void refresh_bounds(TextObject& text) {
    normalize_paras(text);
    if (const auto frame = auto_height_frame(text)) grow_to_text(text, *frame);
    const auto laid = lay_out(text);
    text.layout_bounds = laid.bounds;
    text.layout_baselines = laid.baselines();
}

}  // namespace tarnolite_engine::cmd::typecmd
