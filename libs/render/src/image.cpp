// Image objects: decoding and caching their pixels, the grey variant of
// outline view and the plates of the ink passes, placing and sampling them,
// the veil of dimmed layers, clipped single images, and image-trace views.
#include <cmath>

#include "renderer_state.hpp"
#include "tarnolite/codec/decode_image.hpp"
#include "tarnolite/color/color.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/render/paint.hpp"

namespace tarnolite_render {

using tarnolite_doc::node::ChildList;
using tarnolite_doc::node::ImageObject;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;
using tarnolite_geom::Affine;
using tarnolite_geom::BezPath;
using tarnolite_geom::Rect;

raster::PixmapPtr Renderer::image_pixmap(const std::map<std::string, tarnolite_doc::ImageBlob>& images,
                                         const std::string& key, const std::string& cache_key, bool grey) {
    State& s = *m_state;
    raster::PixmapPtr colour;
    if (const auto it = s.image_cache.find(cache_key); it != s.image_cache.end()) colour = it->second;
    if (!colour) {
        const auto blob = images.find(key);
        if (blob == images.end() || !blob->second.data) return nullptr;
        auto decoded = tarnolite_codec::decode_image(*blob->second.data);
        if (!decoded) return nullptr;
        auto pixmap = paint::pixmap_of(decoded->width, decoded->height, std::move(decoded->rgba));
        if (!pixmap) return nullptr;
        colour = std::make_shared<const raster::Pixmap>(std::move(*pixmap));
        s.image_cache[cache_key] = colour;
    }
    if (!grey) return colour;
    std::string grey_key = cache_key;
    grey_key.push_back('\0');
    grey_key += "grey";
    if (const auto it = s.image_cache.find(grey_key); it != s.image_cache.end()) return it->second;
    raster::Pixmap copy = *colour;
    auto px = copy.data_mut();
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        const float l = 0.2126f * px[i] + 0.7152f * px[i + 1] + 0.0722f * px[i + 2] + 0.5f;
        const auto v = static_cast<std::uint8_t>(std::clamp(l, 0.0f, 255.0f));
        px[i] = px[i + 1] = px[i + 2] = v;
    }
    auto result = std::make_shared<const raster::Pixmap>(std::move(copy));
    s.image_cache[grey_key] = result;
    return result;
}

