#include "tarnolite/render/raster/context.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "raster/display_list.hpp"
#include "raster/scan.hpp"
#include "tarnolite/base/internal_error.hpp"

namespace tarnolite_render::raster {

using tarnolite_geom::Affine;
using tarnolite_geom::BezPath;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;
using tarnolite_geom::path::FillRule;

namespace detail {

Box Box::intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Box Box::unite(const Box& o) const {
    if (o.empty()) return *this;
    if (empty()) return o;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

namespace {

// The device box and the far test of a rectangle already mapped to device
// space (one mapping serves both).
// Far outside the limit is simply outside: coordinates are held within
// ±1e9 (whole numbers, so holding before or after rounding is the same) and
// then rounded down or up through the integer conversion, which truncates.
constexpr double REACH = 1e9;

std::int32_t floor_held(double v) {
    const double c = std::clamp(v, -REACH, REACH);
    const auto t = static_cast<std::int32_t>(c);
    return static_cast<double>(t) > c ? t - 1 : t;
}

std::int32_t ceil_held(double v) {
    const double c = std::clamp(v, -REACH, REACH);
    const auto t = static_cast<std::int32_t>(c);
    return static_cast<double>(t) < c ? t + 1 : t;
}

Box device_box_of(const Rect& d, std::int32_t margin, const Box& limit) {
    if (!std::isfinite(d.x0) || !std::isfinite(d.y0) || !std::isfinite(d.x1) || !std::isfinite(d.y1)) return {};
    const Box b{floor_held(d.x0) - margin, floor_held(d.y0) - margin, ceil_held(d.x1) + margin,
                ceil_held(d.y1) + margin};
    return b.intersect(limit);
}

bool far_device(const Rect& d) {
    constexpr double limit = 4194304.0;
    return !(std::fabs(d.x0) <= limit && std::fabs(d.x1) <= limit && std::fabs(d.y0) <= limit &&
             std::fabs(d.y1) <= limit);
}

}  // namespace

Box device_box(const Rect& user, const Affine& xf, std::int32_t margin, const Box& limit) {
    return device_box_of(xf.transform_rect_bbox(user), margin, limit);
}

bool reaches_far(const Rect& user, const Affine& xf) { return far_device(xf.transform_rect_bbox(user)); }

}  // namespace detail

using detail::Box;

std::optional<Rect> control_box(const BezPath& path) {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    bool any = false;
    bool finite = true;
    const auto add = [&](Point p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            finite = false;
            return;
        }
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
        any = true;
    };
    for (const auto& el : path) {
        std::visit(
            [&](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, tarnolite_geom::MoveTo> || std::is_same_v<E, tarnolite_geom::LineTo>) {
                    add(e.p);
                } else if constexpr (std::is_same_v<E, tarnolite_geom::QuadTo>) {
                    add(e.c);
                    add(e.p);
                } else if constexpr (std::is_same_v<E, tarnolite_geom::CurveTo>) {
                    add(e.c1);
                    add(e.c2);
                    add(e.p);
                }
            },
            el);
    }
    if (!finite || !any) return std::nullopt;
    return Rect{x0, y0, x1, y1};
}

namespace {

bool valid_dashes(const std::vector<double>& dashes) {
    double sum = 0.0;
    for (double d : dashes) {
        if (!std::isfinite(d) || d < 0.0) return false;
        sum += d;
    }
    return sum > 0.0 && std::isfinite(sum);
}

// How far a stroke can paint beyond its path, in user units.
double stroke_reach(const StrokeStyle& s) {
    double factor = 1.0;
    if (s.join == LineJoin::Miter) factor = std::max(factor, std::isfinite(s.miter_limit) ? s.miter_limit : 1.0);
    if (s.cap == LineCap::Square) factor = std::max(factor, std::sqrt(2.0));
    return std::fabs(s.width) * 0.5 * factor;
}

void release(detail::PaintState& p) {
    if (!std::holds_alternative<SolidPaint>(p.paint)) p.paint = SolidPaint{};
}

void release(StrokeStyle& s) {
    if (s.dashes.capacity() != 0) s.dashes = {};
}

// Values the commands point at, kept in fixed blocks so that their addresses
// hold while more are added, and reused after a reset instead of freed.
template <class T>
class Pool {
public:
    // A slot to fill, holding whatever it held before.
    T& next() {
        if (m_used == m_blocks.size() * BLOCK) m_blocks.push_back(std::make_unique<T[]>(BLOCK));
        T& slot = m_blocks[m_used / BLOCK][m_used % BLOCK];
        ++m_used;
        return slot;
    }
    const T* add(T value) {
        T& slot = next();
        slot = std::move(value);
        return &slot;
    }
    // Asks for the slot that the `k`-th next value will take, if it exists.
    void prefetch_ahead(std::size_t k) const {
        const std::size_t i = m_used + k;
        if (i < m_blocks.size() * BLOCK) {
            const char* slot = reinterpret_cast<const char*>(&m_blocks[i / BLOCK][i % BLOCK]);
            __builtin_prefetch(slot, 1);
            __builtin_prefetch(slot + 64, 1);
        }
    }

