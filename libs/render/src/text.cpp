// Drawing text: the layout's outlines grouped per run and cached per node,
// the node's appearance below and above the characters, each run's own fill
// and outline, highlights of missing fonts and substituted glyphs, and inline
// graphics.
#include <atomic>
#include <cmath>

#include <fmt/format.h>

#include "renderer_state.hpp"
#include "tarnolite/base/log.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/symbol_size.hpp"
#include "tarnolite/render/paint.hpp"
#include "tarnolite/render/text_geom.hpp"
#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/layout.hpp"

namespace tarnolite_render {

// Set once the first missing inline symbol has been reported.
std::atomic<bool> MISSING_INLINE_LOGGED{false};

namespace {

using tarnolite_doc::appearance::AppearanceItem;
using tarnolite_doc::appearance::FillLayer;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::node::Node;
using tarnolite_doc::text::CharStyle;
using tarnolite_doc::text::TextObject;
using tarnolite_geom::Affine;
using tarnolite_geom::BezPath;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;
using tarnolite_geom::path::FillRule;
using tarnolite_text::fontdb::FontDb;

constexpr std::size_t TEXT_CACHE_LIMIT = 4096;
constexpr std::uint32_t MAX_INLINE_DEPTH = 3;
constexpr std::string_view RENDER_TARGET = "tarnolite_render";

// The text outline as a stroke item.
StrokeLayer char_stroke(const CharStyle& style) {
    StrokeLayer layer = StrokeLayer::with(style.stroke, style.stroke_width);
    layer.cap = style.stroke_cap;
    layer.join = style.stroke_join;
    layer.miter_limit = style.stroke_miter_limit;
    layer.dash = style.stroke_dash;
    layer.overprint = style.overprint_stroke;
    return layer;
}

void add_box(BezPath& out, const tarnolite_text::PositionedGlyph& g, double ascent, double descent) {
    const double c = std::cos(g.angle), s = std::sin(g.angle);
    auto at = [&](double u, double v) { return Point{g.origin.x + u * c - v * s, g.origin.y + u * s + v * c}; };
    out.push_back(tarnolite_geom::MoveTo{at(0, -ascent)});
    out.push_back(tarnolite_geom::LineTo{at(g.advance, -ascent)});
    out.push_back(tarnolite_geom::LineTo{at(g.advance, descent)});
    out.push_back(tarnolite_geom::LineTo{at(0, descent)});
    out.push_back(tarnolite_geom::ClosePath{});
}

std::string quoted_name(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(ch) < 0x20) out += fmt::format("\\u{{{:x}}}", int(ch));
                else out += ch;
        }
    }
    return out + "\"";
}

bool shows_symbol(const tarnolite_doc::text::TextRun& run) {
    return run.inline_art && run.text == "\xEF\xBF\xBC";
}

// The text with each inline symbol's bounds brought in line with the symbol's
// art at its natural size, so that layout sizes it from what will be drawn;
// none when they already agree.
std::optional<TextObject> inline_resolved(const tarnolite_doc::Document& doc, const TextObject& text) {
    std::optional<TextObject> out;
    for (std::size_t i = 0; i < text.runs.size(); ++i) {
        const auto& art = text.runs[i].inline_art;
        if (!art) continue;
        const auto symbol = std::find_if(doc.symbols.begin(), doc.symbols.end(),
                                         [&](const auto& s) { return s.name == art->symbol; });
        if (symbol == doc.symbols.end() || !symbol->art) continue;
        const auto bounds = symbol->art->bounds_in(tarnolite_doc::symbol_natural_xf(doc, art->symbol), tarnolite_doc::BoundsKind::Geometric);
        if (bounds == art->symbol_bounds) continue;
        if (!out) out = text;
        out->runs[i].inline_art->symbol_bounds = bounds;
    }
    return out;
}

}  // namespace

