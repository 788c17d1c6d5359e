#include "tarnolite/render/raster/context.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "raster/display_list.hpp"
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

Box device_box(const Rect& user, const Affine& xf, std::int32_t margin, const Box& limit) {
    const Rect d = xf.transform_rect_bbox(user);
    if (!std::isfinite(d.x0) || !std::isfinite(d.y0) || !std::isfinite(d.x1) || !std::isfinite(d.y1)) return {};
    // Far outside the limit is simply outside: clamp before converting.
    const double lo = -1e9, hi = 1e9;
    const auto to_int = [&](double v) { return static_cast<std::int32_t>(std::clamp(v, lo, hi)); };
    const Box b{to_int(std::floor(d.x0)) - margin, to_int(std::floor(d.y0)) - margin,
                to_int(std::ceil(d.x1)) + margin, to_int(std::ceil(d.y1)) + margin};
    return b.intersect(limit);
}

bool reaches_far(const Rect& user, const Affine& xf) {
    const Rect d = xf.transform_rect_bbox(user);
    constexpr double limit = 4194304.0;
    return !(std::fabs(d.x0) <= limit && std::fabs(d.x1) <= limit && std::fabs(d.y0) <= limit &&
             std::fabs(d.y1) <= limit);
}

}  // namespace detail

using detail::Box;

namespace {

// Control-point bounds: a conservative box of everything the path draws.
// None when a coordinate is not finite (such a path draws nothing).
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

}  // namespace

struct Context::Impl {
    detail::DisplayList list;
    std::uint16_t threads = 0;

    Affine xf;
    FillRule rule = FillRule::NonZero;
    Paint paint = SolidPaint{};
    Affine paint_xf;
    detail::PaintStatePtr paint_state;
    CompOp op = CompOp::SourceOver;
    Mix mix = Mix::Normal;
    std::optional<std::uint8_t> aliasing;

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

    detail::PaintStatePtr current_paint() {
        if (!paint_state) paint_state = std::make_shared<detail::PaintState>(detail::PaintState{paint, paint_xf});
        return paint_state;
    }

    void add_bounds(const Box& b) {
        if (!open.empty()) open.back().acc = open.back().acc.unite(b);
    }

    void note_compositing(CompOp o, Mix m) {
        if (!open.empty() && (o != CompOp::SourceOver || m != Mix::Normal)) open.back().blends = true;
    }

    void draw(PathPtr path, std::shared_ptr<const StrokeStyle> stroke) {
        if (!path) return;
        const auto user = control_box(*path);
        if (!user) return;
        Rect r = *user;
        if (stroke) {
            const double reach = stroke_reach(*stroke);
            if (!std::isfinite(reach)) return;
            r = r.inflate(reach, reach);
        }
        Box bounds = detail::device_box(r, xf, 2, whole());
        // Destination-in reaches beyond the shape: it clears the rest.
        if (op == CompOp::DestinationIn) bounds = whole();
        if (bounds.empty()) return;
        detail::DrawCmd cmd;
        cmd.path = std::move(path);
        cmd.stroke = std::move(stroke);
        cmd.xf = xf;
        cmd.paint = current_paint();
        cmd.bounds = bounds;
        cmd.rule = rule;
        cmd.op = op;
        cmd.mix = mix;
        cmd.aliasing = aliasing;
        cmd.far = detail::reaches_far(r, xf);
        list.commands.emplace_back(std::move(cmd));
        add_bounds(bounds);
        note_compositing(op, mix);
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
    s.list.commands.clear();
    s.open.clear();
    s.xf = Affine{};
    s.rule = FillRule::NonZero;
    s.paint = SolidPaint{};
    s.paint_xf = Affine{};
    s.paint_state.reset();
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
    m_impl->paint = std::move(paint);
    m_impl->paint_state.reset();
}

void Context::set_paint_transform(const Affine& xf) {
    m_impl->paint_xf = xf;
    m_impl->paint_state.reset();
}

void Context::set_comp_op(CompOp op) { m_impl->op = op; }
void Context::set_mix(Mix mix) { m_impl->mix = mix; }

void Context::fill_path(const BezPath& path) { m_impl->draw(std::make_shared<const BezPath>(path), nullptr); }
void Context::fill_path(PathPtr path) { m_impl->draw(std::move(path), nullptr); }

void Context::fill_rect(const Rect& r) {
    const Rect n = r.abs();
    BezPath p{tarnolite_geom::MoveTo{{n.x0, n.y0}}, tarnolite_geom::LineTo{{n.x1, n.y0}},
              tarnolite_geom::LineTo{{n.x1, n.y1}}, tarnolite_geom::LineTo{{n.x0, n.y1}}, tarnolite_geom::ClosePath{}};
    m_impl->draw(std::make_shared<const BezPath>(std::move(p)), nullptr);
}

void Context::stroke_path(const BezPath& path, const StrokeStyle& style) {
    stroke_path(std::make_shared<const BezPath>(path), style);
}

void Context::stroke_path(PathPtr path, const StrokeStyle& style) {
    auto s = std::make_shared<StrokeStyle>(style);
    if (!valid_dashes(s->dashes)) s->dashes.clear();
    if (!std::isfinite(s->dash_offset)) s->dash_offset = 0.0;
    if (!(s->width > 0.0) || !std::isfinite(s->width)) return;
    if (!(s->miter_limit >= 1.0) || !std::isfinite(s->miter_limit)) s->miter_limit = 1.0;
    m_impl->draw(std::move(path), std::move(s));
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
