// Replays a display list with Cairo, one tile at a time. A tile is a band of
// rows (and, past the backend's 32767-pixel surface limit, a column range) of
// the caller's buffer; Cairo draws straight into it through a surface whose
// device offset keeps the frame's device coordinates. Fill paths are mapped to
// device space here, gradients and images are sampled into device-aligned
// source images (sampler.cpp), and every layer's surface is limited to the
// device box of its content within the tile.
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "raster/display_list.hpp"
#include "raster/far_path.hpp"
#include "raster/lanes.hpp"
#include "raster/sampler.hpp"
#include "raster/scan.hpp"
#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/base/parallel.hpp"
#include "tarnolite/color/blend/blend.hpp"

static_assert(std::endian::native == std::endian::little, "native ARGB32 words are assumed little-endian");

namespace tarnolite_render::raster::detail {

using tarnolite_geom::Affine;
using tarnolite_geom::BezPath;
using tarnolite_geom::Point;
using tarnolite_geom::path::FillRule;

namespace {

constexpr std::int32_t MAX_SURFACE_SIDE = 32767;
// Rows below which a band is not worth a thread of its own.
constexpr std::int32_t MIN_BAND_ROWS = 16;
// Device pixels up to which a stroke is outlined by our own stroker.
constexpr double THIN_STROKE = 3.0;
// About what a band of the target may take to stay in a core's cache.
constexpr std::int64_t BAND_BYTES = 2 * 1024 * 1024;

// The Porter-Duff operators; blend mixes never reach Cairo (blend_onto).
cairo_operator_t cairo_op(CompOp op, Mix) {
    switch (op) {
        case CompOp::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
        case CompOp::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
        case CompOp::Plus: return CAIRO_OPERATOR_ADD;
        case CompOp::Copy: return CAIRO_OPERATOR_SOURCE;
        case CompOp::SourceOver: break;
    }
    return CAIRO_OPERATOR_OVER;
}

// Appends `path` mapped by `m`. Elements before the first move start at the
// origin, and quadratic segments become the equivalent cubics.
void append_path(cairo_t* cr, const BezPath& path, const Affine& m) {
    Point start{}, current{};
    bool open = false;
    const auto ensure = [&] {
        if (!open) {
            const Point d = m * current;
            cairo_move_to(cr, d.x, d.y);
            open = true;
        }
    };
    for (const auto& el : path) {
        if (const auto* mv = std::get_if<tarnolite_geom::MoveTo>(&el)) {
            const Point d = m * mv->p;
            cairo_move_to(cr, d.x, d.y);
            start = current = mv->p;
            open = true;
        } else if (const auto* ln = std::get_if<tarnolite_geom::LineTo>(&el)) {
            ensure();
            const Point d = m * ln->p;
            cairo_line_to(cr, d.x, d.y);
            current = ln->p;
        } else if (const auto* q = std::get_if<tarnolite_geom::QuadTo>(&el)) {
            ensure();
            const Point c1 = current + (q->c - current) * (2.0 / 3.0);
            const Point c2 = q->p + (q->c - q->p) * (2.0 / 3.0);
            const Point d1 = m * c1, d2 = m * c2, d3 = m * q->p;
            cairo_curve_to(cr, d1.x, d1.y, d2.x, d2.y, d3.x, d3.y);
            current = q->p;
        } else if (const auto* cu = std::get_if<tarnolite_geom::CurveTo>(&el)) {
            ensure();
            const Point d1 = m * cu->c1, d2 = m * cu->c2, d3 = m * cu->p;
            cairo_curve_to(cr, d1.x, d1.y, d2.x, d2.y, d3.x, d3.y);
            current = cu->p;
        } else {
            if (open) cairo_close_path(cr);
            current = start;
            open = false;
        }
    }
}

// A path in device space; one reaching far outside is cut down first.
void append_device_path(cairo_t* cr, const BezPath& path, const Affine& m, bool far) {
    if (!far) {
        append_path(cr, path, m);
        return;
    }
    constexpr double reach = FAR_LIMIT / 2;
    append_path(cr, clip_fill(path, m, {-reach, -reach, reach, reach}), Affine{});
}

tarnolite_color::blend::BlendMode blend_mode_of(Mix mix) {
    using tarnolite_color::blend::BlendMode;
    switch (mix) {
        case Mix::Normal: return BlendMode::Normal;
        case Mix::Multiply: return BlendMode::Multiply;
        case Mix::Screen: return BlendMode::Screen;
        case Mix::Overlay: return BlendMode::Overlay;
        case Mix::Darken: return BlendMode::Darken;
        case Mix::Lighten: return BlendMode::Lighten;
        case Mix::ColorDodge: return BlendMode::ColorDodge;
        case Mix::ColorBurn: return BlendMode::ColorBurn;
        case Mix::HardLight: return BlendMode::HardLight;
        case Mix::SoftLight: return BlendMode::SoftLight;
        case Mix::Difference: return BlendMode::Difference;
        case Mix::Exclusion: return BlendMode::Exclusion;
        case Mix::Hue: return BlendMode::Hue;
        case Mix::Saturation: return BlendMode::Saturation;
        case Mix::Color: return BlendMode::Color;
        case Mix::Luminosity: return BlendMode::Luminosity;
    }
    return BlendMode::Normal;
}

// Source-over with a blend mix for one premultiplied native pixel pair:
// co = cs·(1 − ab) + cb·(1 − as) + as·ab·B(Cb, Cs), ao = as + ab − as·ab,
// with B the colour library's blend of the straight colours.
std::uint32_t blend_pixel(tarnolite_color::blend::BlendMode mode, std::uint32_t s, std::uint32_t d) {
    const float as = float(s >> 24) / 255.0f, ab = float(d >> 24) / 255.0f;
    if (as <= 0.0f) return d;
    const auto ch = [](std::uint32_t p, int shift) { return float((p >> shift) & 0xff) / 255.0f; };
    const float sr = ch(s, 16), sg = ch(s, 8), sb = ch(s, 0);
    const float dr = ch(d, 16), dg = ch(d, 8), db = ch(d, 0);
    tarnolite_color::Rgb mixed{};
    if (ab > 0.0f) {
        const tarnolite_color::Rgb cb{std::min(1.0f, dr / ab), std::min(1.0f, dg / ab), std::min(1.0f, db / ab)};
        const tarnolite_color::Rgb cs{std::min(1.0f, sr / as), std::min(1.0f, sg / as), std::min(1.0f, sb / as)};
        mixed = tarnolite_color::blend::blend_rgb(mode, cb, cs);
    }
    const float ao = as + ab - as * ab;
    const auto out = [&](float cs, float cb, float m) {
        const float v = cs * (1.0f - ab) + cb * (1.0f - as) + as * ab * m;
        const float limited = std::isfinite(v) ? std::clamp(v, 0.0f, ao) : 0.0f;
        return static_cast<std::uint32_t>(std::lround(limited * 255.0f));
    };
    const auto a8 = static_cast<std::uint32_t>(std::lround(ao * 255.0f));
    return (a8 << 24) | (out(sr, dr, mixed.r) << 16) | (out(sg, dg, mixed.g) << 8) | out(sb, db, mixed.b);
}

std::uint32_t scale_pixel(std::uint32_t p, std::uint32_t m) {
    if (m == 255) return p;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= ((((p >> shift) & 0xff) * m + 127) / 255) << shift;
    return out;
}


// Pixel (x, y) of the frame inside an image surface with a device offset.
struct SurfaceView {
    std::uint8_t* data = nullptr;
    int stride = 0;
    double dx = 0;
    double dy = 0;
    int width = 0;
    int height = 0;

