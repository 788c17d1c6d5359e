// The encoding pipeline every writer of a writable format goes through:
// placed documents made whole (`encode_all`), the encode in one format with
// its encoder (`encode_all_of`, `encode_files`), and the single-file form
// other commands use (`encode_with_warnings`, `encode`). The pipeline writes
// no file and draws no pixel itself; each format's encoder does that.
//
// Every InvalidParams made here names "document.export", whichever command
// called the pipeline. Formats whose writers are not part of the program yet
// answer "no encoder for {label} yet", never an empty file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/cmd/export_encoded.hpp"
#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine::cmd::fileio {
struct Format;
}

namespace tarnolite_engine::cmd::fileio::encode {

// Encodes with placed native documents made whole (except for the native and
// template formats, whose encoder keeps them as they are).
[[nodiscard]] EngineResult<Encoded> encode_all(const tarnolite_doc::Document& document, std::string_view format_id,
                                               const nlohmann::json& params);

// Encodes in the named format and adds the font-substitution warning.
[[nodiscard]] EngineResult<Encoded> encode_all_of(const tarnolite_doc::Document& document, std::string_view format_id,
                                                  const nlohmann::json& params);

// The per-format dispatch, after edit modes are left and `useArtboards` false
// has cut the document to the bounds of its visible art.
[[nodiscard]] EngineResult<Encoded> encode_files(const tarnolite_doc::Document& document, const Format& format,
                                                 const nlohmann::json& params);

// Exactly one file and its warnings, for callers that need a single file.
[[nodiscard]] EngineResult<std::pair<std::vector<std::uint8_t>, std::vector<std::string>>> encode_with_warnings(
    const tarnolite_doc::Document& document, std::string_view format_name, const nlohmann::json& params);
[[nodiscard]] EngineResult<std::vector<std::uint8_t>> encode(const tarnolite_doc::Document& document,
                                                             std::string_view format_name,
                                                             const nlohmann::json& params);

// A copy with one artboard named "Art" covering the rectangle.
tarnolite_doc::Document single_artboard(const tarnolite_doc::Document& document, const tarnolite_geom::Rect& rect);
// The whole artboard list replaced by one artboard of that name and rectangle
// (other settings as a new document's first artboard); art stays where it is.
tarnolite_doc::Document with_single_artboard(tarnolite_doc::Document document, const tarnolite_geom::Rect& rect,
                                             std::string name);

}  // namespace tarnolite_engine::cmd::fileio::encode
