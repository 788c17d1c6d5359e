// The output of one encode and the last two steps of every export: naming
// the files, and either writing them or returning them inline as base64.
//
// A main file with an artboard index is that artboard's file; one without is
// the whole output (a multi-page PDF, the visible art, a native document).
// One main file takes the target path itself; several take the target's
// folder and stem, the separator ("-" unless the encoder set one), the
// artboard's base name and the target's extension. Nothing here changes the
// document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine::cmd::fileio::encode {

struct EncodedFile {
    std::optional<std::size_t> artboard;
    std::vector<std::uint8_t> bytes;

    bool operator==(const EncodedFile&) const = default;
};

// A file written beside the main files: a plain file name and bytes shared
// with the document's image data.
struct LinkedFile {
    std::string name;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

// A file about to be written or reported: the full name and borrowed bytes.
struct NamedFile {
    std::string name;
    std::span<const std::uint8_t> bytes;
};

struct Encoded {
    std::vector<EncodedFile> files;
    std::vector<LinkedFile> linked;
    std::vector<std::string> warnings;
    std::optional<std::string> separator;

    // One main file without an artboard index.
    static Encoded one(std::vector<std::uint8_t> bytes);

    // Adds a warning unless the same sentence is already there.
    void warn(std::string sentence);

    // The main files, then the linked files, named after `path`.
    std::vector<NamedFile> named(const tarnolite_doc::Document& document, std::string_view path) const;
};

}  // namespace tarnolite_engine::cmd::fileio::encode

namespace tarnolite_engine::cmd::fileio {

// One base name per index, from the artboards' names: Unicode letters, digits
// and "_" kept, everything else "-"; an empty result "Artboard-{n}"; unique
// within the call in any letter case ("-2", "-3"... added).
std::vector<std::string> artboard_file_names(const tarnolite_doc::Document& document,
                                             std::span<const std::size_t> indexes);

// Writes every named file in order (the first failure ends it; earlier files
// stay) and answers {path, bytes}, or without a path {dataBase64, bytes}; with
// other than one main file also `files`, with linked files `linked`; `extra`
// merged over the result. No main file: "the export wrote no file".
[[nodiscard]] EngineResult<nlohmann::json> write_encoded(const std::optional<std::string>& path,
                                                         std::string_view default_name,
                                                         const tarnolite_doc::Document& document,
                                                         const encode::Encoded& encoded,
                                                         const nlohmann::json& extra);

// One file: written to the path ({path, bytes}) or returned ({dataBase64,
// bytes}); `extra` merged over the result.
[[nodiscard]] EngineResult<nlohmann::json> write_or_return(const std::optional<std::string>& path,
                                                           std::span<const std::uint8_t> bytes,
                                                           const nlohmann::json& extra);

}  // namespace tarnolite_engine::cmd::fileio
