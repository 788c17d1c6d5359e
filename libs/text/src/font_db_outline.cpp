// Glyph outlines: drawn once per (face, glyph) and shared through a cache.
#include <hb.h>

#include "shaper.hpp"
#include "tarnolite/text/flip_pen.hpp"
#include "tarnolite/text/font_db.hpp"

namespace tarnolite_text::fontdb {
namespace {

// Hands the reader's drawing calls to the pen, holding back one straight
// segment: the reader draws a line back to the contour's start before its
// close, which the close already stands for, so such a line is dropped.
struct Drawer {
    FlipPen pen;
    bool pending_line = false;
    float line_x = 0, line_y = 0;
    float start_x = 0, start_y = 0;

    void flush() {
        if (pending_line) pen.line_to(line_x, line_y);
        pending_line = false;
    }
};

void move_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
    auto* d = static_cast<Drawer*>(data);
    d->flush();
    d->start_x = x;
    d->start_y = y;
    d->pen.move_to(x, y);
}
void line_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
    auto* d = static_cast<Drawer*>(data);
    d->flush();
    d->pending_line = true;
    d->line_x = x;
    d->line_y = y;
}
void quad_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
    auto* d = static_cast<Drawer*>(data);
    d->flush();
    d->pen.quad_to(cx, cy, x, y);
}
void cubic_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
              float y, void*) {
    auto* d = static_cast<Drawer*>(data);
    d->flush();
    d->pen.curve_to(c1x, c1y, c2x, c2y, x, y);
}
void close_path(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
    auto* d = static_cast<Drawer*>(data);
    if (d->pending_line && d->line_x == d->start_x && d->line_y == d->start_y) d->pending_line = false;
    d->flush();
    d->pen.close();
}

hb_draw_funcs_t* draw_funcs() {
    static hb_draw_funcs_t* funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, move_to, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, line_to, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, quad_to, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, cubic_to, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, close_path, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

}  // namespace

OutlinePath FontDb::outline(const FontFace& face, std::uint32_t glyph) {
    std::uint64_t key = (std::uint64_t(face.id) << 32) | glyph;
    {
        std::lock_guard lock(m_outline_lock);
        auto it = m_outline_cache.find(key);
        if (it != m_outline_cache.end()) return it->second;
    }
    Drawer drawer;
    const Shaper& shaper = face.shaper();
    if (glyph < shaper.glyph_count) hb_font_get_glyph_shape(shaper.font, glyph, draw_funcs(), &drawer);
    drawer.flush();
    auto path = std::make_shared<const tarnolite_geom::BezPath>(drawer.pen.take());
    std::lock_guard lock(m_outline_lock);
    if (m_outline_cache.size() >= OUTLINE_CACHE_LIMIT) m_outline_cache.clear();
    m_outline_cache[key] = path;
    return path;
}

std::size_t FontDb::outline_cache_size() const {
    std::lock_guard lock(m_outline_lock);
    return m_outline_cache.size();
}

}  // namespace tarnolite_text::fontdb
