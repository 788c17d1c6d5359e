// What an import left out, and the protection of the file it came from.
//
// Some imports cannot bring everything in; writing the document back over
// its source file would then destroy what was left out. The opener keeps the
// warnings that report such losses on the document's state with the path it
// was read from, and every command that writes a document to a path the
// caller names asks `check_not_lossy_overwrite` before it writes anything.
// The parameter `acknowledgeLoss: true` of the writing command lets the
// write through.
//
// The record lives on the document's state: `DocState::import_warnings`
// holds the import losses and `DocState::lossy_source` the path they came
// from (present only when there are losses and the file was opened by path).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine {
class DocState;
}

namespace tarnolite_engine::cmd::fileio::load {

// The warning of an AI file read from its PDF part.
inline constexpr std::string_view PDF_PART_ONLY =
    "only the PDF-compatible part of this file was read: art outside its artboards is kept in the editor's private "
    "data alone, so it doesn't open";

// Whether a warning of a read says that art was left out.
bool is_loss(std::string_view warning);

// The losses among the warnings of a read, in order.
std::vector<std::string> losses_of(std::span<const std::string> warnings);

// The first three losses, each in curly quotes, joined by "; ", then
// "; {n} more" when there are more than three.
std::string losses_summary(std::span<const std::string> losses);

// The document's losses when writing to `target` would replace the file it
// was lossily read from and the parameters do not acknowledge it; none
// otherwise. Paths are the same when both canonicalise to the same file, or,
// when either cannot be canonicalised, when they are equal byte for byte.
std::optional<std::vector<std::string>> overwrite_losses(const DocState& doc, std::string_view target,
                                                         const nlohmann::json& params);

// Refuses such a write with InvalidParams of `command_id`; changes nothing.
[[nodiscard]] EngineResult<void> check_not_lossy_overwrite(const DocState& doc, std::string_view target,
                                                           const nlohmann::json& params,
                                                           std::string_view command_id);

}  // namespace tarnolite_engine::cmd::fileio::load