    explicit SurfaceView(cairo_surface_t* s) {
        TARNOLITE_CHECK(cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE);
        cairo_surface_flush(s);
        data = cairo_image_surface_get_data(s);
        stride = cairo_image_surface_get_stride(s);
        width = cairo_image_surface_get_width(s);
        height = cairo_image_surface_get_height(s);
        cairo_surface_get_device_offset(s, &dx, &dy);
    }
    std::uint32_t* at(std::int32_t x, std::int32_t y) const {
        const auto sx = static_cast<std::int64_t>(x + dx), sy = static_cast<std::int64_t>(y + dy);
        TARNOLITE_CHECK(sx >= 0 && sy >= 0 && sx < width && sy < height);
        return reinterpret_cast<std::uint32_t*>(data + sy * stride) + sx;
    }
};

// Whether `d` is drawn by fill_area with an opaque colour, which stores the
// colour wherever the shape covers a pixel wholly.
bool stores_opaque(const DrawCmd& d, cairo_antialias_t smooth) {
    return d.opaque && smooth == CAIRO_ANTIALIAS_DEFAULT && !d.aliasing && !d.far && !d.stroke &&
           d.op == CompOp::SourceOver && d.mix == Mix::Normal && d.rule == FillRule::NonZero;
}

// What replay needs to know of each command without reading it.
enum CommandFacts : std::uint8_t {
    IS_DRAWING = 1,
    // A drawing that stores_opaque.
    STORES_OPAQUE = 2,
};

// Stroke coverage is rasterised once per command over the stroke's whole
// device box and shared by every tile that needs it: Cairo's stroker trims
// what lies outside the surface it draws on, and trimmed joins may differ at a
// tile's edge from the untrimmed ones.
struct StrokeCoverage {
    Box box;
    int stride = 0;
    std::vector<std::uint8_t> bytes;
};

StrokeCoverage rasterize_stroke(const DrawCmd& d, cairo_antialias_t smooth) {
    StrokeCoverage cov;
    cov.box = d.bounds;
    cov.stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, cov.box.width());
    cov.bytes.assign(std::size_t(cov.stride) * cov.box.height(), 0);
    const double det = d.xf.determinant();
    if (!std::isfinite(det) || std::fabs(det) <= 1e-18) return cov;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(cov.bytes.data(), CAIRO_FORMAT_A8,
                                                                   cov.box.width(), cov.box.height(), cov.stride);
    cairo_surface_set_device_offset(surface, -cov.box.x0, -cov.box.y0);
    cairo_t* cr = cairo_create(surface);
    const StrokeStyle& s = *d.stroke;
    cairo_set_antialias(cr, d.aliasing ? CAIRO_ANTIALIAS_NONE : smooth);
    const cairo_matrix_t m{d.xf.a, d.xf.b, d.xf.c, d.xf.d, d.xf.e, d.xf.f};
    cairo_set_matrix(cr, &m);
    cairo_set_line_width(cr, s.width);
    cairo_set_line_cap(cr, s.cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                           : s.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                      : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, s.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                            : s.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, s.miter_limit);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    const auto dash = [&](double offset) {
        cairo_set_dash(cr, s.dashes.empty() ? nullptr : s.dashes.data(), static_cast<int>(s.dashes.size()), offset);
    };
    if (!d.far) {
        append_path(cr, *d.path, Affine{});
        dash(s.dash_offset);
        cairo_stroke(cr);
    } else {
        // Only the runs that come near the coverage box, each keeping its
        // place in the dash pattern.
        const tarnolite_geom::Rect box{cov.box.x0 - 4.0, cov.box.y0 - 4.0, cov.box.x1 + 4.0, cov.box.y1 + 4.0};
        for (const StrokeRun& run : clip_stroke(*d.path, d.xf, box)) {
            append_path(cr, run.path, Affine{});
            dash(s.dash_offset + run.start);
            cairo_stroke(cr);
        }
    }
    TARNOLITE_CHECK(cairo_status(cr) == CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return cov;
}

class StrokeCoverages {
public:
    // `users[i]` is how many tiles replay command i.
    StrokeCoverages(const DisplayList& list, const std::vector<std::uint32_t>& users, cairo_antialias_t smooth)
        : m_list(list), m_users(users), m_smooth(smooth) {}

    // The coverage of stroke command `index`, rasterised by its first user.
    std::shared_ptr<const StrokeCoverage> acquire(std::size_t index) {
        Slot& slot = slot_of(index);
        const std::lock_guard lock(slot.mutex);
        if (!slot.done) {
            slot.coverage = std::make_shared<StrokeCoverage>(
                rasterize_stroke(std::get<DrawCmd>(m_list.commands[index]), m_smooth));
            slot.done = true;
        }
        return slot.coverage;
    }

