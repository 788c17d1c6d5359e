// The command `document.export`: the active document encoded in any writable
// format, artboard by artboard, the files written (atomically, confined to the
// automation write root) or returned inline as base64. An export never
// changes the document or its path.
//
// `export` is a reserved word, hence the trailing underscore of the
// namespace and handler.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine {
class Session;
}

namespace tarnolite_engine::cmd {
class Command;
}

namespace tarnolite_engine::cmd::fileio::export_ {

// The handler of `document.export`.
[[nodiscard]] EngineResult<nlohmann::json> export_(const Command& command, const nlohmann::json& params);

// The document to export: the active document itself (no copy is made).
[[nodiscard]] EngineResult<const tarnolite_doc::Document*> source(const Session& session, std::string_view format_id,
                                                                  const nlohmann::json& params,
                                                                  std::string_view command);

}  // namespace tarnolite_engine::cmd::fileio::export_
