// Opening files: from a command's file input to an open document.
//
// Four stages: `source` turns the parameters into bytes and a name; `detect`
// finds the format by content first and by the name's extension last;
// `load_with` routes the bytes to that format's reader and gives a `Loaded`
// record; `open_loaded` adds the document to the session and builds the
// answer. A failure at any stage is the command's answer and leaves the
// session as it was: the session changes only in `open_loaded`, after every
// reader has finished.
//
// A format whose reader is not part of the program is refused in words
// ("{label} files can't be opened yet"), never opened as an empty document.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/format/file.hpp"

namespace tarnolite_engine {
class Session;
}

namespace tarnolite_engine::cmd {
class Command;
}

namespace tarnolite_engine::cmd::fileio {
struct Format;
}

namespace tarnolite_engine::cmd::fileio::pdfimport {
struct LoadOptions;
}

namespace tarnolite_engine::cmd::fileio::load {

// ---- command file input

// The file a command reads: its bytes, the name it goes by (the path as
// given, or the `name` of inline data, "Untitled" when absent) and its path
// (none for inline data).
struct Source {
    std::vector<std::uint8_t> bytes;
    std::string name;
    std::optional<std::string> path;
};

// `path` (a string) is read with `read_file`, which applies the automation
// read check; otherwise `dataBase64` (a string) is decoded. InvalidParams of
// `command_id`: "give path, or name and dataBase64" when neither holds a
// string, "bad base64" when the data does not decode.
[[nodiscard]] EngineResult<Source> source(const nlohmann::json& params, std::string_view command_id);

// The last component of a name or path (invalid UTF-8 replaced), or the
// whole name when it has none.
std::string file_name(std::string_view name);

// ---- detection

// A format as the raster codec names it from a file's content, with the
// extensions the program knows for it, most usual first.
struct ImageCodecFormat {
    std::string_view name;
    std::span<const std::string_view> extensions;
};

// The raster codec's guess from the leading bytes, or none.
std::optional<ImageCodecFormat> guess_image_format(std::span<const std::uint8_t> bytes);

// The readable raster record for a codec format: the record its first
// extension known to the registry names, when that record is readable and
// raster; later extensions are not tried.
const Format* image_format(const ImageCodecFormat& codec_format);

// The readable format of the bytes, by content first and by the name's
// extension last; null when nothing fits.
const Format* detect(std::string_view name, std::span<const std::uint8_t> bytes);

// ---- reading

struct Loaded {
    tarnolite_doc::Document document;
    // In the reader's order; a reason for not restoring embedded editing
    // data stands first.
    std::vector<std::string> warnings;
    // A readable record of the registry.
    const Format* format = nullptr;
    // The document came from the native document embedded in the file.
    bool restored = false;
    // A native file of an older kind.
    bool converted = false;
    // Only an embedded preview could be read.
    bool preview_only = false;
};

// What the native reader gives: the document, the file's version facts and
// the warnings of the read (installing carried colour profiles included).
struct NativeRead {
    tarnolite_doc::Document document;
    tarnolite_format::FileInfo info;
    std::vector<std::string> warnings;
};

[[nodiscard]] EngineResult<NativeRead> native_file(std::span<const std::uint8_t> bytes);

[[nodiscard]] EngineResult<Loaded> load_with(std::string_view name, std::span<const std::uint8_t> bytes,
                                             const pdfimport::LoadOptions& options);

// ---- opening

enum class AsTemplate : bool { No, Yes };

// Adds the document to the session (it becomes the active one) and answers
// {index, title, format, warnings, restored, missingLinks, modifiedLinks,
// updatedLinks}. Cannot fail.
nlohmann::json open_loaded(Session& session, Loaded loaded, const std::optional<std::string>& path,
                           const pdfimport::LoadOptions& options, AsTemplate as_template);

// Import options from the parameters, `load_with`, then `open_loaded`.
[[nodiscard]] EngineResult<nlohmann::json> open_bytes_with(Session& session, std::string_view name,
                                                           std::span<const std::uint8_t> bytes,
                                                           const std::optional<std::string>& path,
                                                           const nlohmann::json& params);

// Opens any readable file as a new untitled document with default options.
[[nodiscard]] EngineResult<nlohmann::json> open_template(Session& session, std::string_view name,
                                                         std::span<const std::uint8_t> bytes,
                                                         const std::optional<std::string>& path);

// The handlers of `document.open` and `file.newFromTemplate`.
[[nodiscard]] EngineResult<nlohmann::json> open(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> new_from_template(const Command& command, const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::fileio::load