    // For a tile that left stroke `index` out: its share of a coverage
    // already made is given back. Where none was made the tile's share is
    // simply never counted off, and a coverage made later lives to the end
    // of the frame.
    void forgo(std::size_t index) {
        // Most frames make no slot at all.
        if (!m_made.load(std::memory_order_acquire)) return;
        {
            const std::lock_guard lock(m_slots_mutex);
            if (!m_slots.contains(index)) return;
        }
        release(index);
    }

    // Lets the coverage go once every tile that can need it is done with it.
    void release(std::size_t index) {
        Slot& slot = slot_of(index);
        const std::lock_guard lock(slot.mutex);
        if (--slot.users <= 0) slot.coverage.reset();
    }

private:
    struct Slot {
        std::mutex mutex;
        bool done = false;
        int users = 0;
        std::shared_ptr<const StrokeCoverage> coverage;
    };

    // Slots are made when a stroke first needs one: most strokes of a page
    // are thin ones the scan converter draws without.
    Slot& slot_of(std::size_t index) {
        const std::lock_guard lock(m_slots_mutex);
        auto [it, made] = m_slots.try_emplace(index);
        if (made) {
            it->second.users = static_cast<int>(m_users[index]);
            m_made.store(true, std::memory_order_release);
        }
        return it->second;
    }

    const DisplayList& m_list;
    const std::vector<std::uint32_t>& m_users;
    cairo_antialias_t m_smooth;
    std::mutex m_slots_mutex;
    // Node-based: a slot stays where it is while others are added.
    std::unordered_map<std::size_t, Slot> m_slots;
    std::atomic<bool> m_made{false};
};

// The device edges of a shape that our own scan conversion draws, built by
// the first tile that needs them and kept for the other tiles it reaches:
// shapes crossing a tile edge are flattened and stroked once per frame.
class SharedEdges {
public:
    // `users[i]` is how many tiles replay command i.
    explicit SharedEdges(const std::vector<std::uint32_t>& users) : m_slot_of(users.size(), -1) {
        for (std::size_t i = 0; i < users.size(); ++i) {
            if (users[i] < 2) continue;
            m_slot_of[i] = static_cast<std::int32_t>(m_slots.size());
            m_slots.emplace_back().users = users[i];
        }
    }

    bool shared(std::size_t index) const { return m_slot_of[index] >= 0; }

    // The edges of command `index`, built by `build(edges)` on first use;
    // null when `build` found the shape not ours to draw. A list is taken
    // from the calling tile's `spares` (lists let go of earlier, which keep
    // their capacity).
    template <class Build>
    const EdgeList* acquire(std::size_t index, Build&& build, std::vector<EdgeList>& spares) {
        Slot& slot = m_slots[static_cast<std::size_t>(m_slot_of[index])];
        const bool usable = once(slot.state, slot.usable, [&] {
            if (!spares.empty()) {
                slot.edges = std::move(spares.back());
                spares.pop_back();
            }
            return build(slot.edges);
        });
        return usable ? &slot.edges : nullptr;
    }

    // The pixels opaque fill `index` covers wholly over its whole bounds,
    // worked out by `build(spans)` for the first tile that asks (each tile
    // takes its own rows); null when refused. Held until the edges are let
    // go of.
    template <class Build>
    const std::vector<InteriorSpan>* inside(std::size_t index, Build&& build) {
        Slot& slot = m_slots[static_cast<std::size_t>(m_slot_of[index])];
        const bool found = once(slot.inside_state, slot.inside_found, [&] { return build(slot.inside); });
        return found ? &slot.inside : nullptr;
    }

    // The last tile to let go of the edges keeps the list among its spares.
    void release(std::size_t index, std::vector<EdgeList>& spares) {
        Slot& slot = m_slots[static_cast<std::size_t>(m_slot_of[index])];
        if (slot.users.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        // Tiles that let go of more lists than they take keep a few.
        if (spares.size() < 64) spares.push_back(std::move(slot.edges));
        slot.edges = EdgeList{};
        slot.inside = {};
    }

private:
    static constexpr std::uint8_t UNBUILT = 0, BUILDING = 1, BUILT = 2;

    // Runs `build` for the first caller and notes its answer in `result`;
    // later callers wait for it (a matter of microseconds) and read it.
    template <class Build>
    static bool once(std::atomic<std::uint8_t>& state, bool& result, Build&& build) {
        std::uint8_t seen = UNBUILT;
        if (state.compare_exchange_strong(seen, BUILDING, std::memory_order_acquire)) {
            try {
                result = build();
            } catch (...) {
                // The waiting tiles must not wait for ever; the frame fails.
                result = false;
                state.store(BUILT, std::memory_order_release);
                throw;
            }
            state.store(BUILT, std::memory_order_release);
        } else {
            while (state.load(std::memory_order_acquire) != BUILT) lanes::pause();
        }
        return result;
    }

    struct Slot {
        std::atomic<std::uint8_t> state{UNBUILT};
        bool usable = false;
        std::atomic<std::uint8_t> inside_state{UNBUILT};
        bool inside_found = false;
        std::atomic<std::uint32_t> users{0};
        EdgeList edges;
        std::vector<InteriorSpan> inside;
    };
    std::vector<std::int32_t> m_slot_of;
    std::deque<Slot> m_slots;
};

class TileReplayer {
public:
    // `picks` are the indices of the commands that can reach the tile, in
    // order: every layer, clip and pop, and the drawings whose bounds meet it.
    // `facts` are the CommandFacts of every command of the list.
    TileReplayer(const DisplayList& list, std::span<const std::uint32_t> picks, std::span<const std::uint8_t> facts,
                 std::uint8_t* base, std::size_t stride, const Box& tile, cairo_antialias_t smooth,
                 StrokeCoverages& strokes, SharedEdges& shared, ScanScratch& scan)
        : m_list(list), m_picks(picks), m_facts(facts), m_tile(tile), m_smooth(smooth), m_strokes(strokes),
          m_shared(shared), m_scan(scan) {
        m_surface = cairo_image_surface_create_for_data(base + std::size_t(tile.y0) * stride + std::size_t(tile.x0) * 4,
                                                        CAIRO_FORMAT_ARGB32, tile.width(), tile.height(),
                                                        static_cast<int>(stride));
        cairo_surface_set_device_offset(m_surface, -tile.x0, -tile.y0);
        m_cr = cairo_create(m_surface);
    }

