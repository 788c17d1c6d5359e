// The resolver: an SVG document's XML tree into the resolved tree. It applies
// the style sheets and presentation attributes with CSS inheritance, converts
// units, turns shapes into outlines, expands `use` references and markers,
// evaluates `switch`, and resolves paint servers, clip paths, masks, filters
// and images. Text is not laid out here: a `text` element resolves to a text
// node that draws nothing.
//
// Hostile input meets named limits: nesting of nested SVG images, and a
// budget of resolved nodes shared by a document and the SVG images inside it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "import/css.hpp"
#include "resolve/tree.hpp"
#include "tarnolite/svg/svg_error.hpp"
#include "tarnolite/svg/xml.hpp"

namespace tarnolite_svg::resolve {

using ImageData = std::variant<tree::RasterData, std::shared_ptr<const tree::ResolvedTree>>;
using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct Options;

// Where image references come from: data URLs (the media type and the
// decoded bytes) and every other reference.
struct ImageResolver {
    std::function<std::optional<ImageData>(std::string_view mime, const Bytes& bytes, const Options& options)> data_url;
    std::function<std::optional<ImageData>(std::string_view href, const Options& options)> href;
};

// Resolved nodes allowed per document, SVG images included.
inline constexpr std::uint64_t MAX_NODES = 1'000'000;
// SVG images inside SVG images, at most this deep.
inline constexpr std::uint32_t MAX_IMAGE_NESTING = 4;

struct Options {
    float dpi = 96.0f;
    float font_size = 12.0f;
    std::vector<std::string> languages{"en"};
    float default_width = 100.0f;
    float default_height = 100.0f;
    ImageResolver images;
    std::uint64_t max_nodes = MAX_NODES;
    // Set by the resolver for SVG images: their depth and the budget they
    // share with the document that shows them.
    std::uint32_t nesting = 0;
    std::shared_ptr<std::uint64_t> node_count;
};

// The default resolver: data URLs by their content (PNG, JPEG, GIF, WebP,
// SVG); nothing for other references.
ImageResolver default_images();
std::optional<ImageData> default_data_url(std::string_view mime, const Bytes& bytes, const Options& options);

// Resolves a parsed document.
[[nodiscard]] SvgResult<tree::ResolvedTree> resolve(const xml::Document& doc, const import::css::Styles& styles,
                                                    const Options& options);
// Parses and resolves SVG or SVGZ bytes used as an image (one level deeper
// than `options`); nothing when they do not parse or nest too deep.
std::optional<std::shared_ptr<const tree::ResolvedTree>> nested_svg(std::span<const std::uint8_t> bytes,
                                                                    const Options& options);

// The pixel size of a raster image from its header.
std::optional<std::pair<std::uint32_t, std::uint32_t>> raster_size(std::span<const std::uint8_t> bytes);
// The raster kind the bytes begin with.
std::optional<tree::RasterKind> sniff_raster(std::span<const std::uint8_t> bytes);

}  // namespace tarnolite_svg::resolve
