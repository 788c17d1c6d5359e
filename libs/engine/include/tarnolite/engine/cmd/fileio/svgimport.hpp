// The SVG route of opening: SVG or SVGZ bytes into a document, with linked
// image files read beside or below the file's folder.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/links.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine::cmd::fileio::svgimport {

struct Read {
    tarnolite_doc::Document document;
    std::vector<std::string> warnings;
    // The document came from the native document the SVG carries.
    bool restored = false;
};

// Reads native document bytes the SVG carries as its editing data: the
// document and the reader's warnings.
using NativeReader =
    std::function<EngineResult<std::pair<tarnolite_doc::Document, std::vector<std::string>>>(std::span<const std::uint8_t>)>;

// `name` is the path as given (or the inline data's name); relative image
// references resolve against its folder.
// With a native reader, an SVG saved with its editing data opens from the
// native document it carries while that data is intact and still matches
// the file; otherwise its artwork is imported and the first warning says why.
[[nodiscard]] EngineResult<Read> import(std::string_view name, std::span<const std::uint8_t> bytes,
                                        const NativeReader& native = {});

// The linked-file reader the SVG importer gets: the file's bytes and its
// link record (absolute path, time stamp, size, content hash), or nothing
// when it cannot be stamped or read.
std::optional<std::pair<std::vector<std::uint8_t>, tarnolite_doc::links::LinkInfo>> read_linked(std::string_view path);

// The lower-case hexadecimal FNV-1a hash of the bytes, without leading zeros.
std::string content_hash(std::span<const std::uint8_t> bytes);

}  // namespace tarnolite_engine::cmd::fileio::svgimport
