// How raster data reaches the file: data URIs, the linked file's path, or a
// file written beside the SVG; images that viewers do not read become PNG;
// images that a live object repeats are defined once and used.
#include <fmt/format.h>

#include "export/writer.hpp"
#include "tarnolite/codec/decode_image.hpp"
#include "tarnolite/render/encode/png.hpp"
#include "tarnolite/svg/encoding.hpp"
#include "tarnolite/svg/xml_escape.hpp"

namespace tarnolite_svg::exporter {

using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;

namespace {

bool viewer_reads(std::string_view mime) {
    return mime == "image/png" || mime == "image/jpg" || mime == "image/gif" || mime == "image/jpeg" ||
           mime == "image/webp" || mime == "image/svg+xml";
}

std::string fnv_hex(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const std::uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    return fmt::format("{:016x}", h);
}

std::string extension_of(std::string_view mime) {
    if (mime == "image/svg+xml") return "svg";
    if (mime == "image/jpeg") return "jpg";
    constexpr std::string_view lead = "image/";
    if (mime.starts_with(lead) && mime.size() > lead.size()) {
        const std::string_view sub = mime.substr(lead.size());
        bool plain = true;
        for (const char c : sub) {
            plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        }
        if (plain) return std::string(sub);
    }
    return "bin";
}

// The first image node, pre-order, with that key and a link.
const tarnolite_doc::links::LinkInfo* linked_of(const Node& root, const std::string& key) {
    const tarnolite_doc::links::LinkInfo* found = nullptr;
    root.walk([&](const Node& n) {
        if (found) return;
        if (const auto* img = n.kind.get_if<NodeKind::Image>(); img && img->key == key && img->link) {
            found = &*img->link;
        }
    });
    return found;
}

}  // namespace

std::string Writer::blob_href(const tarnolite_doc::ImageBlob& blob) {
    static const std::vector<std::uint8_t> EMPTY;
    const auto& bytes = blob.data ? *blob.data : EMPTY;
    if (opt.images == ImageMode::Embed) return fmt::format("data:{};base64,{}", blob.mime, base64_encode(bytes));
    std::string name = fmt::format("img{}.{}", fnv_hex(bytes), extension_of(blob.mime));
    for (const auto& l : linked) {
        if (l.name == name) return name;
    }
    linked.push_back(LinkedImage{name, blob.data});
    return name;
}

std::optional<std::string> Writer::image_href(const std::string& key,
                                              const std::optional<tarnolite_doc::links::LinkInfo>& link) {
    if (link && opt.images == ImageMode::Link) return link->path;
    const auto it = doc.images.find(key);
    if (it != doc.images.end() && it->second.data && !it->second.data->empty()) {
        const tarnolite_doc::ImageBlob& blob = it->second;
        if (viewer_reads(blob.mime)) return blob_href(blob);
        if (auto decoded = tarnolite_codec::decode_image(*blob.data)) {
            auto png = tarnolite_render::encode::png::encode(decoded->rgba, decoded->width, decoded->height, {});
            if (png) {
                tarnolite_doc::ImageBlob converted;
                converted.mime = "image/png";
                converted.data = std::make_shared<const std::vector<std::uint8_t>>(std::move(*png));
                return blob_href(converted);
            }
        }
        return blob_href(blob);
    }
    if (link) return link->path;
    return std::nullopt;
}

void Writer::image(const Node& n, const tarnolite_doc::node::ImageObject& img) {
    const std::string id = id_attr(n);
    const std::string transform = matrix(xf * img.xf);
    const std::string a = attrs(transparency(n));
    if (const auto it = m_shared_images.find({img.key, img.width, img.height}); it != m_shared_images.end()) {
        line(fmt::format("<use{} transform=\"{}\"{} xlink:href=\"#{}\"/>", id, transform, a, it->second));
        return;
    }
    const auto href = image_href(img.key, img.link);
    if (!href) return;
    line(fmt::format("<image{} width=\"{}\" height=\"{}\" transform=\"{}\" preserveAspectRatio=\"none\"{} "
                     "xlink:href=\"{}\"/>",
                     id, img.width, img.height, transform, a, xml_escape(*href)));
}

void Writer::share_images(const Node& expansion) {
    std::map<std::tuple<std::string, std::uint32_t, std::uint32_t>, std::uint32_t> counts;
    expansion.walk([&](const Node& n) {
        if (const auto* img = n.kind.get_if<NodeKind::Image>()) ++counts[{img->key, img->width, img->height}];
    });
    // The map is ordered by key bytes, then width, then height.
    for (const auto& [triple, count] : counts) {
        if (count < 2 || m_shared_images.contains(triple)) continue;
        const auto& [key, width, height] = triple;
        const auto* link = linked_of(expansion, key);
        const auto href = image_href(key, link ? std::optional(*link) : std::nullopt);
        if (!href) continue;
        const std::string id = fresh_id("image");
        def(0, fmt::format("<image id=\"{}\" width=\"{}\" height=\"{}\" preserveAspectRatio=\"none\" xlink:href=\"{}\"/>",
                           id, width, height, xml_escape(*href)));
        m_shared_images.emplace(triple, id);
    }
}

}  // namespace tarnolite_svg::exporter