    // The last `n` values added, most recent first.
    template <class Fn>
    const T* find_recent(std::size_t n, Fn same) const {
        for (std::size_t i = m_used; i > 0 && m_used - i < n; --i) {
            const T& v = m_blocks[(i - 1) / BLOCK][(i - 1) % BLOCK];
            if (same(v)) return &v;
        }
        return nullptr;
    }
    // Notes that a value added since the last clear holds memory of its own.
    void note_held() { m_held = true; }

    // Forgets every value; what they hold (gradient stops, images, dashes)
    // is let go.
    void clear() {
        if (m_held) {
            for (std::size_t i = 0; i < m_used; ++i) release(m_blocks[i / BLOCK][i % BLOCK]);
        }
        m_held = false;
        m_used = 0;
    }

private:
    static constexpr std::size_t BLOCK = 1024;
    std::vector<std::unique_ptr<T[]>> m_blocks;
    std::size_t m_used = 0;
    bool m_held = false;
};

template <class T>
bool same_bits(const T& a, const T& b) {
    return std::bit_cast<std::array<unsigned char, sizeof(T)>>(a) == std::bit_cast<std::array<unsigned char, sizeof(T)>>(b);
}

// Styles are shared by value, bit for bit (a dash offset of -0 is not taken
// for one of 0).
bool same_style(const StrokeStyle& a, const StrokeStyle& b) {
    if (!same_bits(a.width, b.width) || a.cap != b.cap || a.join != b.join || !same_bits(a.miter_limit, b.miter_limit) ||
        !same_bits(a.dash_offset, b.dash_offset) || a.dashes.size() != b.dashes.size())
        return false;
    for (std::size_t i = 0; i < a.dashes.size(); ++i)
        if (!same_bits(a.dashes[i], b.dashes[i])) return false;
    return true;
}

// Solid over solid (nearly every change of paint) without the variant's
// general assignment.
template <class P>
void assign_paint(Paint& to, P&& from) {
    auto* solid = std::get_if<SolidPaint>(&from);
    auto* slot = std::get_if<SolidPaint>(&to);
    if (solid && slot) {
        *slot = *solid;
    } else {
        to = std::forward<P>(from);
    }
}

// How many of the latest distinct stroke styles are looked at before a style
// is stored again (art mostly alternates between a few).
constexpr std::size_t RECENT_STYLES = 8;

}  // namespace

struct Context::Impl {
    detail::DisplayList list;
    std::uint16_t threads = 0;

    Affine xf;
    FillRule rule = FillRule::NonZero;
    Paint paint = SolidPaint{};
    Affine paint_xf;
    // The current paint once a drawing has used it; null after a change.
    const detail::PaintState* paint_state = nullptr;
    CompOp op = CompOp::SourceOver;
    Mix mix = Mix::Normal;
    std::optional<std::uint8_t> aliasing;

    Pool<detail::PaintState> paints;
    Pool<StrokeStyle> styles;
    // A share of every path drawn (the same path drawn again in a row, as a
    // fill and then a stroke, is held once).
    std::vector<PathPtr> paths;
    // The shares of the recording before the last reset, in their order: a
    // recording of the same art takes them over one by one instead of taking
    // new shares (each a locked update of a count somewhere in the heap).
    // What the recording did not take over is let go at the next reset.
    std::vector<PathPtr> previous;
    std::size_t previous_at = 0;