TextGeom text_geom_snapped(const TextObject& text, const std::optional<Affine>& device) {
    FontDb& db = FontDb::global();
    auto layout = tarnolite_text::layout::layout_with(db, text, tarnolite_text::LayoutOptions::of(text));
    if (device) layout.snap_to_pixels(*device);

    struct RunFont {
        bool missing = true;
        std::uint32_t face = 0;
    };
    std::vector<RunFont> fonts;
    fonts.reserve(text.runs.size());
    for (const auto& run : text.runs) {
        RunFont f;
        const auto& st = run.style;
        const auto resolved = db.resolve(st.font_family, st.font_style);
        f.missing = !resolved || resolved->second == tarnolite_text::fontdb::FaceMatch::OtherFamily;
        if (!f.missing) {
            const auto face = db.face_version(st.font_family, st.font_style, st.font_version);
            f.face = face ? face->id : resolved->first->id;
        }
        fonts.push_back(f);
    }

    std::vector<BezPath> runs(text.runs.size());
    BezPath all;
    TextGeom geom;
    for (const auto& g : layout.glyphs) {
        if (g.run < runs.size()) runs[g.run].insert(runs[g.run].end(), g.outline.begin(), g.outline.end());
        all.insert(all.end(), g.outline.begin(), g.outline.end());
        if (g.run >= fonts.size() || g.line >= layout.lines.size()) continue;
        const auto& line = layout.lines[g.line];
        if (fonts[g.run].missing) add_box(geom.missing_boxes, g, line.ascent, line.descent);
        else if (fonts[g.run].face != 0 && fonts[g.run].face != g.face)
            add_box(geom.substituted_boxes, g, line.ascent, line.descent);
    }
    for (auto& [run, path] : tarnolite_text::layout::decorations(layout, db, text)) {
        if (run < runs.size()) runs[run].insert(runs[run].end(), path.begin(), path.end());
        all.insert(all.end(), path.begin(), path.end());
    }
    geom.run_paths.reserve(runs.size());
    for (auto& r : runs) geom.run_paths.push_back(std::make_shared<const BezPath>(std::move(r)));
    geom.all = std::make_shared<const BezPath>(std::move(all));
    for (const auto& ig : layout.inlines) geom.inlines.emplace_back(ig.run, ig.transform);
    geom.bounds = layout.bounds;
    return geom;
}

std::shared_ptr<const TextGeom> Renderer::text_geom_of(const tarnolite_doc::node::NodePtr& node, const TextObject& text) {
    State& st = *m_state;
    const std::uint64_t generation = FontDb::global().generation();
    if (generation != st.text_cache_fonts) {
        st.text_cache.clear();
        st.text_cache_fonts = generation;
    }
    if (const auto it = st.text_cache.find(node.get()); it != st.text_cache.end() && it->second.first == node)
        return it->second.second;
    auto geom = std::make_shared<const TextGeom>(text_geom_snapped(text, std::nullopt));
    if (st.text_cache.size() > TEXT_CACHE_LIMIT) st.text_cache.clear();
    st.text_cache[node.get()] = {node, geom};
    return geom;
}

void Renderer::draw_text_node(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::NodePtr& node,
                              bool cached) {
    const TextObject* text = node->kind.if_text();
    if (!text) return;
    std::optional<TextObject> resolved;
    if (frame.doc && (resolved = inline_resolved(*frame.doc, *text))) text = &*resolved;
    std::shared_ptr<const TextGeom> geom;
    if (frame.options && frame.options->anti_alias == AntiAlias::Type)
        geom = std::make_shared<const TextGeom>(text_geom_snapped(*text, frame.transform * text->xf));
    else if (cached)
        geom = text_geom_of(node, *text);
    else
        geom = std::make_shared<const TextGeom>(text_geom_snapped(*text, std::nullopt));
    draw_text_geom(ctx, frame, *node, *text, *geom);
}

void Renderer::draw_text_geom(raster::Context& ctx, const Frame& frame, const Node& node, const TextObject& text,
                              const TextGeom& geom) {
    State& st = *m_state;
    const Affine X = text.xf;
    const Affine D = frame.transform * X;
    if (frame.options && frame.options->outline) {
        // The hairline maps by the frame's transform itself.
        BezPath local = *geom.all;
        tarnolite_geom::transform(local, X);
        hairline(ctx, frame, local, {0, 0, 0, 255});
        draw_inlines(ctx, frame, text, geom);
        return;
    }
    const Rect node_box = X.transform_rect_bbox(geom.bounds);
    const auto& items = node.appearance.items;
    const std::size_t split =
        node.appearance.contents_index ? std::min(*node.appearance.contents_index, items.size()) : 0;
    raster::PathPtr glyph_path;
    if (!items.empty()) {
        BezPath p = *geom.all;
        tarnolite_geom::transform(p, X);
        glyph_path = std::make_shared<const BezPath>(std::move(p));
        draw_text_items(ctx, frame, node, std::span(items).first(split), glyph_path, node_box);
    }
    if (frame.options && frame.options->show_substitutions && frame.doc) {
        const auto& setup = frame.doc->setup;
        auto highlight = [&](const BezPath& boxes) {
            if (boxes.empty()) return;
            ctx.set_transform(D);
            ctx.set_fill_rule(FillRule::NonZero);
            ctx.set_paint(raster::SolidPaint{{255 / 255.0f, 120 / 255.0f, 190 / 255.0f, 110 / 255.0f}});
            ctx.fill_path(std::make_shared<const BezPath>(boxes));
        };
        if (setup.highlight_substituted_fonts) highlight(geom.missing_boxes);
        if (setup.highlight_substituted_glyphs) highlight(geom.substituted_boxes);
    }
    const bool simulate = frame.options && frame.options->overprint_preview;
    for (std::size_t i = 0; i < text.runs.size() && i < geom.run_paths.size(); ++i) {
        const auto& path = geom.run_paths[i];
        if (path->empty()) continue;
        const CharStyle& style = text.runs[i].style;
        ctx.set_transform(D);
        ctx.set_fill_rule(FillRule::NonZero);
        if (simulate) ctx.set_mix(blend_mode(style.overprint_fill ? tarnolite_color::blend::BlendMode::Multiply
                                                                  : tarnolite_color::blend::BlendMode::Normal));
        if (paint::set_paint(ctx, style.fill, geom.bounds, frame)) {
            FillLayer fill = FillLayer::with(style.fill);
            fold_alpha(st.pending_alpha, ctx, frame.ink, AppearanceItem{fill});
            ctx.fill_path(path);
        }
        if (!style.stroke.is_none() && style.stroke_width > 0.0) {
            if (simulate) ctx.set_mix(blend_mode(style.overprint_stroke ? tarnolite_color::blend::BlendMode::Multiply
                                                                        : tarnolite_color::blend::BlendMode::Normal));
            draw_stroke(ctx, frame, X, path, FillRule::NonZero, char_stroke(style), geom.bounds);
        }
    }
    if (simulate) ctx.set_mix(blend_mode(tarnolite_color::blend::BlendMode::Normal));
    draw_inlines(ctx, frame, text, geom);
    if (!items.empty()) draw_text_items(ctx, frame, node, std::span(items).subspan(split), glyph_path, node_box);
}

