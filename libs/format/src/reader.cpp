// The native reader: content test, unpacking, the split between envelope and
// blob tail, the full reader and the light one.
#include "tarnolite/format/reader.hpp"

#include <algorithm>
#include <cstring>

#include "file_records.hpp"
#include "gzip.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/format/base64.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_format {

namespace {

constexpr std::size_t SNIFF_WINDOW = 256;

std::string_view as_text(ByteView bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// The length of the Unicode white space character at the start of `s`, or 0.
// The UTF-8 forms of U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029,
// U+202F, U+205F and U+3000 beside the ASCII ones.
std::size_t white_space_at(std::string_view s) {
    const auto b = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    switch (b(0)) {
        case '\t': case '\n': case '\v': case '\f': case '\r': case ' ': return 1;
        case 0xC2: return b(1) == 0x85 || b(1) == 0xA0 ? 2 : 0;
        case 0xE1: return b(1) == 0x9A && b(2) == 0x80 ? 3 : 0;
        case 0xE2:
            if (b(1) == 0x80) {
                const unsigned c = b(2);
                return (c >= 0x80 && c <= 0x8A) || c == 0xA8 || c == 0xA9 || c == 0xAF ? 3 : 0;
            }
            return b(1) == 0x81 && b(2) == 0x9F ? 3 : 0;
        case 0xE3: return b(1) == 0x80 && b(2) == 0x80 ? 3 : 0;
        default: return 0;
    }
}

bool json_space(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The index just past the JSON value starting at `i`, found by its structure
// alone (the full parse judges the value later), and whether it was a
// number or literal; none when the value does not close.
struct Skipped {
    std::size_t end = 0;
    bool scalar = false;
};
std::optional<Skipped> skip_value(ByteView s, std::size_t i) {
    const std::size_t n = s.size();
    const auto skip_string = [&](std::size_t at) -> std::optional<std::size_t> {
        for (std::size_t k = at + 1; k < n; ++k) {
            if (s[k] == '\\') {
                ++k;
            } else if (s[k] == '"') {
                return k + 1;
            }
        }
        return std::nullopt;
    };
    if (i >= n) return std::nullopt;
    const std::uint8_t first = s[i];
    if (first == '"') {
        const auto end = skip_string(i);
        if (!end) return std::nullopt;
        return Skipped{*end, false};
    }
    if (first == '{' || first == '[') {
        std::vector<std::uint8_t> open;
        std::size_t k = i;
        while (k < n) {
            const std::uint8_t c = s[k];
            if (c == '"') {
                const auto end = skip_string(k);
                if (!end) return std::nullopt;
                k = *end;
                continue;
            }
            if (c == '{' || c == '[') open.push_back(c);
            if (c == '}' || c == ']') {
                if (open.empty() || open.back() != (c == '}' ? '{' : '[')) return std::nullopt;
                open.pop_back();
                if (open.empty()) return Skipped{k + 1, false};
            }
            ++k;
        }
        return std::nullopt;
    }
    // Numbers end at the first byte that cannot continue one; the literals
    // must be spelt out whole.
    std::size_t k = i;
    if (first == '-' || (first >= '0' && first <= '9')) {
        const auto number_byte = [](std::uint8_t c) {
            return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
        };
        while (k < n && number_byte(s[k])) ++k;
        return Skipped{k, true};
    }
    for (std::string_view literal : {"true", "false", "null"}) {
        if (as_text(s.subspan(i)).starts_with(literal)) return Skipped{i + literal.size(), true};
    }
    return std::nullopt;
}

// The payload of a record: its tail range, else its base64.
std::optional<Bytes> payload(const Image& image, ByteView tail) {
    if (image.blob) {
        const auto [offset, length] = *image.blob;
        if (offset > tail.size() || length > tail.size() - offset) return std::nullopt;
        return Bytes(tail.begin() + static_cast<std::ptrdiff_t>(offset),
                     tail.begin() + static_cast<std::ptrdiff_t>(offset + length));
    }
    return base64_decode(image.data);
}

FormatError not_native(const tarnolite_json::Error& e) { return FormatError::not_native(e.message()); }

}  // namespace

bool sniff(ByteView bytes) {
    Bytes unpacked;
    std::string_view text;
    if (gzip::is_gzip(bytes)) {
        unpacked = gzip::gunzip(bytes, SNIFF_WINDOW).bytes;
        text = as_text(unpacked);
    } else {
        text = as_text(bytes.first(std::min(bytes.size(), SNIFF_WINDOW)));
    }
    // Quotes and the ASCII words survive a lossy UTF-8 decoding unchanged, so
    // the bytes are searched as they are.
    while (!text.empty()) {
        const std::size_t w = white_space_at(text);
        if (w == 0) break;
        text.remove_prefix(w);
    }
    if (text.empty() || text.front() != '{') return false;
    for (std::string_view word : {"\"tarnolite\"", "\"ombrelune\"", "\"galvinthorp\""}) {
        if (text.find(word) != std::string_view::npos) return true;
    }
    return false;
}

FormatResult<Unpacked> unpack(ByteView bytes) { return unpack(bytes, MAX_UNPACKED); }

FormatResult<Unpacked> unpack(ByteView bytes, std::uint64_t max_unpacked) {
    Unpacked out;
    if (!gzip::is_gzip(bytes)) {
        out.body = bytes;
        return out;
    }
    gzip::Inflated inflated = gzip::gunzip(bytes, max_unpacked + 1);
    if (inflated.bytes.size() > max_unpacked) return std::unexpected(FormatError::too_large());
    if (inflated.error) {
        return std::unexpected(FormatError::not_native("damaged compressed data: " + *inflated.error));
    }
    out.owned = std::move(inflated.bytes);
    out.body = out.owned;
    return out;
}

std::pair<ByteView, ByteView> split_tail(ByteView body) {
    const std::pair<ByteView, ByteView> whole{body, ByteView{}};
    // Only files with a tail hold the marker at all: finding none anywhere
    // (a fast byte search) spares walking the whole JSON text.
    if (body.size() < sizeof BLOB_MARKER ||
        ::memmem(body.data(), body.size(), BLOB_MARKER, sizeof BLOB_MARKER) == nullptr) {
        return whole;
    }
    std::size_t i = 0;
    while (i < body.size() && json_space(body[i])) ++i;
    if (i == body.size()) return whole;
    const auto skipped = skip_value(body, i);
    if (!skipped) return whole;
    const std::size_t end = skipped->end;
    if (skipped->scalar && end < body.size()) {
        const std::uint8_t c = body[end];
        const bool delimiter = json_space(c) || c == '"' || c == ',' || c == ':' || c == '[' || c == ']' ||
                               c == '{' || c == '}';
        if (!delimiter) return whole;
    }
    if (body.size() - end < sizeof BLOB_MARKER) return whole;
    if (std::memcmp(body.data() + end, BLOB_MARKER, sizeof BLOB_MARKER) != 0) return whole;
    return {body.first(end), body.subspan(end + sizeof BLOB_MARKER)};
}

FormatResult<Loaded> load_file(ByteView bytes) { return load_file(bytes, MAX_UNPACKED); }

FormatResult<Loaded> load_file(ByteView bytes, std::uint64_t max_unpacked) {
    const Unpacked unpacked = TARNOLITE_TRY(unpack(bytes, max_unpacked));
    const auto [json, tail] = split_tail(unpacked.body);

    Loaded out;
    auto tree = tarnolite_json::Tree::parse(as_text(json));
    if (!tree) return std::unexpected(not_native(tree.error()));
    auto file = records::read_file(tree->root(), out.warnings);
    if (!file) return std::unexpected(not_native(file.error()));

    if (file->format != FORMAT_WORD && file->format != LEGACY_FORMAT_WORD && file->format != OLD_FORMAT_WORD) {
        return std::unexpected(FormatError::not_native("format is `" + file->format + "`"));
    }
    if (file->version > CURRENT_VERSION) return std::unexpected(FormatError::newer(file->version));

    tarnolite_doc::Document& doc = file->document;
    for (const auto& [key, record] : file->images) {
        auto bytes_of = payload(record, tail);
        if (!bytes_of) return std::unexpected(FormatError::bad_image(key));
        tarnolite_doc::ImageBlob blob;
        blob.mime = record.mime;
        blob.data = std::make_shared<const Bytes>(std::move(*bytes_of));
        if (record.proxy) blob.proxy = blob.data;
        doc.images[key] = std::move(blob);
    }
    // An entry of the record's own table that the envelope does not fill
    // holds no bytes at all; give it an empty payload rather than none, so
    // that nothing downstream meets a missing buffer.
    const auto& table = std::as_const(doc.images);
    if (std::any_of(table.begin(), table.end(), [](const auto& e) { return !e.second.data; })) {
        for (auto& [key, blob] : doc.images.mut()) {
            if (!blob.data) blob.data = std::make_shared<const Bytes>();
        }
    }

    doc.drop_edit_modes();
    doc.migrate_color_profiles();
    doc.fix_next_id();
    doc.tidy_saved_selections();

    for (const auto& [name, record] : file->profiles) {
        if (auto bytes_of = payload(record, tail)) out.profiles.emplace(name, std::move(*bytes_of));
    }
    out.document = std::move(doc);
    out.version = file->version;
    out.legacy_word = file->format != FORMAT_WORD;
    return out;
}

FormatResult<std::pair<tarnolite_doc::Document, FileInfo>> load_info(ByteView bytes) {
    Loaded loaded = TARNOLITE_TRY(load_file(bytes));
    return std::pair{std::move(loaded.document), FileInfo{loaded.version, loaded.legacy_word}};
}

FormatResult<tarnolite_doc::Document> load(ByteView bytes) {
    Loaded loaded = TARNOLITE_TRY(load_file(bytes));
    return std::move(loaded.document);
}

std::optional<std::pair<Head, Bytes>> head(ByteView bytes) {
    auto unpacked = unpack(bytes);
    if (!unpacked) return std::nullopt;
    const auto [json, tail] = split_tail(unpacked->body);
    auto tree = tarnolite_json::Tree::parse(as_text(json));
    if (!tree) return std::nullopt;
    auto record = records::read_head(tree->root());
    if (!record) return std::nullopt;
    return std::pair{std::move(*record), Bytes(tail.begin(), tail.end())};
}

namespace {

std::optional<Bytes> head_payload(ByteView bytes, std::optional<Image> Head::*member) {
    auto found = head(bytes);
    if (!found) return std::nullopt;
    const std::optional<Image>& record = found->first.*member;
    if (!record) return std::nullopt;
    return payload(*record, found->second);
}

}  // namespace

std::optional<Bytes> preview(ByteView bytes) { return head_payload(bytes, &Head::preview); }
std::optional<Bytes> pdf_content(ByteView bytes) { return head_payload(bytes, &Head::pdf); }

}  // namespace tarnolite_format