    ~TileReplayer() {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }

    TileReplayer(const TileReplayer&) = delete;
    TileReplayer& operator=(const TileReplayer&) = delete;

    void run() {
        m_boxes.assign(1, m_tile);
        const auto& cmds = m_list.commands;
        // Skipping a layer or clip moves on to its pop, which is always picked.
        std::size_t p = 0;
        const auto skip_to = [&](std::size_t end) {
            while (p < m_picks.size() && m_picks[p] != end) ++p;
            TARNOLITE_CHECK(p < m_picks.size());
        };
        for (; p < m_picks.size(); ++p) {
            const std::size_t i = m_picks[p];
            const Command& c = cmds[i];
            m_index = i;
            prefetch_ahead(p);
            if (const auto* d = std::get_if<DrawCmd>(&c)) {
                if (p >= m_run_end) plan_run(p);
                const Box region = d->bounds.intersect(m_boxes.back());
                if (region.empty()) continue;
                m_position = static_cast<std::uint32_t>(p + 1);
                if (d->op == CompOp::SourceOver && hidden_all(region)) {
                    let_go(*d);
                    continue;
                }
                draw(*d, region);
                continue;
            }
            settle();
            if (const auto* l = std::get_if<LayerCmd>(&c)) {
                const Box eff = l->content.intersect(m_boxes.back());
                if (eff.empty()) {
                    // Nothing of the layer here; destination-in still clears.
                    if (l->layer.op == CompOp::DestinationIn) clear_within(*l);
                    skip_to(l->end);
                    continue;
                }
                push_group(eff, false);
                m_boxes.push_back(eff);
                m_open.push_back(i);
            } else if (const auto* k = std::get_if<ClipCmd>(&c)) {
                const Box eff = k->bounds.intersect(m_boxes.back());
                if (eff.empty()) {
                    skip_to(k->end);
                    continue;
                }
                // A clip is a group composited through the path's coverage:
                // rasterising the clip on its own keeps every tile's pixels
                // independent of where the tile starts.
                push_group(eff, k->needs_backdrop);
                m_boxes.push_back(eff);
                m_open.push_back(i);
            } else {
                pop();
            }
        }
        TARNOLITE_CHECK(m_open.empty());
        settle();
        cairo_surface_flush(m_surface);
        TARNOLITE_CHECK(cairo_status(m_cr) == CAIRO_STATUS_SUCCESS);
    }

private:
    // Every line of command `index`, the variant's tag at its end included.
    void prefetch_command(std::size_t index) const {
        const char* c = reinterpret_cast<const char*>(&m_list.commands[index]);
        for (std::size_t at = 0; at < sizeof(Command); at += 64) __builtin_prefetch(c + at);
        __builtin_prefetch(c + sizeof(Command) - 1);
    }

    // Commands of a tile lie scattered through the list, and what they
    // point at through the heap: each is asked for from memory a few
    // drawings before it is reached, then the path and paint it names.
    void prefetch_ahead(std::size_t p) const {
        constexpr std::size_t FAR = 16, NEAR = 6;
        if (p + FAR < m_picks.size()) prefetch_command(m_picks[p + FAR]);
        if (p + NEAR < m_picks.size()) {
            const std::size_t ahead = m_picks[p + NEAR];
            if (m_facts[ahead] & IS_DRAWING) {
                const DrawCmd& d = *std::get_if<DrawCmd>(&m_list.commands[ahead]);
                __builtin_prefetch(d.path);
                __builtin_prefetch(d.paint);
            }
        }
        if (p + 2 < m_picks.size()) {
            const std::size_t ahead = m_picks[p + 2];
            if (m_facts[ahead] & IS_DRAWING) prefetch_elements(*std::get_if<DrawCmd>(&m_list.commands[ahead])->path);
        }
    }

    // The first elements of a path (those of most shapes on a page).
    static void prefetch_elements(const BezPath& path) {
        if (path.empty()) return;
        const char* elements = reinterpret_cast<const char*>(path.data());
        for (std::size_t at = 0; at < 192; at += 64) __builtin_prefetch(elements + at);
    }

    // Works out what the opaque shapes of the run of drawings starting at
    // pick `first` hide (HiddenGroups): a run ends at the next layer, clip or
    // pop, whose target or reach may differ. Groups keep values from earlier
    // runs, all below the positions of this one, so nothing is cleared.
    void plan_run(std::size_t first) {
        const auto& cmds = m_list.commands;
        std::size_t end = first;
        while (end < m_picks.size() && (m_facts[m_picks[end]] & IS_DRAWING)) ++end;
        m_run_end = end;
        const Box within = m_boxes.back();
        // The picks of the opaque shapes (the run's first hides nothing), whose
        // commands and paths are then asked for from memory a few shapes ahead.
        std::vector<std::uint32_t>& opaque = m_scan.opaque_picks;
        opaque.clear();
        for (std::size_t k = first + 1; k < end; ++k)
            if (m_facts[m_picks[k]] & STORES_OPAQUE) opaque.push_back(static_cast<std::uint32_t>(k));
        const auto command = [&](std::size_t at) -> const DrawCmd& {
            return *std::get_if<DrawCmd>(&cmds[m_picks[opaque[at]]]);
        };
        for (std::size_t at = 0; at < opaque.size(); ++at) {
            if (at + 12 < opaque.size()) prefetch_command(m_picks[opaque[at + 12]]);
            if (at + 4 < opaque.size()) __builtin_prefetch(command(at + 4).path);
            if (at + 1 < opaque.size()) prefetch_elements(*command(at + 1).path);
            const std::size_t k = opaque[at];
            const DrawCmd& d = command(at);
            const Box region = d.bounds.intersect(within);
            // Smaller than a group of four pixels a side, a shape hides none.
            if (region.width() < 4 || region.height() < 1) continue;
            // A shape reaching other tiles is worked out once, over its
            // whole bounds; the spans of a box are those of a larger one cut
            // to it.
            const std::size_t index = m_picks[k];
            const std::vector<InteriorSpan>* spans = nullptr;
            if (m_shared.shared(index)) {
                spans = m_shared.inside(index, [&](std::vector<InteriorSpan>& out) {
                    return interior_spans(*d.path, d.xf, d.bounds, m_scan, out);
                });
            } else if (interior_spans(*d.path, d.xf, region, m_scan, m_scan.spans_inside)) {
                spans = &m_scan.spans_inside;
            }
            if (!spans || spans->empty()) continue;
            if (!m_hidden) {
                // The tile's groups, in the thread's reused buffers (cleared:
                // values of another tile mean nothing here).
                m_g0 = m_tile.x0 >> 2;
                m_hidden_stride = static_cast<std::size_t>(((m_tile.x1 + 3) >> 2) - m_g0);
                // Four spare groups: rows are read four groups at a time.
                m_scan.hidden.assign(m_hidden_stride * static_cast<std::size_t>(m_tile.height()) + 4, 0);
                m_scan.hidden_last.assign(static_cast<std::size_t>(m_tile.height()), 0);
                m_hidden = true;
            }
            const auto value = static_cast<std::uint32_t>(k + 1);
            for (const InteriorSpan& span : *spans) {
                if (span.y < region.y0 || span.y >= region.y1) continue;
                const std::int32_t g0 = (std::max(span.x0, region.x0) + 3) >> 2, g1 = std::min(span.x1, region.x1) >> 2;
                if (g1 <= g0) continue;
                const auto r = static_cast<std::size_t>(span.y - m_tile.y0);
                std::uint32_t* row = m_scan.hidden.data() + r * m_hidden_stride - m_g0;
                std::fill(row + g0, row + g1, value);
                m_scan.hidden_last[r] = value;
            }
        }
    }