namespace {

// The plate of an ink pass: each pixel's ink amounts as the pass shows them.
raster::PixmapPtr plate_of(const raster::Pixmap& colour, ink::Ink pass) {
    raster::Pixmap plate(colour.width(), colour.height());
    const auto src = colour.data();
    auto dst = plate.data_mut();
    std::array<std::uint8_t, 4> last_in{0, 0, 0, 0}, last_out{0, 0, 0, 0};
    for (std::size_t i = 0; i + 3 < src.size(); i += 4) {
        const std::uint8_t a = src[i + 3];
        if (a == 0) continue;
        const std::array<std::uint8_t, 4> in{src[i], src[i + 1], src[i + 2], a};
        if (in != last_in) {
            const auto straight = [a](std::uint8_t c) { return std::min(1.0f, float(c) / float(a)); };
            const auto amounts = ink::inks(tarnolite_color::Color::rgb(straight(in[0]), straight(in[1]), straight(in[2])));
            std::array<float, 3> v{};
            if (pass == ink::Ink::Cmy) {
                v = {1.0f - amounts[0], 1.0f - amounts[1], 1.0f - amounts[2]};
            } else {
                v = {1.0f - amounts[3], 1.0f - amounts[3], 1.0f - amounts[3]};
            }
            for (int c = 0; c < 3; ++c)
                last_out[c] = static_cast<std::uint8_t>(std::clamp(std::lround(std::clamp(v[c], 0.0f, 1.0f) * a), 0l, 255l));
            last_out[3] = a;
            last_in = in;
        }
        std::copy(last_out.begin(), last_out.end(), dst.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return std::make_shared<const raster::Pixmap>(std::move(plate));
}

}  // namespace

void Renderer::draw_image_in(raster::Context& ctx, const Frame& frame, const ImageObject& image, const ClipOutline* clip) {
    State& s = *m_state;
    const tarnolite_doc::Document& doc = *frame.doc;
    const RenderOptions& options = *frame.options;
    const double W = image.width, H = image.height;
    const std::string& cache_key = image.key;

    const auto paint_with = [&](const raster::PixmapPtr& pm) {
        const double sx = W / (pm->width() == 0 ? 1.0 : double(pm->width()));
        const double sy = H / (pm->height() == 0 ? 1.0 : double(pm->height()));
        const auto quality = static_cast<raster::ImageQuality>(std::min<std::uint8_t>(options.image_quality, 2));
        ctx.set_paint(raster::ImagePaint{pm, raster::Extend::Pad, raster::Extend::Pad, quality, 1.0f});
        if (!clip) {
            ctx.set_transform(frame.transform * image.xf);
            ctx.set_paint_transform(Affine::scale_non_uniform(sx, sy));
            ctx.fill_rect({0.0, 0.0, W, H});
        } else {
            ctx.set_transform(frame.transform);
            ctx.set_paint_transform(image.xf * Affine::scale_non_uniform(sx, sy));
            ctx.set_fill_rule(clip->rule);
            ctx.fill_path(clip->path);
        }
        ctx.set_paint_transform({});
    };

    if (options.outline) {
        if (doc.setup.outline_images) {
            if (const auto grey = image_pixmap(doc.images, image.key, cache_key, true)) paint_with(grey);
        }
        BezPath rect{tarnolite_geom::MoveTo{{0.0, 0.0}}, tarnolite_geom::LineTo{{W, 0.0}}, tarnolite_geom::LineTo{{W, H}},
                     tarnolite_geom::LineTo{{0.0, H}}, tarnolite_geom::ClosePath{}};
        tarnolite_geom::transform(rect, image.xf);
        hairline(ctx, frame, rect, {0, 0, 0, 255});
        return;
    }

    raster::PixmapPtr pm = image_pixmap(doc.images, image.key, cache_key, false);
    if (!pm) return;
    if (frame.ink != ink::Ink::Color) {
        std::string plate_key = cache_key;
        plate_key.push_back('\0');
        plate_key += frame.ink == ink::Ink::Cmy ? "cmy" : "k";
        if (const auto it = s.image_cache.find(plate_key); it != s.image_cache.end()) {
            pm = it->second;
        } else {
            pm = plate_of(*pm, frame.ink);
            s.image_cache[plate_key] = pm;
        }
    }
    paint_with(pm);

    if (s.image_dim && *s.image_dim < 1.0f) {
        const float d = *s.image_dim;
        const auto alpha = static_cast<std::uint8_t>(std::clamp(std::lround((1.0f - d) * 255.0f), 0l, 255l));
        const auto c = frame.ink.fixed8({255, 255, 255, alpha});
        ctx.set_paint(raster::SolidPaint{{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f}});
        if (!clip) {
            ctx.set_transform(frame.transform * image.xf);
            ctx.fill_rect({0.0, 0.0, W, H});
        } else {
            ctx.set_transform(frame.transform);
            ctx.set_fill_rule(clip->rule);
            ctx.fill_path(clip->path);
        }
    }
}

bool plain_image(const Node& node, const ImageObject& image, const BezPath& clip) {
    if (!node.visible || !(node.opacity >= 1.0f) || node.blend != tarnolite_color::blend::BlendMode::Normal ||
        node.isolate || node.knockout_shape || node.knockout != tarnolite_doc::node::Knockout::Neutral || node.mask ||
        !node.appearance.items.empty() || !node.appearance.effects.empty())
        return false;
    const double det = image.xf.determinant();
    if (!std::isfinite(det) || !(std::fabs(det) > 1e-12)) return false;
    const auto inv = image.xf.inverse();
    if (!inv) return false;
    const Rect b = inv->transform_rect_bbox(tarnolite_geom::bounding_box(clip));
    return b.x0 >= -1.0 && b.y0 >= -1.0 && b.x1 <= double(image.width) + 1.0 && b.y1 <= double(image.height) + 1.0;
}

void Renderer::draw_trace_view(raster::Context& ctx, const Frame& frame, const ChildList& children,
                               tarnolite_doc::trace::TraceView view, bool knockout) {
    using tarnolite_doc::trace::TraceView;
    if (children.empty()) return;
    if (view == TraceView::TracingResultWithOutlines) {
        draw_children(ctx, frame, ChildList(children.begin() + 1, children.end()), knockout);
    } else if (view == TraceView::OutlinesWithSourceImage || view == TraceView::SourceImage) {
        if (children.front()->kind.get_if<NodeKind::Image>()) draw_node(ctx, frame, children.front(), true);
        if (view == TraceView::SourceImage) return;
    } else if (view != TraceView::Outlines) {
        draw_children(ctx, frame, children, knockout);
        return;
    }
    RenderOptions outlined = *frame.options;
    outlined.outline = true;
    Frame f = frame;
    f.options = &outlined;
    for (std::size_t i = 1; i < children.size(); ++i) draw_node(ctx, f, children[i], false);
}

}  // namespace tarnolite_render
