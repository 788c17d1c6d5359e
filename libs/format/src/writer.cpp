// The native writer: the document copy made ready for the chosen version,
// the referenced images, the envelope, the blob tail and the gzip layer.
#include "tarnolite/format/writer.hpp"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "envelope.hpp"
#include "gzip.hpp"
#include "utf8_check.hpp"
#include "writer_limits.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/doc_json.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/format/base64.hpp"
#include "tarnolite/format/file.hpp"
#include "tarnolite/format/legacy.hpp"
#include "tarnolite/format/reader.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_format {

namespace {

constexpr int GZIP_LEVEL = 6;
using Bytes = std::vector<std::uint8_t>;

bool ascii_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// Every string that follows a `"key":` in the document text: the image keys
// the document refers to. The text is the writer's own, so a literal that
// does not parse is simply skipped.
std::set<std::string> referenced_keys(std::string_view text) {
    static constexpr std::string_view NEEDLE = "\"key\":";
    std::set<std::string> keys;
    for (std::size_t at = text.find(NEEDLE); at != std::string_view::npos; at = text.find(NEEDLE, at + 1)) {
        std::size_t i = at + NEEDLE.size();
        while (i < text.size() && ascii_space(text[i])) ++i;
        if (i >= text.size() || text[i] != '"') continue;
        std::size_t end = i + 1;
        while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
        if (end >= text.size()) continue;
        nlohmann::json value;
        if (!tarnolite_json::parse_value(text.substr(i, end + 1 - i), value) || !value.is_string()) continue;
        keys.insert(value.get<std::string>());
    }
    return keys;
}

bool starts_jpeg(const Bytes& bytes) { return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8; }

// The payloads of one write: large ones (version 4 only) go to the tail.
struct Blobs {
    Bytes tail;
    bool enabled = false;

    Image image(std::string mime, std::span<const std::uint8_t> bytes, bool proxy) {
        Image record;
        record.mime = std::move(mime);
        record.proxy = proxy;
        if (enabled && bytes.size() >= BLOB_THRESHOLD) {
            record.blob = std::pair<std::uint64_t, std::uint64_t>{tail.size(), bytes.size()};
            tail.insert(tail.end(), bytes.begin(), bytes.end());
        } else {
            record.data = base64_encode(bytes);
        }
        return record;
    }
};

// The document record's text in the form of the version.
FormatResult<std::string> document_text(const tarnolite_doc::Document& doc, std::uint32_t version, bool indent) {
    if (version >= 2) return to_json(doc, indent);
    auto value = tarnolite_doc::document_value(doc);
    if (!value) return std::unexpected(encode_err(value.error()));
    legacy::anchors_to_v1(*value);
    return indent ? tarnolite_json::to_pretty_text(*value) : tarnolite_json::to_compact_text(*value);
}

}  // namespace

FormatError encode_err(const tarnolite_json::Error& error) { return FormatError::encode(error.message()); }
FormatError encode_err(std::string message) { return FormatError::encode(std::move(message)); }

FormatResult<std::string> to_json(const tarnolite_doc::Document& doc, bool indent) {
    auto text = tarnolite_doc::document_text(doc, indent ? tarnolite_json::Writer::Layout::Pretty
                                                         : tarnolite_json::Writer::Layout::Compact);
    if (!text) return std::unexpected(encode_err(text.error()));
    return std::move(*text);
}

FormatResult<Bytes> save_with(const tarnolite_doc::Document& doc, const SaveOptions& options) {
    return save_with_limits(doc, options, WriterLimits{MAX_UNPACKED});
}