    struct Open {
        std::uint32_t index = 0;
        Box acc;
        // Something drawn into this level composites otherwise than plain
        // source-over.
        bool blends = false;
    };
    std::vector<Open> open;

    Box whole() const {
        return {0, 0, static_cast<std::int32_t>(list.width), static_cast<std::int32_t>(list.height)};
    }

    const detail::PaintState* current_paint() {
        if (!paint_state) {
            detail::PaintState& slot = paints.next();
            assign_paint(slot.paint, paint);
            if (!std::holds_alternative<SolidPaint>(paint)) paints.note_held();
            slot.paint_xf = paint_xf;
            const auto* solid = std::get_if<SolidPaint>(&paint);
            slot.solid = solid != nullptr;
            slot.word = solid ? detail::solid_source(*solid) : 0;
            paint_state = &slot;
        }
        return paint_state;
    }

    const StrokeStyle* style_of(const StrokeStyle& style) {
        if (const StrokeStyle* known =
                styles.find_recent(RECENT_STYLES, [&](const StrokeStyle& s) { return same_style(s, style); }))
            return known;
        if (!style.dashes.empty()) styles.note_held();
        return styles.add(style);
    }

    void add_bounds(const Box& b) {
        if (!open.empty()) open.back().acc = open.back().acc.unite(b);
    }

    void note_compositing(CompOp o, Mix m) {
        if (!open.empty() && (o != CompOp::SourceOver || m != Mix::Normal)) open.back().blends = true;
    }

    const BezPath* keep(const PathPtr& path) {
        if (!paths.empty() && paths.back() == path) return path.get();
        // The next share of the previous recording, or the one after it when
        // one path was left out.
        for (std::size_t i = previous_at; i < previous_at + 2 && i < previous.size(); ++i) {
            if (previous[i] == path) {
                paths.push_back(std::move(previous[i]));
                previous_at = i + 1;
                return path.get();
            }
        }
        paths.push_back(path);
        return path.get();
    }

    // `box` is the path's control box.
    void draw(const PathPtr& path, const StrokeStyle* stroke, const std::optional<Rect>& box) {
        if (!box) return;
        Rect r = *box;
        if (stroke) {
            const double reach = stroke_reach(*stroke);
            if (!std::isfinite(reach)) return;
            r = r.inflate(reach, reach);
        }
        const Rect device = xf.transform_rect_bbox(r);
        Box bounds = detail::device_box_of(device, 2, whole());
        // Destination-in reaches beyond the shape: it clears the rest.
        if (op == CompOp::DestinationIn) bounds = whole();
        if (bounds.empty()) return;
        // The lines of the commands and paints recorded a little later (the
        // storage of the previous recording, kept by `reset`), asked for
        // ahead so that writing them does not wait on memory.
        auto& commands = list.commands;
        if (commands.size() + 6 < commands.capacity()) {
            const char* ahead = reinterpret_cast<const char*>(commands.data() + commands.size() + 6);
            __builtin_prefetch(ahead, 1);
            __builtin_prefetch(ahead + 64, 1);
            __builtin_prefetch(ahead + 128, 1);
        }
        paints.prefetch_ahead(6);
        // Every field given: no zeroing of the command first.
        const detail::PaintState* painted = current_paint();
        list.commands.emplace_back(std::in_place_type<detail::DrawCmd>, keep(path), stroke, xf, painted, bounds, rule,
                                   op, mix, aliasing, detail::far_device(device),
                                   painted->solid && (painted->word >> 24) == 255);
        add_bounds(bounds);
        note_compositing(op, mix);
    }

    void draw(const PathPtr& path, const StrokeStyle* stroke) {
        if (!path) return;
        draw(path, stroke, control_box(*path));
    }

    Box clip_box(const PathPtr& path) const {
        if (!path) return whole();
        const auto user = control_box(*path);
        if (!user) return {};
        return detail::device_box(*user, xf, 2, whole());
    }

    bool far(const PathPtr& path) const {
        if (!path) return false;
        const auto user = control_box(*path);
        return user && detail::reaches_far(*user, xf);
    }
};

