// Images: data URLs and other references through the resolver's image
// hooks, raster sizes from their headers, SVG images resolved one level
// deeper, and their placement in the image box.
#include <cmath>
#include <cstring>

#include "resolve/converter.hpp"
#include "tarnolite/svg/text_of.hpp"
#include "text_util.hpp"

namespace tarnolite_svg::resolve {

namespace {

using tarnolite_geom::Affine;

std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}
std::uint32_t be16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 8 | b[at + 1];
}
std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
std::uint32_t le24(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16;
}

int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

// Lenient base64: white space and padding are skipped, any other byte
// outside the alphabet ends the data.
std::vector<std::uint8_t> base64(std::string_view s) {
    std::vector<std::uint8_t> out;
    out.reserve(s.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '=') continue;
        const int v = base64_value(c);
        if (v < 0) break;
        acc = acc << 6 | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits));
        }
    }
    return out;
}

std::vector<std::uint8_t> percent_decoded(std::string_view s) {
    std::vector<std::uint8_t> out;
    out.reserve(s.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out.push_back(static_cast<std::uint8_t>(hex(s[i + 1]) * 16 + hex(s[i + 2])));
            i += 2;
        } else {
            out.push_back(static_cast<std::uint8_t>(s[i]));
        }
    }
    return out;
}

struct DataUrl {
    std::string mime;
    Bytes bytes;
};

std::optional<DataUrl> parse_data_url(std::string_view href) {
    href = util::trim(href);
    if (!href.starts_with("data:")) return std::nullopt;
    href.remove_prefix(5);
    const auto comma = href.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view meta = href.substr(0, comma);
    const std::string_view data = href.substr(comma + 1);
    bool is_base64 = false;
    std::string mime;
    for (;;) {
        const auto semi = meta.find(';');
        const std::string_view part = util::trim(meta.substr(0, semi));
        if (part == "base64") {
            is_base64 = true;
        } else if (mime.empty() && part.find('/') != std::string_view::npos) {
            mime = util::ascii_lower(part);
        }
        if (semi == std::string_view::npos) break;
        meta.remove_prefix(semi + 1);
    }
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(is_base64 ? base64(data) : percent_decoded(data));
    return DataUrl{std::move(mime), std::move(bytes)};
}

}  // namespace

std::optional<tree::RasterKind> sniff_raster(std::span<const std::uint8_t> b) {
    if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return tree::RasterKind::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return tree::RasterKind::Jpeg;
    if (b.size() >= 6 && (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0)) {
        return tree::RasterKind::Gif;
    }
    if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0) {
        return tree::RasterKind::Webp;
    }
    return std::nullopt;
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> raster_size(std::span<const std::uint8_t> b) {
    const auto kind = sniff_raster(b);
    if (!kind) return std::nullopt;
    std::uint32_t w = 0, h = 0;
    switch (*kind) {
        case tree::RasterKind::Png:
            if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
            w = be32(b, 16);
            h = be32(b, 20);
            break;
        case tree::RasterKind::Gif:
            if (b.size() < 10) return std::nullopt;
            w = le16(b, 6);
            h = le16(b, 8);
            break;
        case tree::RasterKind::Jpeg: {
            std::size_t i = 2;
            while (i + 4 <= b.size()) {
                if (b[i] != 0xFF) return std::nullopt;
                const std::uint8_t marker = b[i + 1];
                if (marker == 0xFF) {
                    ++i;
                    continue;
                }
                if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                    i += 2;
                    continue;
                }
                const std::uint32_t len = be16(b, i + 2);
                const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
                if (sof) {
                    if (i + 9 > b.size()) return std::nullopt;
                    h = be16(b, i + 5);
                    w = be16(b, i + 7);
                    break;
                }
                if (len < 2) return std::nullopt;
                i += 2 + len;
            }
            break;
        }
        case tree::RasterKind::Webp: {
            if (b.size() < 30) return std::nullopt;
            if (std::memcmp(b.data() + 12, "VP8 ", 4) == 0) {
                w = le16(b, 26) & 0x3FFF;
                h = le16(b, 28) & 0x3FFF;
            } else if (std::memcmp(b.data() + 12, "VP8L", 4) == 0) {
                if (b.size() < 25) return std::nullopt;
                const std::uint32_t bits = static_cast<std::uint32_t>(b[21]) | static_cast<std::uint32_t>(b[22]) << 8 |
                                           static_cast<std::uint32_t>(b[23]) << 16 |
                                           static_cast<std::uint32_t>(b[24]) << 24;
                w = (bits & 0x3FFF) + 1;
                h = ((bits >> 14) & 0x3FFF) + 1;
            } else if (std::memcmp(b.data() + 12, "VP8X", 4) == 0) {
                w = le24(b, 24) + 1;
                h = le24(b, 27) + 1;
            }
            break;
        }
    }
    if (w == 0 || h == 0) return std::nullopt;
    return std::make_pair(w, h);
}

