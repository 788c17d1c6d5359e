// The Document Info command group: what the document holds, and Make Pixel
// Perfect, which snaps objects to the pixel grid.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine::cmd {
class Command;
}

namespace tarnolite_engine::cmd::docinfo {

// `document.info`: {document, objects, fonts, images, ..., sections}, or
// {text} with format "text". Changes nothing.
[[nodiscard]] EngineResult<nlohmann::json> info(const Command& command, const nlohmann::json& params);

// `object.makePixelPerfect`: rounds each target's own stroke widths to whole
// points (at least 1), then maps its geometric bounds onto a whole-number
// size at a whole-point corner, on half points when an odd centred stroke
// asks for it. One undo step; answers {count} of the targets.
[[nodiscard]] EngineResult<nlohmann::json> pixel_perfect(const Command& command, const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::docinfo
