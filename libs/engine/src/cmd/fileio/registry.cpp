#include "tarnolite/engine/cmd/fileio/registry.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/fileio/extensions.hpp"
#include "cmd/fileio/file_stem.hpp"
#include "cmd/fileio/utf8_text.hpp"
#include "tarnolite/engine/cmd/fileio/unsupported.hpp"

namespace tarnolite_engine::cmd::fileio {

namespace {

using Option = FormatOption;

template <std::size_t... N>
constexpr auto join(const std::array<Option, N>&... parts) {
    std::array<Option, (N + ...)> out{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return out;
}

// ---- the two groups of rows that recur

constexpr std::string_view ARTBOARD_DESC = "the artboard to write, a 0-based index (0, the first, by default)";
constexpr std::string_view ARTBOARDS_DESC =
    "the artboards to write, a list of 0-based indexes (PDF writes a page for each; SVG and raster formats with "
    "useArtboards write a file for each)";
constexpr std::string_view RANGE_DESC =
    "the artboards to write as 1-based text such as \"1-3, 5\", or \"all\"; wins over artboard and artboards";
constexpr std::string_view USE_ARTBOARDS_DESC =
    "true: every chosen artboard becomes a file of its own, <file>-<artboard>.<ext> (PDF: a page each; EPS: "
    "<file>_<artboard>.eps); false: the bounds of the visible art are written (EPS: one file of the visible art)";

constexpr std::array<Option, 4> ARTBOARD_GROUP{{
    {"artboard", "integer", "0", ARTBOARD_DESC},
    {"artboards", "array", "null", ARTBOARDS_DESC},
    {"range", "string", "null", RANGE_DESC},
    {"useArtboards", "boolean", "null", USE_ARTBOARDS_DESC},
}};

constexpr std::array<Option, 4> SVG_ARTBOARD_GROUP{{
    {"artboard", "integer", "0", ARTBOARD_DESC},
    {"artboards", "array", "null", ARTBOARDS_DESC},
    {"range", "string", "null", RANGE_DESC},
    {"useArtboards", "boolean", "true",
     "false: one SVG of the bounds of all art instead of artboards (several artboards write one file each; a named "
     "artboard's file holds only the art over it)"},
}};

constexpr std::array<Option, 4> RASTER_GROUP{{
    {"ppi", "number", "72", "pixels per inch, stored in the file; wins over scale (72 is one pixel per point)"},
    {"scale", "number", "1", "pixels per point, 0.01 to 64"},
    {"background", "string", "\"transparent\"",
     "transparent, white, black or a colour such as \"#ff8800\" (JPEG uses white where transparent)"},
    {"antiAlias", "string", "\"art\"",
     "none (hard edges), art (smooth edges) or type (smooth edges, with text snapped to whole pixels)"},
}};

// Rows both native-document formats (the native file and .ai) take.
constexpr std::array<Option, 4> DOCUMENT_GROUP{{
    {"separateArtboards", "boolean", "false",
     "also save each artboard (of range) to a file of its own beside this one, <name>-<artboard>.<ext>, holding "
     "that artboard and the art on it"},
    {"range", "string", "null",
     "with separateArtboards, the artboards saved separately, 1-based (such as \"1-3, 5\"), or \"all\", the "
     "default"},
    {"includeLinked", "boolean", "false",
     "keep the linked files' own pixels in the file (they stay linked), not just a preview: the document shows them "
     "in full where the files can't be found"},
    {"embedProfiles", "boolean", "true",
     "carry the ICC profiles the document is tagged with that were loaded from files (Edit \u2192 Assign Profile), "
     "so the document keeps them where they aren't installed"},
}};

// Single rows several formats share.
constexpr Option INTERLACED{"interlaced", "boolean", "false",
                            "interlace the image so it shows coarse first while it loads"};
constexpr Option EMBED_ICC{"embedIcc", "boolean", "true", "embed the colour profile"};
constexpr Option FLATTENER{"flattener", "object", "null", "flattener settings that override the preset's"};
constexpr Option SELECTED_ONLY{"selectedOnly", "boolean", "false", "write only the selected objects"};

// ---- the option tables

constexpr auto NATIVE_OPTIONS = join(std::array<Option, 3>{{
    {"compress", "boolean", "false",
     "gzip the file: smaller, not readable as text (saves default to Preferences \u2192 File Handling \u2192 Use "
     "Compression)"},
    {"version", "integer", "4",
     "the format version to write: 4, the current one, or 1 to 3 for older releases, which keep less of the "
     "document"},
    {"preview", "boolean", "false",
     "embed a PNG preview of the first artboard (at most 256 pixels on its longer side) for file browsers"},
}}, DOCUMENT_GROUP, std::array<Option, 1>{{
    {"pdfCompatible", "boolean", "false",
     "also carry a PDF of every artboard, for apps that read PDF (a larger file)"},
}});

constexpr auto SVG_OPTIONS = join(SVG_ARTBOARD_GROUP, std::array<Option, 15>{{
    {"styling", "string", "\"presentation\"",
     "presentation (attributes) | style (style attributes) | entities (style attributes as DOCTYPE entities) | css "
     "(internal <style> classes)"},
    {"outlineText", "boolean", "false",
     "Fonts: text as glyph outlines (viewable without the fonts) instead of <text>; default: Document Setup \u2192 "
     "Type \u2192 Export (Preserve Text Appearance: true)"},
    {"images", "string", "\"embed\"",
     "embed (data: URIs) | link (linked images keep their file; embedded ones are written next to the SVG, or "
     "returned as `linked`)"},
    {"objectIds", "string", "\"layerNames\"",
     "layerNames (readable ids from names) | minimal (only referenced ids) | unique (content-hashed prefix on every "
     "id and class)"},
    {"decimals", "integer", "3", "coordinate precision, 1\u20137 decimal places"},
    {"minify", "boolean", "false", "no XML declaration, indentation or line breaks"},
    {"responsive", "boolean", "false", "no width/height: the SVG scales to its container"},
    {"preserveEditing", "boolean", "false",
     "embed the native document in <metadata> so Tarnolite reopens the SVG with nothing lost"},
    {"metadata", "boolean", "false", "write <metadata> with the title, format and File Info (Dublin Core)"},
    {"fewerTspans", "boolean", "false",
     "type: one positioned <tspan> per line instead of one per style run, tab and justified word (smaller; viewers "
     "space the line themselves)"},
    {"hiddenLayers", "boolean", "false",
     "keep hidden layers and objects, not displayed (display=\"none\"); document.save sets it unless given"},
    {"encoding", "string", "\"utf8\"",
     "utf8 | utf16 (big-endian, with a byte order mark) | latin1 (ISO 8859-1; other characters as &#x\u2026; "
     "references)"},
    {"profile", "string", "\"svg11\"",
     "svg11 (SVG 1.1) | tiny12 (SVG Tiny 1.2, simplified: presentation attributes only; no filters, masks, symbols, "
     "blend modes or embedded fonts)"},
    {"embedFonts", "boolean", "false",
     "embed the fonts type uses as @font-face, subset to the characters used (whole when the font's licence forbids "
     "subsetting, left out with a warning when it forbids embedding)"},
    {"svg", "object", "null",
     "these options as one object, e.g. {styling: \"css\", decimals: 2}; it wins over top-level keys and rejects "
     "unknown ones"},
}});

constexpr auto PDF_OPTIONS = join(ARTBOARD_GROUP, std::array<Option, 14>{{
    {"preset", "string", "\"Tarnolite Default\"",
     "the PDF preset whose settings are the starting point; the other options override them"},
    {"standard", "string", "\"none\"", "none, pdfA2b, pdfX1a, pdfX3 or pdfX4: the standard the file conforms to"},
    {"compatibility", "string", "\"1.7\"", "the PDF version, 1.3 to 2.0 (1.3 flattens transparency)"},
    {"preserveEditing", "boolean", "true",
     "carry the native document inside the PDF, so the file reopens with everything editable"},
    {"compression", "object", "null", "how images are downsampled and compressed and whether text is compressed"},
    {"marks", "object", "null", "printer's marks: trim, registration, colour bars and page information"},
    {"bleed", "object", "null", "the bleed on each side, in points, or the document's own bleed"},
    {"output", "object", "null", "colour conversion, the destination profile and the output intent"},
    {"advanced", "object", "null", "font subsetting and overprint handling"},
    {"security", "object", "null", "passwords and what a reader of the file may do with it"},
    {"includeNonPrinting", "boolean", "false", "also write art on layers that are set not to print"},
    {"createLayers", "boolean", "false", "turn the top-level layers into PDF layers (optional content)"},
    {"flattenerPreset", "string", "\"\"",
     "the transparency flattener preset used where the version or standard needs flattening (empty: the default)"},
    FLATTENER,
}});

constexpr auto AI_OPTIONS = join(DOCUMENT_GROUP, std::array<Option, 2>{{
    {"pdfCompatible", "boolean", "true",
     "write the artwork as PDF pages that other apps show; false keeps only the native document (smaller, faster; "
     "other apps show empty pages)"},
    {"compress", "boolean", "true",
     "compress the PDF's content and the native document it carries (the PDF option compression.compressText)"},
}});

constexpr auto PNG_OPTIONS = join(ARTBOARD_GROUP, RASTER_GROUP, std::array<Option, 1>{{INTERLACED}});

constexpr auto JPG_OPTIONS = join(ARTBOARD_GROUP, RASTER_GROUP, std::array<Option, 6>{{
    {"quality", "integer", "90", "0 to 100: higher is better and larger"},
    {"colorModel", "string", "\"rgb\"", "rgb, cmyk or grayscale"},
    {"method", "string", "\"baseline\"", "baseline, optimized (smaller Huffman tables) or progressive"},
    {"scans", "integer", "3", "with progressive, the number of scans, 3 to 5"},
    EMBED_ICC,
    {"imageMap", "string", "\"none\"",
     "none, clientSide or serverSide: write an image map of the objects' URLs beside the image"},
}});

constexpr std::array<Option, 3> PALETTE_ROWS{{
    {"reduction", "string", "\"selective\"",
     "how the palette is chosen: perceptual, selective, adaptive, web or grayscale"},
    {"dither", "string", "\"diffusion\"", "none, diffusion, pattern or noise: how missing colours are mixed"},
    {"ditherAmount", "integer", "100", "the strength of the dithering, 0 to 100 percent"},
}};

constexpr auto GIF_OPTIONS = join(ARTBOARD_GROUP, RASTER_GROUP,
                                  std::array<Option, 2>{{
                                      INTERLACED,
                                      {"colors", "integer", "256", "the number of palette colours, 2 to 256"},
                                  }},
                                  PALETTE_ROWS,
                                  std::array<Option, 2>{{
                                      {"transparency", "boolean", "true",
                                       "keep transparent pixels transparent (else they take the matte colour)"},
                                      {"matte", "string", "\"white\"",
                                       "the colour edges are blended against: white, black, none or a colour such "
                                       "as \"#ff8800\""},
                                  }});

constexpr auto WEBP_OPTIONS = join(ARTBOARD_GROUP, RASTER_GROUP, std::array<Option, 2>{{
    {"lossless", "boolean", "true", "keep every pixel exactly; false compresses lossily at quality"},
    {"quality", "integer", "90", "0 to 100, for lossy compression: higher is better and larger"},
}});

constexpr auto TIFF_OPTIONS = join(ARTBOARD_GROUP, RASTER_GROUP, std::array<Option, 4>{{
    {"colorModel", "string", "\"rgb\"", "rgb, cmyk or grayscale"},
    {"lzw", "boolean", "true", "compress the pixels with LZW, without loss"},
    {"byteOrder", "string", "\"little\"", "little (Intel) or big (Motorola) byte order"},
    EMBED_ICC,
}});

constexpr auto BMP_OPTIONS = join(ARTBOARD_GROUP, RASTER_GROUP,
                                  std::array<Option, 5>{{
                                      {"colorModel", "string", "\"rgb\"", "rgb or grayscale"},
                                      {"depth", "integer", "24", "bits per pixel: 1, 4, 8, 16, 24 or 32"},
                                      {"fileFormat", "string", "\"windows\"", "windows or os2: the header written"},
                                      {"rle", "boolean", "false", "compress 4- and 8-bit images with run lengths"},
                                      {"flipRows", "boolean", "false", "store the rows top first instead of bottom first"},
                                  }},
                                  PALETTE_ROWS);

constexpr std::array<Option, 3> TXT_OPTIONS{{
    {"encoding", "string", "\"utf8\"", "utf8 (no byte order mark) or utf16 (little-endian, with a byte order mark)"},
    {"lineEndings", "string", "\"lf\"", "lf (macOS, Linux) or crlf (Windows)"},
    {"selectionOnly", "boolean", "false", "only the selected type objects (document.export)"},
}};

constexpr auto DXF_OPTIONS = join(ARTBOARD_GROUP, std::array<Option, 10>{{
    {"version", "string", "\"2018\"", "the AutoCAD release the drawing is written for: R12, 2000, 2004 to 2018"},
    {"unit", "string", "\"mm\"", "the drawing unit: mm, cm, m, in, ft or pt"},
    {"scale", "number", "1", "drawing units per unit of the art"},
    {"scaleLineweights", "boolean", "false", "scale stroke weights with the art"},
    {"colors", "string", "\"true\"", "true (24-bit colours), 256 (the indexed palette), 8, 16 or black"},
    {"rasterFormat", "string", "\"png\"", "png or jpg: how images are written beside the drawing"},
    {"preserve", "string", "\"appearance\"", "appearance (expand what the drawing can't hold) or editability"},
    {"alterPaths", "boolean", "false", "change paths so that their appearance survives, where needed"},
    {"outlineText", "boolean", "false", "write text as outlines instead of text entities"},
    SELECTED_ONLY,
}});

constexpr auto EPS_OPTIONS = join(ARTBOARD_GROUP, std::array<Option, 12>{{
    {"level", "integer", "3", "the PostScript language level, 2 or 3"},
    {"previewFormat", "string", "\"tiffColor\"", "none, tiffBw (black and white) or tiffColor: the embedded preview"},
    {"transparentPreview", "boolean", "true", "make the colour preview transparent outside the art (else opaque)"},
    {"overprints", "string", "\"preserve\"", "preserve or discard the overprint settings of the art"},
    {"flattenerPreset", "string", "\"medium\"",
     "the transparency flattener preset: low, medium or high resolution, or a saved preset's name"},
    FLATTENER,
    {"embedFonts", "boolean", "true", "embed the fonts the text uses"},
    {"includeLinkedFiles", "boolean", "false", "include the linked files' own data in the file"},
    {"thumbnails", "boolean", "true", "write thumbnails for file browsers"},
    {"cmykPostScript", "boolean", "true", "convert RGB colours to CMYK in the PostScript"},
    {"compatibleGradients", "boolean", "false", "write gradients and gradient meshes for older printers"},
    SELECTED_ONLY,
}});

constexpr auto TGA_OPTIONS = join(ARTBOARD_GROUP, RASTER_GROUP, std::array<Option, 1>{{
    {"depth", "integer", "24", "bits per pixel: 16, 24 or 32 (with alpha)"},
}});

constexpr auto PSD_OPTIONS = join(ARTBOARD_GROUP, RASTER_GROUP, std::array<Option, 5>{{
    {"colorModel", "string", "\"rgb\"", "rgb, cmyk or grayscale"},
    {"layers", "boolean", "true", "write the top-level layers as image layers (false: one flat image)"},
    {"maxEditability", "boolean", "false", "write each sublayer of a top-level layer as an image layer of its own"},
    {"hiddenLayers", "boolean", "false", "also write hidden layers, hidden"},
    EMBED_ICC,
}});

// ---- the extension lists


constexpr bool YES = true;
constexpr bool NO = false;

constexpr std::span<const Option> NONE{};

const std::array<Format, FORMAT_COUNT> FORMATS{{
    {"tarnolite", "Tarnolite", ext::NATIVE, "application/json", NATIVE_OPTIONS, YES, YES, NO},
    {"svg", "SVG", ext::SVG, "image/svg+xml", SVG_OPTIONS, YES, YES, NO},
    {"svgz", "SVG Compressed", ext::SVGZ, "image/svg+xml", SVG_OPTIONS, YES, YES, NO},
    {"pdf", "PDF", ext::PDF, "application/pdf", PDF_OPTIONS, YES, YES, NO},
    {"ai", "PDF-compatible .ai", ext::AI, "application/pdf", AI_OPTIONS, YES, YES, NO},
    {"ait", "PDF-compatible .ait template", ext::AIT, "application/pdf", NONE, YES, NO, NO},
    {"png", "PNG", ext::PNG, "image/png", PNG_OPTIONS, YES, YES, YES},
    {"jpg", "JPEG", ext::JPG, "image/jpeg", JPG_OPTIONS, YES, YES, YES},
    {"gif", "GIF", ext::GIF, "image/gif", GIF_OPTIONS, YES, YES, YES},
    {"webp", "WebP", ext::WEBP, "image/webp", WEBP_OPTIONS, YES, YES, YES},
    {"tiff", "TIFF", ext::TIFF, "image/tiff", TIFF_OPTIONS, YES, YES, YES},
    {"bmp", "BMP", ext::BMP, "image/bmp", BMP_OPTIONS, YES, YES, YES},
    {"template", "Tarnolite Template", ext::TEMPLATE, "application/json", NATIVE_OPTIONS, YES, YES, NO},
    {"png8", "PNG-8", ext::PNG, "image/png", GIF_OPTIONS, NO, YES, YES},
    {"txt", "Text", ext::TXT, "text/plain", TXT_OPTIONS, NO, YES, NO},
    {"dxf", "DXF", ext::DXF, "image/vnd.dxf", DXF_OPTIONS, YES, YES, NO},
    {"eps", "EPS", ext::EPS, "application/postscript", EPS_OPTIONS, YES, YES, NO},
    {"emf", "EMF", ext::EMF, "image/emf", ARTBOARD_GROUP, YES, YES, NO},
    {"wmf", "WMF", ext::WMF, "image/wmf", ARTBOARD_GROUP, YES, YES, NO},
    {"tga", "Targa", ext::TGA, "image/x-tga", TGA_OPTIONS, NO, YES, YES},
    {"psd", "PSD", ext::PSD, "image/x-psd", PSD_OPTIONS, YES, YES, YES},
    {"affinity", "Affinity", ext::AFFINITY, "application/vnd.affinity", NONE, YES, NO, NO},
    {"psb", "PSB", ext::PSB, "image/x-psb", NONE, YES, NO, YES},
}};

template <std::size_t... N>
constexpr auto join_extensions(const std::array<std::string_view, N>&... parts) {
    std::array<std::string_view, (N + ...)> out{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return out;
}

// The extensions an open dialog offers, in the order it lists them.
constexpr auto OPEN_EXTENSIONS =
    join_extensions(ext::NATIVE, ext::SVG, ext::SVGZ, ext::PDF, ext::AI, ext::AIT, ext::PNG, ext::JPG, ext::GIF,
                    ext::WEBP, ext::TIFF, ext::BMP, ext::PSD, ext::PSB, ext::TEMPLATE, ext::DXF, ext::EMF, ext::WMF,
                    ext::EPS, ext::AFFINITY);

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The last component of a path, or none for a root, an empty path or one
// ending in "..". Trailing separators and "." components are skipped, as a
// path's components are.
std::optional<std::string_view> last_component(std::string_view path) {
    for (;;) {
        while (!path.empty() && path.back() == '/') path.remove_suffix(1);
        const auto slash = path.rfind('/');
        const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (name == ".") {
            path.remove_suffix(1);
            continue;
        }
        if (name.empty() || name == "..") return std::nullopt;
        return name;
    }
}

}  // namespace

nlohmann::json Format::to_json() const {
    nlohmann::json opts = nlohmann::json::object();
    for (const Option& o : options) {
        nlohmann::json value = nlohmann::json::parse(o.default_json, nullptr, false);
        if (value.is_discarded()) value = nullptr;
        opts[std::string(o.name)] = {
            {"type", o.type},
            {"default", std::move(value)},
            {"description", o.description},
        };
    }
    nlohmann::json exts = nlohmann::json::array();
    for (std::string_view e : extensions) exts.push_back(e);
    return {
        {"id", id}, {"label", label}, {"extensions", std::move(exts)}, {"mime", mime},
        {"read", read}, {"write", write}, {"raster", raster}, {"options", std::move(opts)},
    };
}

std::span<const Format> formats() { return FORMATS; }

const Format* format(std::string_view name) {
    while (name.starts_with('.')) name.remove_prefix(1);
    if (name.empty()) return nullptr;
    const std::string key = ascii_lower(name);
    for (const Format& f : FORMATS) {
        if (f.id == key) return &f;
    }
    for (const Format& f : FORMATS) {
        for (std::string_view e : f.extensions) {
            if (e == key) return &f;
        }
    }
    return nullptr;
}

const Format* format_by_id(std::string_view id) {
    for (const Format& f : FORMATS) {
        if (f.id == id) return &f;
    }
    return nullptr;
}

std::optional<std::string> extension(std::string_view path) {
    const auto name = last_component(path);
    if (!name) return std::nullopt;
    const auto dot = name->rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return ascii_lower(valid_utf8(name->substr(dot + 1)));
}

std::string path_stem(std::string_view path) {
    const auto name = last_component(path);
    if (!name) return valid_utf8(path);
    return valid_utf8(file_stem(*name));
}

std::expected<const Format*, std::string> writable_format(std::optional<std::string_view> name,
                                                          std::optional<std::string_view> path) {
    const Format* found = nullptr;
    if (name) {
        found = format(*name);
        if (!found) {
            if (const dxf::Unsupported* refused = dxf::unsupported(*name)) {
                return std::unexpected(std::string(refused->hint));
            }
            return std::unexpected(fmt::format("unknown format `{}` (see document.formats)", *name));
        }
    } else if (const auto ext = path ? extension(*path) : std::nullopt; ext && !ext->empty()) {
        found = format(*ext);
        if (!found) {
            if (const dxf::Unsupported* refused = dxf::unsupported(*ext)) {
                return std::unexpected(std::string(refused->hint));
            }
            return std::unexpected(fmt::format("unknown extension `.{}`: pass `format` (see document.formats)", *ext));
        }
    } else {
        found = format_by_id("png");
    }
    if (!found->write) {
        return std::unexpected(fmt::format("{} files can be opened but not written (see document.formats)", found->label));
    }
    return found;
}

std::vector<std::string_view> export_extensions() {
    std::vector<std::string_view> out;
    for (const Format& f : FORMATS) {
        if (!f.write || f.extensions.empty()) continue;
        const std::string_view first = f.extensions.front();
        if (std::find(out.begin(), out.end(), first) == out.end()) out.push_back(first);
    }
    return out;
}

std::span<const std::string_view> open_extensions() { return OPEN_EXTENSIONS; }

nlohmann::json formats_json() {
    nlohmann::json rows = nlohmann::json::array();
    nlohmann::json readable = nlohmann::json::array();
    nlohmann::json writable = nlohmann::json::array();
    for (const Format& f : FORMATS) {
        rows.push_back(f.to_json());
        if (f.read) readable.push_back(f.id);
        if (f.write) writable.push_back(f.id);
    }
    nlohmann::json open = nlohmann::json::array();
    for (std::string_view e : OPEN_EXTENSIONS) open.push_back(e);
    nlohmann::json refused = nlohmann::json::array();
    for (const dxf::Unsupported& u : dxf::unsupported_formats()) refused.push_back(u.to_json());
    return {
        {"formats", std::move(rows)}, {"readable", std::move(readable)}, {"writable", std::move(writable)},
        {"openExtensions", std::move(open)}, {"unsupported", std::move(refused)},
    };
}

}  // namespace tarnolite_engine::cmd::fileio