FormatResult<Bytes> save_with_limits(const tarnolite_doc::Document& doc, const SaveOptions& options,
                                     const WriterLimits& limits) {
    TARNOLITE_TRY(options.check());
    const std::uint32_t version = options.version;
    const bool indent = options.pretty && !options.compress;

    std::optional<tarnolite_doc::Document> storage;
    tarnolite_doc::Document work = doc.without_edit_modes(storage);
    // Placed documents stay placed-document objects in every version; what
    // they bring with them when loaded is left out of the file.
    work.drop_placed_resources();

    const std::set<std::string> linked_only = work.linked_only_images();
    const tarnolite_doc::SharedMap<std::string, tarnolite_doc::ImageBlob> table = std::move(work.images);
    work.images = {};
    if (version <= 2) work.store_legacy_color_profiles();

    const std::string text = TARNOLITE_TRY(document_text(work, version, indent));
    const std::set<std::string> referenced = table.empty() ? std::set<std::string>() : referenced_keys(text);

    Blobs blobs;
    blobs.enabled = version >= 4;
    std::map<std::string, Image> images;
    for (const auto& [key, entry] : table) {
        if (!referenced.contains(key)) continue;
        const bool use_proxy = linked_only.contains(key) && entry.proxy &&
                               (!options.include_linked || entry.proxy == entry.data);
        if (use_proxy) {
            images.emplace(key, blobs.image(starts_jpeg(*entry.proxy) ? "image/jpeg" : "image/png", *entry.proxy, true));
        } else {
            static const Bytes NONE;
            images.emplace(key, blobs.image(entry.mime, entry.data ? *entry.data : NONE, false));
        }
    }
    std::map<std::string, Image> profiles;
    for (const auto& [name, bytes] : options.profiles) {
        profiles.emplace(name, blobs.image("application/vnd.iccprofile", bytes, false));
    }
    std::optional<Image> pdf;
    if (options.pdf) pdf = blobs.image("application/pdf", *options.pdf, false);
    std::optional<Image> preview;
    if (options.preview) preview = Image{"image/png", base64_encode(*options.preview), std::nullopt, false};

    // One buffer takes the envelope, the marker and the tail without moving.
    std::size_t estimate = text.size() + text.size() / (indent ? 4 : 64) + blobs.tail.size() + 4096;
    for (const auto* map : {&images, &profiles}) {
        for (const auto& [name, record] : *map) estimate += name.size() + record.data.size() + 64;
    }
    if (pdf) estimate += pdf->data.size();
    if (preview) estimate += preview->data.size();
    Envelope envelope(indent);
    envelope.reserve(estimate);
    envelope.field("format", version >= 3 ? FORMAT_WORD : LEGACY_FORMAT_WORD);
    envelope.raw("version", std::to_string(version));
    envelope.field("generator", GENERATOR);
    if (preview) TARNOLITE_TRY(envelope.field("preview", *preview));
    if (!profiles.empty()) TARNOLITE_TRY(envelope.field("profiles", profiles));
    if (pdf) TARNOLITE_TRY(envelope.field("pdf", *pdf));
    envelope.raw("document", text);
    TARNOLITE_TRY(envelope.field("images", images));
    Bytes out = envelope.finish();
    // The reader parses the envelope as UTF-8 JSON of less than 4 GiB; text
    // of ours that breaks either would make a file that cannot be opened.
    if (out.size() >= tarnolite_json::MAX_TEXT_SIZE) {
        return std::unexpected(encode_err("its text is larger than the 4 GiB a file can be read back with"));
    }
    if (const auto bad = first_invalid_utf8(out)) {
        return std::unexpected(encode_err(fmt::format(
            "it holds text that is not valid UTF-8 (byte {} of the file), which can't be read back", *bad)));
    }

    if (!blobs.tail.empty()) {
        out.insert(out.end(), std::begin(BLOB_MARKER), std::end(BLOB_MARKER));
        out.insert(out.end(), blobs.tail.begin(), blobs.tail.end());
    }
    if (!options.compress) return out;
    if (out.size() > limits.max_compressed_body) {
        return std::unexpected(encode_err(fmt::format(
            "it takes more than {} MB, more than a compressed file can be opened with: save it uncompressed",
            limits.max_compressed_body >> 20)));
    }
    auto packed = gzip::gzip_member(out, GZIP_LEVEL);
    if (!packed) return std::unexpected(encode_err(std::move(packed.error())));
    return std::move(*packed);
}

Bytes save_file(const tarnolite_doc::Document& doc) {
    auto bytes = save_with(doc, SaveOptions::for_doc(doc));
    return bytes ? std::move(*bytes) : Bytes();
}

Bytes save(const tarnolite_doc::Document& doc, bool pretty) {
    SaveOptions options;
    options.pretty = pretty;
    auto bytes = save_with(doc, options);
    return bytes ? std::move(*bytes) : Bytes();
}

std::expected<void, FormatError> SaveOptions::check() const {
    if (version < OLDEST_VERSION || version > CURRENT_VERSION) return std::unexpected(FormatError::bad_version(version));
    if (compress && version < FIRST_COMPRESSED_VERSION) return std::unexpected(FormatError::compressed_old(version));
    return {};
}

SaveOptions SaveOptions::for_doc(const tarnolite_doc::Document& doc) {
    SaveOptions options;
    std::uint64_t nodes = 0;
    for (const auto& layer : doc.layers) nodes += layer->count();
    options.pretty = nodes <= PRETTY_NODE_LIMIT;
    return options;
}

}  // namespace tarnolite_format