Context::Context(std::uint32_t width, std::uint32_t height, std::uint16_t threads) : m_impl(std::make_unique<Impl>()) {
    TARNOLITE_CHECK(width <= 65535 && height <= 65535);
    m_impl->list.width = width;
    m_impl->list.height = height;
    m_impl->threads = threads;
}

Context::Context(Context&&) noexcept = default;
Context& Context::operator=(Context&&) noexcept = default;
Context::~Context() = default;

std::uint32_t Context::width() const { return m_impl->list.width; }
std::uint32_t Context::height() const { return m_impl->list.height; }
std::uint16_t Context::threads() const { return m_impl->threads; }

void Context::reset() {
    Impl& s = *m_impl;
    // Letting go of a path touches its shared count, somewhere in the heap:
    // ask for them a few paths ahead.
    constexpr std::size_t AHEAD = 8;
    for (std::size_t i = 0; i < s.previous.size(); ++i) {
        if (i + AHEAD < s.previous.size() && s.previous[i + AHEAD])
            __builtin_prefetch(reinterpret_cast<const char*>(s.previous[i + AHEAD].get()) - 16, 1);
        s.previous[i].reset();
    }
    s.previous.clear();
    std::swap(s.previous, s.paths);
    s.previous_at = 0;
    auto& commands = s.list.commands;
    commands.clear();
    s.open.clear();
    s.xf = Affine{};
    s.rule = FillRule::NonZero;
    s.paint = SolidPaint{};
    s.paint_xf = Affine{};
    s.paint_state = nullptr;
    s.paints.clear();
    s.styles.clear();
    s.op = CompOp::SourceOver;
    s.mix = Mix::Normal;
}

void Context::set_aliasing_threshold(std::optional<std::uint8_t> threshold) { m_impl->aliasing = threshold; }
std::optional<std::uint8_t> Context::aliasing_threshold() const { return m_impl->aliasing; }

void Context::set_transform(const Affine& xf) { m_impl->xf = xf; }
const Affine& Context::transform() const { return m_impl->xf; }
void Context::set_fill_rule(FillRule rule) { m_impl->rule = rule; }
FillRule Context::fill_rule() const { return m_impl->rule; }

void Context::set_paint(Paint paint) {
    assign_paint(m_impl->paint, std::move(paint));
    m_impl->paint_state = nullptr;
}

void Context::set_paint_transform(const Affine& xf) {
    m_impl->paint_xf = xf;
    m_impl->paint_state = nullptr;
}

void Context::set_comp_op(CompOp op) { m_impl->op = op; }
void Context::set_mix(Mix mix) { m_impl->mix = mix; }

void Context::fill_path(const BezPath& path) { m_impl->draw(std::make_shared<const BezPath>(path), nullptr); }
void Context::fill_path(PathPtr path) { m_impl->draw(std::move(path), nullptr); }

void Context::fill_path(const PathPtr& path, const std::optional<Rect>& box) {
    if (!path) return;
    m_impl->draw(path, nullptr, box);
}

void Context::fill_rect(const Rect& r) {
    const Rect n = r.abs();
    BezPath p{tarnolite_geom::MoveTo{{n.x0, n.y0}}, tarnolite_geom::LineTo{{n.x1, n.y0}},
              tarnolite_geom::LineTo{{n.x1, n.y1}}, tarnolite_geom::LineTo{{n.x0, n.y1}}, tarnolite_geom::ClosePath{}};
    m_impl->draw(std::make_shared<const BezPath>(std::move(p)), nullptr);
}

namespace {

// The style as it is drawn (broken dashes solid, a bad miter limit 1); none
// when the width draws nothing.
std::optional<StrokeStyle> sound_style(const StrokeStyle& style) {
    if (!(style.width > 0.0) || !std::isfinite(style.width)) return std::nullopt;
    StrokeStyle s = style;
    if (!valid_dashes(s.dashes)) s.dashes.clear();
    if (!std::isfinite(s.dash_offset)) s.dash_offset = 0.0;
    if (!(s.miter_limit >= 1.0) || !std::isfinite(s.miter_limit)) s.miter_limit = 1.0;
    return s;
}

}  // namespace

void Context::stroke_path(const BezPath& path, const StrokeStyle& style) {
    stroke_path(std::make_shared<const BezPath>(path), style);
}