std::optional<std::shared_ptr<const tree::ResolvedTree>> nested_svg(std::span<const std::uint8_t> bytes,
                                                                    const Options& options) {
    if (options.nesting + 1 > MAX_IMAGE_NESTING) return std::nullopt;
    auto text = text_of(bytes);
    if (!text) return std::nullopt;
    auto doc = xml::Document::parse(text->view());
    if (!doc) return std::nullopt;
    const import::css::Styles styles(*doc);
    Options inner = options;
    inner.nesting = options.nesting + 1;
    if (!inner.node_count) inner.node_count = std::make_shared<std::uint64_t>(0);
    auto t = resolve(*doc, styles, inner);
    if (!t) return std::nullopt;
    return std::make_shared<const tree::ResolvedTree>(std::move(*t));
}

std::optional<ImageData> default_data_url(std::string_view mime, const Bytes& bytes, const Options& options) {
    if (!bytes) return std::nullopt;
    if (auto kind = sniff_raster(*bytes)) return ImageData(tree::RasterData{*kind, bytes});
    if (mime == "image/svg+xml" || mime.empty() || mime == "text/xml" || mime == "application/xml") {
        if (auto t = nested_svg(*bytes, options)) return ImageData(std::move(*t));
    }
    return std::nullopt;
}

ImageResolver default_images() {
    ImageResolver r;
    r.data_url = default_data_url;
    r.href = [](std::string_view, const Options&) -> std::optional<ImageData> { return std::nullopt; };
    return r;
}

void Converter::image(NodeId e, const Style& s, const State& st, std::vector<tree::Node>& out) {
    const xml::Attr* href = doc.attr_ns(e, xml::XLINK_NS, "href");
    if (href == nullptr) href = doc.attr_ns(e, "", "href");
    if (href == nullptr) return;
    std::optional<ImageData> data;
    if (auto url = parse_data_url(href->value)) {
        if (options.images.data_url) data = options.images.data_url(url->mime, url->bytes, options);
    } else if (options.images.href) {
        data = options.images.href(href->value, options);
    }
    if (!data) return;

    double iw = 0.0, ih = 0.0;
    if (const auto* raster = std::get_if<tree::RasterData>(&*data)) {
        if (raster->bytes) {
            if (auto size = raster_size(*raster->bytes)) {
                iw = size->first;
                ih = size->second;
            }
        }
    } else {
        const auto& t = std::get<std::shared_ptr<const tree::ResolvedTree>>(*data);
        iw = t->width;
        ih = t->height;
    }
    const double fs = s.font_size;
    const double x = attr_length(e, "x", Axis::X, st, fs, 0.0);
    const double y = attr_length(e, "y", Axis::Y, st, fs, 0.0);
    double w = attr_length(e, "width", Axis::X, st, fs, -1.0);
    double h = attr_length(e, "height", Axis::Y, st, fs, -1.0);
    const bool auto_w = doc.attr_ns(e, "", "width") == nullptr || !(w >= 0.0);
    const bool auto_h = doc.attr_ns(e, "", "height") == nullptr || !(h >= 0.0);
    if (auto_w && auto_h) {
        w = iw;
        h = ih;
    } else if (auto_w) {
        w = ih > 0.0 ? h * iw / ih : 0.0;
    } else if (auto_h) {
        h = iw > 0.0 ? w * ih / iw : 0.0;
    }
    if (!(w > 0.0) || !(h > 0.0) || !counted(3)) return;

    syntax::AspectRatio ar;
    if (const xml::Attr* par = doc.attr_ns(e, "", "preserveAspectRatio")) {
        ar = syntax::parse_aspect_ratio(par->value).value_or(syntax::AspectRatio{});
    }
    const bool nested = std::holds_alternative<std::shared_ptr<const tree::ResolvedTree>>(*data);
    tree::Image im;
    if (const xml::Attr* id = doc.attr(e, "id")) im.id = std::string(id->value);
    im.visible = s.visible;
    im.data = std::move(*data);
    Affine place;
    if (iw > 0.0 && ih > 0.0) {
        const syntax::ViewBox vb{0.0, 0.0, iw, ih};
        place = Affine::translate({x, y}) * syntax::view_box_transform(vb, ar, w, h);
    } else {
        iw = w;
        ih = h;
        place = Affine::translate({x, y});
    }
    if (nested) {
        im.width = static_cast<float>(iw);
        im.height = static_cast<float>(ih);
    } else {
        // A raster image's box carries its scale: one unit of the inner
        // space is one user unit.
        const double sx = std::hypot(place.a, place.b), sy = std::hypot(place.c, place.d);
        im.width = static_cast<float>(iw * sx);
        im.height = static_cast<float>(ih * sy);
        place = Affine::translate(place.translation());
    }
    tree::Group inner;
    inner.transform = tree::Transform::from(place);
    inner.children.push_back(tree::Node{std::move(im)});
    tree::Group outer;
    outer.children.push_back(tree::Node{std::move(inner)});
    if (!finish(e, s, st, outer)) return;
    if (nested || ar.slice) {
        if (outer.clip_path || !outer.transform.is_identity()) {
            tree::Group mid;
            mid.clip_path = rect_clip(x, y, w, h);
            mid.children = std::move(outer.children);
            outer.children.clear();
            outer.children.push_back(tree::Node{std::move(mid)});
        } else {
            outer.clip_path = rect_clip(x, y, w, h);
        }
    }
    out.push_back(tree::Node{std::move(outer)});
}

}  // namespace tarnolite_svg::resolve
