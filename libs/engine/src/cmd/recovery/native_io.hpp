// How Data Recovery writes a copy in the native format and reads one back:
// through the save job of a native save and the open router's native reader,
// so a copy is exactly what saving would have written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "cmd/fileio/save.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine {
class Session;
class DocState;
}

namespace tarnolite_engine::cmd::recovery::native_io {

// The save job of a copy: the native format, the copy's file name, and the
// document's own file as destination so that linked paths are written
// relative to it. No File Info date is stamped.
[[nodiscard]] EngineResult<fileio::save::SaveJob> job(const Session& session, const DocState& state,
                                                      const std::string& file_name);

// The bytes of the first encoded file, "nothing encoded" when there is none,
// or the encoder's message.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> encode(const fileio::save::SaveJob& job);

struct Read {
    tarnolite_doc::Document document;
    std::vector<std::string> warnings;
};
// The reader's message on failure.
[[nodiscard]] std::expected<Read, std::string> read(std::span<const std::uint8_t> bytes);

// The link summary of a restored document: {missingLinks, modifiedLinks,
// updatedLinks}, after its linked files were looked for beside `from`.
nlohmann::json resolve_links(tarnolite_doc::Document& document, const std::optional<std::string>& from,
                             bool update_modified);

}  // namespace tarnolite_engine::cmd::recovery::native_io