void Context::stroke_path(PathPtr path, const StrokeStyle& style) {
    const auto s = sound_style(style);
    if (!s) return;
    m_impl->draw(std::move(path), m_impl->style_of(*s));
}

void Context::stroke_path(const PathPtr& path, const StrokeStyle& style, const std::optional<Rect>& box) {
    if (!path) return;
    const auto s = sound_style(style);
    if (!s) return;
    m_impl->draw(path, m_impl->style_of(*s), box);
}

void Context::push_layer(Layer layer) {
    Impl& s = *m_impl;
    detail::LayerCmd cmd;
    cmd.clip_bounds = s.clip_box(layer.clip);
    cmd.far = s.far(layer.clip);
    s.note_compositing(layer.op, layer.mix);
    cmd.layer = std::move(layer);
    cmd.xf = s.xf;
    cmd.rule = s.rule;
    cmd.aliasing = s.aliasing;
    s.open.push_back({static_cast<std::uint32_t>(s.list.commands.size()), {}});
    s.list.commands.emplace_back(std::move(cmd));
}

void Context::push_clip(const BezPath& path) { push_clip(std::make_shared<const BezPath>(path)); }

void Context::push_clip(PathPtr path) {
    Impl& s = *m_impl;
    detail::ClipCmd cmd;
    cmd.bounds = s.clip_box(path);
    cmd.far = s.far(path);
    cmd.path = std::move(path);
    cmd.xf = s.xf;
    cmd.rule = s.rule;
    cmd.aliasing = s.aliasing;
    s.open.push_back({static_cast<std::uint32_t>(s.list.commands.size()), {}});
    s.list.commands.emplace_back(std::move(cmd));
}

void Context::pop() {
    Impl& s = *m_impl;
    TARNOLITE_CHECK(!s.open.empty());
    const Impl::Open top = s.open.back();
    s.open.pop_back();
    const auto end = static_cast<std::uint32_t>(s.list.commands.size());
    auto& pushed = s.list.commands[top.index];
    Box reach;
    if (auto* layer = std::get_if<detail::LayerCmd>(&pushed)) {
        layer->content = top.acc.intersect(layer->clip_bounds);
        layer->end = end;
        // Destination-in only removes what lies below: it adds nothing.
        if (layer->layer.op != CompOp::DestinationIn) reach = layer->content;
    } else {
        auto& clip = std::get<detail::ClipCmd>(pushed);
        clip.end = end;
        clip.needs_backdrop = top.blends;
        reach = top.acc.intersect(clip.bounds);
        // What is drawn inside a clip lands on the level around it.
        if (top.blends && !s.open.empty()) s.open.back().blends = true;
    }
    s.list.commands.emplace_back(detail::PopCmd{});
    s.add_bounds(reach);
}

std::uint32_t Context::depth() const { return static_cast<std::uint32_t>(m_impl->open.size()); }

void Context::flush() {}

void Context::rasterize(std::span<std::uint8_t> out, const RasterSettings& settings) const {
    const Impl& s = *m_impl;
    TARNOLITE_CHECK(out.size() == std::size_t{s.list.width} * s.list.height * 4);
    if (s.open.empty()) {
        detail::replay(s.list, out, s.threads, settings);
        return;
    }
    // Clips may still be open (what lies below a unit is read while the
    // clips around it are in force); layers may not. Replay a copy with the
    // clips closed.
    detail::DisplayList closed = s.list;
    bool blends = false;
    for (auto it = s.open.rbegin(); it != s.open.rend(); ++it) {
        auto* clip = std::get_if<detail::ClipCmd>(&closed.commands[it->index]);
        TARNOLITE_CHECK(clip != nullptr);
        blends = blends || it->blends;
        clip->needs_backdrop = blends;
        clip->end = static_cast<std::uint32_t>(closed.commands.size());
        closed.commands.emplace_back(detail::PopCmd{});
    }
    detail::replay(closed, out, s.threads, settings);
}

Pixmap Context::rasterize(const RasterSettings& settings) const {
    std::vector<std::uint8_t> bytes(std::size_t{width()} * height() * 4);
    rasterize(bytes, settings);
    return Pixmap(width(), height(), std::move(bytes));
}

std::size_t Context::command_count() const { return m_impl->list.commands.size(); }

}  // namespace tarnolite_render::raster
