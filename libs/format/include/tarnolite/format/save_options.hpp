// The options of one native write, owned by the caller.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tarnolite/format/format_error.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_format {

// Documents of up to this many nodes (layers included) are written indented
// by default.
inline constexpr std::uint64_t PRETTY_NODE_LIMIT = 2000;

struct SaveOptions {
    // PNG picture stored as the envelope's `preview`.
    std::optional<std::vector<std::uint8_t>> preview;
    // PDF copy of the artboards stored as `pdf`.
    std::optional<std::vector<std::uint8_t>> pdf;
    // ICC profiles by name.
    std::map<std::string, std::vector<std::uint8_t>> profiles;
    std::uint32_t version = CURRENT_VERSION;
    bool pretty = true;
    bool compress = false;
    // Images that only linked objects use keep their full pixels instead of
    // the proxy picture.
    bool include_linked = false;

    // BadVersion for a version outside 1 to 4, CompressedOld for compression
    // below version 3; the two tests `save_with` starts with.
    [[nodiscard]] std::expected<void, FormatError> check() const;

    // Version 4, uncompressed, indented when the layers hold at most 2000
    // nodes (or there are none), nothing else stored.
    static SaveOptions for_doc(const tarnolite_doc::Document& doc);
};

}  // namespace tarnolite_format
