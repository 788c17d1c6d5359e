// Reading native document files. Every function is a pure function of the
// bytes handed in: files are read by the caller.
//
// The full reader refuses with a FormatError and never hands back a partly
// loaded document; the light readers (`head`, `preview`, `pdf_content`) and
// `sniff` never fail, they answer nothing or false.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/format/file.hpp"
#include "tarnolite/format/format_error.hpp"

namespace tarnolite_format {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// A gzip member may unpack to this many bytes; one more is refused.
inline constexpr std::uint64_t MAX_UNPACKED = 536'870'912;

// Whether the bytes look like a native file (plain or gzip): the first 256
// (unpacked) bytes open a JSON object and hold a quoted format word.
bool sniff(ByteView bytes);

// The plain body: the input itself when it is not gzip (`owned` stays
// empty and `body` views the input), else the unpacked first member.
struct Unpacked {
    Bytes owned;
    ByteView body;
};
[[nodiscard]] FormatResult<Unpacked> unpack(ByteView bytes);
// The same with another limit on the unpacked size (tests use a small one).
[[nodiscard]] FormatResult<Unpacked> unpack(ByteView bytes, std::uint64_t max_unpacked);

// The JSON part and the blob tail of a plain body, both views into it; the
// tail is empty when no marker follows the first JSON value.
std::pair<ByteView, ByteView> split_tail(ByteView body);

// What the full reader gives.
struct Loaded {
    tarnolite_doc::Document document;
    std::uint32_t version = 0;
    bool legacy_word = false;
    // Profile name to ICC bytes; unreadable entries are left out.
    std::map<std::string, Bytes> profiles;
    // What reading repaired (repeated object identifiers), each once.
    std::vector<std::string> warnings;
};

[[nodiscard]] FormatResult<Loaded> load_file(ByteView bytes);
[[nodiscard]] FormatResult<Loaded> load_file(ByteView bytes, std::uint64_t max_unpacked);
// `load_file` without the profiles.
[[nodiscard]] FormatResult<std::pair<tarnolite_doc::Document, FileInfo>> load_info(ByteView bytes);
// `load_file` keeping only the document.
[[nodiscard]] FormatResult<tarnolite_doc::Document> load(ByteView bytes);

// The light reader: the preview and PDF records and a copy of the tail.
std::optional<std::pair<Head, Bytes>> head(ByteView bytes);
// The stored preview PNG, or the stored PDF copy.
std::optional<Bytes> preview(ByteView bytes);
std::optional<Bytes> pdf_content(ByteView bytes);

}  // namespace tarnolite_format