    // The groups hidden from the drawing at the current position, or null
    // when nothing is.
    const HiddenGroups* hidden() {
        if (!m_hidden) return nullptr;
        m_groups = {m_scan.hidden.data(), m_scan.hidden_last.data(), m_hidden_stride, m_g0, m_tile.y0, m_position};
        return &m_groups;
    }

    // Whether every pixel of `region` is hidden from the current drawing.
    bool hidden_all(const Box& region) {
        const HiddenGroups* h = hidden();
        if (!h) return false;
        for (std::int32_t y = region.y0; y < region.y1; ++y) {
            const std::uint32_t* row = h->row(y);
            if (!row || !h->covers(row, region.x0, region.x1)) return false;
        }
        return true;
    }

    // What a drawing left out would have done with the frame's shared work:
    // its share is given back so that the others still let go of it.
    void let_go(const DrawCmd& d) {
        if (m_shared.shared(m_index)) m_shared.release(m_index, m_scan.spare_edges);
        if (d.stroke && m_shared.shared(m_index)) m_strokes.forgo(m_index);
    }

    // Tells Cairo what was drawn straight into its current target since it
    // last touched it; due before any Cairo call that reads or changes it.
    void settle() {
        if (!m_view) return;
        if (!m_dirty.empty())
            cairo_surface_mark_dirty_rectangle(m_view_target, static_cast<int>(m_dirty.x0 + m_view->dx),
                                               static_cast<int>(m_dirty.y0 + m_view->dy), m_dirty.width(),
                                               m_dirty.height());
        m_view.reset();
        m_dirty = {};
    }

    void set_shape_state(std::optional<std::uint8_t> aliasing, FillRule rule) {
        cairo_set_antialias(m_cr, aliasing ? CAIRO_ANTIALIAS_NONE : m_smooth);
        cairo_set_fill_rule(m_cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    }

    // Opens a group limited to `box`, starting from a copy of what lies below
    // when `backdrop` is set.
    void push_group(const Box& box, bool backdrop) {
        cairo_surface_t* below = cairo_get_group_target(m_cr);
        cairo_save(m_cr);
        cairo_identity_matrix(m_cr);
        cairo_new_path(m_cr);
        cairo_rectangle(m_cr, box.x0, box.y0, box.width(), box.height());
        cairo_clip(m_cr);
        cairo_push_group(m_cr);
        if (backdrop) {
            cairo_set_source_surface(m_cr, below, 0, 0);
            cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(m_cr);
        }
    }

    cairo_pattern_t* pop_group() {
        cairo_identity_matrix(m_cr);
        cairo_pattern_t* group = cairo_pop_group(m_cr);
        cairo_restore(m_cr);
        return group;
    }

    // One A8 coverage byte per pixel of `box` (rows padded to Cairo's
    // stride): the clip path's coverage (255 without a clip) times the
    // mask's value times the opacity.
    struct Coverage {
        std::vector<std::uint8_t> bytes;
        int stride = 0;
    };
    Coverage coverage(const Box& box, const PathPtr& clip, const Affine& xf, bool far, FillRule rule,
                      std::optional<std::uint8_t> aliasing, const Mask* mask, float opacity) {
        Coverage cov;
        cov.stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, box.width());
        cov.bytes.assign(std::size_t(cov.stride) * box.height(), clip ? 0 : 255);
        if (clip) {
            cairo_surface_t* surface = cairo_image_surface_create_for_data(cov.bytes.data(), CAIRO_FORMAT_A8,
                                                                           box.width(), box.height(), cov.stride);
            cairo_surface_set_device_offset(surface, -box.x0, -box.y0);
            cairo_t* cr = cairo_create(surface);
            cairo_set_antialias(cr, aliasing ? CAIRO_ANTIALIAS_NONE : m_smooth);
            cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            append_device_path(cr, *clip, xf, far);
            cairo_fill(cr);
            cairo_destroy(cr);
            cairo_surface_flush(surface);
            cairo_surface_destroy(surface);
        }
        const float o = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 0.0f;
        const auto scale = static_cast<std::uint32_t>(std::lround(o * 255.0f));
        if (!mask && scale == 255) return cov;
        for (std::int32_t y = box.y0; y < box.y1; ++y) {
            std::uint8_t* row = cov.bytes.data() + std::size_t(y - box.y0) * cov.stride;
            for (std::int32_t x = box.x0; x < box.x1; ++x) {
                std::uint32_t v = row[x - box.x0];
                if (mask) {
                    std::uint32_t m = 0;
                    if (x >= 0 && y >= 0 && static_cast<std::uint32_t>(x) < mask->width &&
                        static_cast<std::uint32_t>(y) < mask->height) {
                        const std::size_t at = std::size_t(y) * mask->width + std::size_t(x);
                        if (at < mask->values.size()) m = mask->values[at];
                    }
                    v = (v * m + 127) / 255;
                }
                if (scale != 255) v = (v * scale + 127) / 255;
                row[x - box.x0] = static_cast<std::uint8_t>(v);
            }
        }
        return cov;
    }

