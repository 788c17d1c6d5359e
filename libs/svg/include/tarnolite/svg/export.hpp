// Writing a document as SVG: the export options with their JSON form, the
// result of one export and the two entry points.
//
// `export_full` is what the export command calls, once per file; `export_text`
// is the short form for callers that only need the SVG text. Neither reads
// files nor fails: what SVG cannot carry becomes a sentence in `warnings`.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_svg {

// How style properties are written: presentation attributes, `style`
// attributes, `style` attributes referring to DOCTYPE entities, or classes of
// an internal style sheet.
enum class Styling : std::uint8_t { Presentation, Style, Entities, Css };
// Readable ids from names, only the ids references need, or readable ids
// behind a token hashed from the content.
enum class ObjectIds : std::uint8_t { LayerNames, Minimal, Unique };
enum class ImageMode : std::uint8_t { Embed, Link };
enum class Encoding : std::uint8_t { Utf8, Utf16, Latin1 };
enum class Profile : std::uint8_t { Svg11, Tiny12 };

// The bytes of `text` in the encoding: UTF-8 unchanged; UTF-16 big-endian
// after the byte order mark FE FF; Latin-1 one byte a character, "?" for
// characters above U+00FF.
std::vector<std::uint8_t> encode_str(Encoding encoding, std::string_view text);

struct ExportOptions {
    // The artboard whose rectangle is the page; none, or an index past the
    // last artboard, means the bounds of all art. Not a JSON key: the export
    // command sets it per file.
    std::optional<std::uint32_t> artboard;
    Styling styling = Styling::Presentation;
    // Decimals of every written coordinate, 1 to 7.
    std::uint8_t decimals = 3;
    ObjectIds object_ids = ObjectIds::LayerNames;
    ImageMode images = ImageMode::Embed;
    bool minify = false;
    bool responsive = false;
    bool outline_text = false;
    bool preserve_editing = false;
    bool metadata = false;
    bool fewer_tspans = false;
    bool hidden_layers = false;
    Encoding encoding = Encoding::Utf8;
    Profile profile = Profile::Svg11;
    bool embed_fonts = false;

    bool operator==(const ExportOptions&) const = default;

    // Nothing, or "decimals must be 1–7 (got {})".
    [[nodiscard]] std::optional<std::string> check() const;

    // The record from a JSON object of its fourteen keys (absent keys take
    // their defaults); a key that is no field, a value of the wrong type or an
    // enumeration name that is not accepted is refused with the reader's
    // message. `check` is not run here.
    [[nodiscard]] static std::expected<ExportOptions, std::string> from_json(const nlohmann::json& value);
};

// The fourteen JSON keys in record order.
std::span<const std::string_view> option_keys();

// A file that link mode refers to: a plain name beside the SVG and the
// image's bytes, shared with the document.
struct LinkedImage {
    std::string name;
    std::shared_ptr<const std::vector<std::uint8_t>> data;
};

struct Output {
    // Unicode text; for Latin-1 output every character above U+00FF is
    // already a character reference.
    std::string text;
    std::vector<LinkedImage> linked;
    std::vector<std::string> warnings;
    Encoding encoding = Encoding::Utf8;

    // The text as bytes in `encoding`; the text is left empty.
    std::vector<std::uint8_t> take_bytes();
};

// One export: the document is baked, then written (twice under `unique`
// ids, the second time behind the token hashed from the first). The native
// bytes, the document's own native file, are embedded only when
// `preserve_editing` is on.
Output export_full(const tarnolite_doc::Document& document, const ExportOptions& options,
                   std::optional<std::span<const std::uint8_t>> native = std::nullopt);

// `export_full` without native bytes: the text alone, not encoded.
std::string export_text(const tarnolite_doc::Document& document, const ExportOptions& options);

}  // namespace tarnolite_svg