void Renderer::draw_text_items(raster::Context& ctx, const Frame& frame, const Node& node,
                               std::span<const AppearanceItem> items, const raster::PathPtr& glyphs, const Rect& box) {
    for (const auto& item : items) {
        if (const auto* f = std::get_if<FillLayer>(&item)) {
            if (!f->visible || f->paint.is_none()) continue;
            const bool layered = f->opacity < 1.0f || f->blend != tarnolite_color::blend::BlendMode::Normal;
            if (layered) {
                ctx.set_transform({});
                raster::Layer l;
                l.op = raster::CompOp::SourceOver;
                l.mix = blend_mode(f->blend);
                l.opacity = f->opacity;
                ctx.push_layer(l);
            }
            ctx.set_transform(frame.transform);
            if (paint::set_paint(ctx, f->paint, box, frame)) {
                ctx.set_fill_rule(FillRule::NonZero);
                ctx.fill_path(glyphs);
            }
            if (layered) ctx.pop();
        } else {
            const auto& s = std::get<StrokeLayer>(item);
            if (!s.visible || s.paint.is_none() || !(s.width > 0.0)) continue;
            bool brushed = false;
            if (s.brush)
                if (const auto& brush = hooks().draw_brush) brushed = brush(*this, ctx, frame, node, *glyphs, s);
            if (!brushed) draw_stroke(ctx, frame, Affine{}, glyphs, FillRule::NonZero, s, box);
        }
    }
}

void Renderer::draw_inlines(raster::Context& ctx, const Frame& frame, const TextObject& text, const TextGeom& geom) {
    State& st = *m_state;
    const bool any_symbol = std::any_of(text.runs.begin(), text.runs.end(), shows_symbol);
    if (geom.inlines.empty() && !any_symbol) return;
    if (st.inline_depth > MAX_INLINE_DEPTH || !frame.doc) return;
    const auto& symbols = frame.doc->symbols;
    auto find = [&](const std::string& name) -> const tarnolite_doc::Symbol* {
        for (const auto& s : symbols)
            if (s.name == name) return &s;
        return nullptr;
    };
    for (const auto& run : text.runs) {
        if (!shows_symbol(run) || find(run.inline_art->symbol)) continue;
        if (tarnolite_base::log::enabled(tarnolite_base::log::Level::Warn, RENDER_TARGET) &&
            !MISSING_INLINE_LOGGED.exchange(true))
            tarnolite_base::log::write(tarnolite_base::log::Level::Warn, RENDER_TARGET,
                                       fmt::format("inline graphic shows symbol {}, which the document doesn't have: "
                                                   "it draws nothing",
                                                   quoted_name(run.inline_art->symbol)));
    }
    ++st.inline_depth;
    for (const auto& [run, placement] : geom.inlines) {
        if (run >= text.runs.size() || !shows_symbol(text.runs[run])) continue;
        const auto* symbol = find(text.runs[run].inline_art->symbol);
        if (!symbol || !symbol->art) continue;
        Node copy = symbol->art->clone();
        tarnolite_doc::node::ScaleOptions scaling;
        scaling.scale_stroke_widths = true;
        copy.transform_scaled(text.xf * placement * tarnolite_doc::symbol_natural_xf(*frame.doc, symbol->name), scaling);
        draw_node(ctx, frame, std::make_shared<const Node>(std::move(copy)), true);
    }
    --st.inline_depth;
}

}  // namespace tarnolite_render