    // Composites the current source over `box` through the coverage with the
    // current operator.
    void mask_with(const Coverage& cov, const Box& box) {
        cairo_surface_t* ms = cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(cov.bytes.data()),
                                                                  CAIRO_FORMAT_A8, box.width(), box.height(), cov.stride);
        cairo_mask_surface(m_cr, ms, box.x0, box.y0);
        cairo_surface_destroy(ms);
    }

    // Composites the group onto the current target with a blend mix, pixel
    // by pixel, through the coverage (or the opacity alone).
    void blend_onto(cairo_pattern_t* group, const Box& box, Mix mix, const Coverage* cov, float opacity) {
        cairo_surface_t* src = nullptr;
        TARNOLITE_CHECK(cairo_pattern_get_surface(group, &src) == CAIRO_STATUS_SUCCESS);
        const SurfaceView sv(src);
        cairo_surface_t* target = cairo_get_group_target(m_cr);
        const SurfaceView dv(target);
        const auto mode = blend_mode_of(mix);
        const float o = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 0.0f;
        const auto alpha = static_cast<std::uint32_t>(std::lround(o * 255.0f));
        std::uint32_t last_s = 0, last_d = 0, last_out = 0;
        bool have = false;
        for (std::int32_t y = box.y0; y < box.y1; ++y) {
            for (std::int32_t x = box.x0; x < box.x1; ++x) {
                const std::uint32_t m = cov ? cov->bytes[std::size_t(y - box.y0) * cov->stride + (x - box.x0)] : alpha;
                if (m == 0) continue;
                const std::uint32_t s = scale_pixel(*sv.at(x, y), m);
                if ((s >> 24) == 0) continue;
                std::uint32_t* dp = dv.at(x, y);
                const std::uint32_t d = *dp;
                if (!have || s != last_s || d != last_d) {
                    last_s = s;
                    last_d = d;
                    last_out = blend_pixel(mode, s, d);
                    have = true;
                }
                *dp = last_out;
            }
        }
        cairo_surface_mark_dirty_rectangle(target, static_cast<int>(box.x0 + dv.dx), static_cast<int>(box.y0 + dv.dy),
                                           box.width(), box.height());
    }

    void clear_within(const LayerCmd& l) {
        const Box box = l.clip_bounds.intersect(m_boxes.back());
        if (box.empty()) return;
        cairo_save(m_cr);
        cairo_identity_matrix(m_cr);
        cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
        if (!l.layer.clip && !l.layer.mask) {
            cairo_paint(m_cr);
        } else {
            const Coverage cov = coverage(box, l.layer.clip, l.xf, l.far, l.rule, l.aliasing, l.layer.mask.get(), 1.0f);
            cairo_set_source_rgba(m_cr, 0, 0, 0, 1);
            mask_with(cov, box);
        }
        cairo_restore(m_cr);
    }

    void pop() {
        TARNOLITE_CHECK(!m_open.empty());
        const std::size_t index = m_open.back();
        m_open.pop_back();
        const Box eff = m_boxes.back();
        m_boxes.pop_back();
        const Command& c = m_list.commands[index];
        cairo_pattern_t* group = pop_group();
        cairo_save(m_cr);
        cairo_identity_matrix(m_cr);
        if (const auto* k = std::get_if<ClipCmd>(&c)) {
            // The group started from the backdrop when its content blends, so
            // it replaces the backdrop in proportion to the coverage.
            const Coverage cov = coverage(eff, k->path, k->xf, k->far, k->rule, k->aliasing, nullptr, 1.0f);
            cairo_set_operator(m_cr, k->needs_backdrop ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
            cairo_set_source(m_cr, group);
            mask_with(cov, eff);
        } else {
            const LayerCmd& l = std::get<LayerCmd>(c);
            const float opacity = std::isfinite(l.layer.opacity) ? std::clamp(l.layer.opacity, 0.0f, 1.0f) : 0.0f;
            const bool shaped = l.layer.clip || l.layer.mask;
            if (l.layer.op == CompOp::DestinationIn && shaped) {
                // Destination-in reaches everything below; clip and mask limit
                // where its result replaces the backdrop.
                const Box box = l.clip_bounds.intersect(m_boxes.back());
                push_group(box, true);
                cairo_set_operator(m_cr, CAIRO_OPERATOR_DEST_IN);
                cairo_set_source(m_cr, group);
                cairo_paint_with_alpha(m_cr, opacity);
                cairo_pattern_t* inner = pop_group();
                const Coverage cov =
                    coverage(box, l.layer.clip, l.xf, l.far, l.rule, l.aliasing, l.layer.mask.get(), 1.0f);
                cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
                cairo_set_source(m_cr, inner);
                mask_with(cov, box);
                cairo_pattern_destroy(inner);
            } else if (l.layer.op == CompOp::SourceOver && l.layer.mix != Mix::Normal) {
                if (shaped) {
                    const Coverage cov =
                        coverage(eff, l.layer.clip, l.xf, l.far, l.rule, l.aliasing, l.layer.mask.get(), opacity);
                    blend_onto(group, eff, l.layer.mix, &cov, 1.0f);
                } else {
                    blend_onto(group, eff, l.layer.mix, nullptr, opacity);
                }
            } else {
                cairo_set_operator(m_cr, cairo_op(l.layer.op, l.layer.mix));
                cairo_set_source(m_cr, group);
                if (shaped) {
                    const Coverage cov =
                        coverage(eff, l.layer.clip, l.xf, l.far, l.rule, l.aliasing, l.layer.mask.get(), opacity);
                    mask_with(cov, eff);
                } else if (opacity < 1.0f) {
                    cairo_paint_with_alpha(m_cr, opacity);
                } else {
                    cairo_paint(m_cr);
                }
            }
        }
        cairo_restore(m_cr);
        cairo_pattern_destroy(group);
    }

    // Solid shapes composited plainly go through our own scan conversion
    // (scan.hpp); false leaves the shape to the backend.
    bool scan_draw(const DrawCmd& d, const Box& region) {
        if (m_smooth != CAIRO_ANTIALIAS_DEFAULT || d.aliasing || d.far || d.op != CompOp::SourceOver ||
            d.mix != Mix::Normal)
            return false;
        if (!d.paint->solid) return false;
        const auto build = [&](EdgeList& edges) {
            edges.clear();
            if (d.stroke) {
                // Wide strokes show their joins and caps: the backend's
                // stroker draws those, thin ones (most of a busy page) are ours.
                if (d.stroke->width * std::sqrt(std::fabs(d.xf.determinant())) > THIN_STROKE) return false;
                if (!stroke_edges(*d.path, d.xf, *d.stroke, edges, m_scan)) return false;
            } else {
                fill_edges(*d.path, d.xf, edges, m_scan);
            }
            return !edges.broken;
        };
        if (!m_shared.shared(m_index)) return build(m_scan.edges) && scan_solid(d, m_scan.edges, region);
        const EdgeList* edges = m_shared.acquire(m_index, build, m_scan.spare_edges);
        const bool drawn = edges && scan_solid(d, *edges, region);
        m_shared.release(m_index, m_scan.spare_edges);
        return drawn;
    }

    bool scan_solid(const DrawCmd& d, const EdgeList& edges, const Box& region) {
        const std::uint32_t src = d.paint->word;
        if (src == 0) return true;
        // Shapes drawn one after another into the same target share one
        // view of it and one notice to Cairo (settle).
        if (!m_view) {
            m_view_target = cairo_get_group_target(m_cr);
            m_view.emplace(m_view_target);
        }
        const SurfaceView& view = *m_view;
        if (d.stroke || d.rule == FillRule::NonZero) {
            const PixelTarget target{view.data,
                                     view.stride,
                                     static_cast<std::int32_t>(view.dx),
                                     static_cast<std::int32_t>(view.dy),
                                     view.width,
                                     view.height};
            TARNOLITE_CHECK(target.holds(region));
            fill_area(edges, region, m_scan, target, src, hidden());
        } else {
            const auto row = [&](std::int32_t y, std::int32_t x, std::int32_t n, const std::uint8_t* alpha) {
                composite_solid(view.at(x, y), alpha, n, src);
            };
            scan(edges, d.rule, region, m_scan, row);
        }
        m_dirty = m_dirty.unite(region);
        return true;
    }

    void draw(const DrawCmd& d, const Box& region) {
        if (scan_draw(d, region)) return;
        settle();
        if (d.op == CompOp::SourceOver && d.mix != Mix::Normal) {
            // Blend mixes are composited by our own arithmetic from a group.
            push_group(region, false);
            draw_shape(d, region, CAIRO_OPERATOR_OVER);
            cairo_pattern_t* group = pop_group();
            blend_onto(group, region, d.mix, nullptr, 1.0f);
            cairo_pattern_destroy(group);
            return;
        }
        draw_shape(d, region, cairo_op(d.op, d.mix));
    }

    void draw_shape(const DrawCmd& d, const Box& region, cairo_operator_t op) {
        const PaintState& ps = *d.paint;
        cairo_set_operator(m_cr, op);
        set_shape_state(d.aliasing, d.rule);
        std::vector<std::uint32_t> pixels;
        cairo_surface_t* source = nullptr;
        cairo_identity_matrix(m_cr);
        if (const auto* solid = std::get_if<SolidPaint>(&ps.paint)) {
            cairo_set_source_rgba(m_cr, whole_step(solid->color.r), whole_step(solid->color.g),
                                  whole_step(solid->color.b), whole_step(solid->color.a));
        } else {
            const auto inv = (d.xf * ps.paint_xf).inverse();
            if (!inv) return;
            pixels.resize(std::size_t(region.width()) * region.height());
            sample_paint(ps.paint, *inv, region, pixels.data());
            source = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                         CAIRO_FORMAT_ARGB32, region.width(), region.height(),
                                                         region.width() * 4);
            cairo_set_source_surface(m_cr, source, region.x0, region.y0);
            cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_NEAREST);
        }
        cairo_new_path(m_cr);
        if (!d.stroke) {
            append_device_path(m_cr, *d.path, d.xf, d.far);
            cairo_fill(m_cr);
        } else {
            const auto cov = m_strokes.acquire(m_index);
            cairo_surface_t* ms = cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(cov->bytes.data()),
                                                                      CAIRO_FORMAT_A8, cov->box.width(),
                                                                      cov->box.height(), cov->stride);
            cairo_mask_surface(m_cr, ms, cov->box.x0, cov->box.y0);
            cairo_surface_destroy(ms);
            m_strokes.release(m_index);
        }
        if (source) {
            cairo_set_source_rgba(m_cr, 0, 0, 0, 0);
            cairo_surface_destroy(source);
        }
    }

    const DisplayList& m_list;
    std::span<const std::uint32_t> m_picks;
    std::span<const std::uint8_t> m_facts;
    Box m_tile;
    cairo_antialias_t m_smooth;
    StrokeCoverages& m_strokes;
    SharedEdges& m_shared;
    ScanScratch& m_scan;
    std::size_t m_index = 0;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    std::vector<Box> m_boxes;
    std::vector<std::size_t> m_open;
    // The current target while shapes are drawn straight into it, and the
    // box they changed.
    std::optional<SurfaceView> m_view;
    cairo_surface_t* m_view_target = nullptr;
    Box m_dirty;
    // Whether later opaque shapes hide anything in the tile (plan_run):
    // then the scratch's `hidden` holds, per group of four pixels of the
    // tile's rows, the value HiddenGroups reads, and `hidden_last` each
    // row's last value.
    bool m_hidden = false;
    std::size_t m_hidden_stride = 0;
    std::int32_t m_g0 = 0;
    HiddenGroups m_groups;
    // The pick where the current run of drawings ends, and the current
    // drawing's position (its pick plus one).
    std::size_t m_run_end = 0;
    std::uint32_t m_position = 0;
};

std::vector<Box> tiles_of(std::int32_t width, std::int32_t height, std::uint16_t threads) {
    const std::int32_t columns = (width + MAX_SURFACE_SIDE - 1) / MAX_SURFACE_SIDE;
    std::int32_t rows = (height + MAX_SURFACE_SIDE - 1) / MAX_SURFACE_SIDE;
    // Bands small enough to stay in the processor's cache while shapes land
    // on them in drawing order, with or without workers.
    const std::int64_t band_bytes = std::max<std::int64_t>(std::int64_t{width} / std::max(columns, 1) * 4, 1);
    const auto cached = static_cast<std::int32_t>(std::max<std::int64_t>(MIN_BAND_ROWS, BAND_BYTES / band_bytes));
    rows = std::max(rows, (height + cached - 1) / cached);
    if (threads > 0) {
        // Several bands per worker even out uneven content.
        const std::int32_t wanted = (std::int32_t{threads} + 1) * 4;
        rows = std::max(rows, std::min(wanted, std::max(1, height / MIN_BAND_ROWS)));
    }
    std::vector<Box> tiles;
    for (std::int32_t r = 0; r < rows; ++r) {
        const auto y0 = static_cast<std::int32_t>(std::int64_t{height} * r / rows);
        const auto y1 = static_cast<std::int32_t>(std::int64_t{height} * (r + 1) / rows);
        for (std::int32_t c = 0; c < columns; ++c) {
            const auto x0 = static_cast<std::int32_t>(std::int64_t{width} * c / columns);
            const auto x1 = static_cast<std::int32_t>(std::int64_t{width} * (c + 1) / columns);
            if (y1 > y0 && x1 > x0) tiles.push_back({x0, y0, x1, y1});
        }
    }
    return tiles;
}

// Commands are binned into tiles in parts, one part of the list at a time
// and the parts side by side.
struct Binning {
    // For each part of the list and each tile (row-major, as tiles_of makes
    // them), the indices of the part's commands the tile replays: drawings
    // only where their bounds meet the tile, every other command everywhere
    // (they nest, and are few). A tile's picks are its bins of every part
    // in turn.
    std::vector<std::vector<std::vector<std::uint32_t>>> parts;
    // How many tiles each command is binned into.
    std::vector<std::uint32_t> users;
    // The CommandFacts of each command.
    std::vector<std::uint8_t> facts;
};

// Bins commands [begin, end) into `bins`, one per tile, and notes their
// users and facts.
void bin_commands(const DisplayList& list, const std::vector<Box>& tiles, std::size_t begin, std::size_t end,
                  cairo_antialias_t smooth, bool skip_hidden, std::vector<std::vector<std::uint32_t>>& bins,
                  Binning& binning) {
    auto& users = binning.users;
    bins.resize(tiles.size());
    for (std::size_t i = begin; i < end; ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        const auto* d = std::get_if<DrawCmd>(&list.commands[i]);
        if (!d) {
            for (auto& bin : bins) bin.push_back(index);
            users[i] = static_cast<std::uint32_t>(bins.size());
            continue;
        }
        binning.facts[i] = IS_DRAWING | (skip_hidden && stores_opaque(*d, smooth) ? STORES_OPAQUE : 0);
        if (d->bounds.empty()) continue;
        const auto first = std::partition_point(tiles.begin(), tiles.end(),
                                                [&](const Box& t) { return t.y1 <= d->bounds.y0; });
        for (auto t = first; t != tiles.end() && t->y0 < d->bounds.y1; ++t)
            if (!d->bounds.intersect(*t).empty()) {
                bins[std::size_t(t - tiles.begin())].push_back(index);
                ++users[i];
            }
    }
}

void render_tile(const DisplayList& list, std::span<const std::uint32_t> picks, std::span<const std::uint8_t> facts,
                 std::span<std::uint8_t> out, const Box& tile, cairo_antialias_t smooth, StrokeCoverages& strokes,
                 SharedEdges& shared, ScanScratch& scan) {
    const std::size_t stride = std::size_t{list.width} * 4;
    for (std::int32_t y = tile.y0; y < tile.y1; ++y)
        std::memset(out.data() + std::size_t(y) * stride + std::size_t(tile.x0) * 4, 0, std::size_t(tile.width()) * 4);
    {
        TileReplayer replayer(list, picks, facts, out.data(), stride, tile, smooth, strokes, shared, scan);
        replayer.run();
    }
    // Native ARGB32 words lie in memory as B, G, R, A: swap to R, G, B, A,
    // four words at a time.
    for (std::int32_t y = tile.y0; y < tile.y1; ++y)
        lanes::to_rgba(out.data() + std::size_t(y) * stride + std::size_t(tile.x0) * 4, tile.width());
}

}  // namespace

void replay(const DisplayList& list, std::span<std::uint8_t> out, std::uint16_t threads,
            const RasterSettings& settings) {
    if (list.width == 0 || list.height == 0) return;
    const std::vector<Box> tiles =
        tiles_of(static_cast<std::int32_t>(list.width), static_cast<std::int32_t>(list.height), threads);
    const cairo_antialias_t smooth = settings.quality ? CAIRO_ANTIALIAS_BEST : CAIRO_ANTIALIAS_DEFAULT;
    // The calling thread and up to `threads` helpers, no more than there are tiles.
    const std::size_t workers = std::min<std::size_t>(std::size_t{threads} + 1, std::max<std::size_t>(tiles.size(), 1));
    const std::size_t count = list.commands.size();
    // Every thread bins a part of the list; once all are done the shared
    // outlines' slots are laid out, and the tiles are drawn.
    Binning binning;
    const std::size_t parts = workers;
    binning.parts.resize(parts);
    binning.users.assign(count, 0);
    binning.facts.assign(count, 0);
    tarnolite_base::parallel_for(parts, workers, [&](std::size_t c, std::size_t) {
        bin_commands(list, tiles, count * c / parts, count * (c + 1) / parts, smooth, settings.skip_hidden,
                     binning.parts[c], binning);
    });
    StrokeCoverages strokes(list, binning.users, smooth);
    SharedEdges shared(binning.users);
    std::vector<ScanScratch> scans(workers);
    std::vector<std::vector<std::uint32_t>> picks(workers);
    tarnolite_base::parallel_for(tiles.size(), workers, [&](std::size_t k, std::size_t worker) {
        auto& mine = picks[worker];
        mine.clear();
        for (const auto& part : binning.parts) mine.insert(mine.end(), part[k].begin(), part[k].end());
        render_tile(list, mine, binning.facts, out, tiles[k], smooth, strokes, shared, scans[worker]);
    });
}

}  // namespace tarnolite_render::raster::detail
