// The artboard choice of every export that can cover more than one artboard:
// `artboard` (0-based), `artboards` (a 0-based list, in the caller's order,
// repeats kept) and `range` (1-based text such as "1-3, 5", or "all"), which
// wins over the other two. The choice holds no artboard count: it is resolved
// against the document's count by the caller, who also decides what "no
// choice" means.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/json/error.hpp"

namespace tarnolite_engine::cmd::fileio::encode {

struct ArtboardPick {
    std::optional<std::size_t> artboard;
    std::optional<std::vector<std::size_t>> artboards;
    std::optional<std::string> range;

    bool operator==(const ArtboardPick&) const = default;

    // A JSON object with the three keys (null counts as absent, other keys are
    // ignored) or an array of the three by position; anything else, or a value
    // of the wrong type, fails with the JSON reader's message.
    [[nodiscard]] static tarnolite_json::Result<ArtboardPick> from_json(const nlohmann::json& value);
    // The three keys taken from a larger options object; a value that is not
    // an object holds none of them.
    [[nodiscard]] static tarnolite_json::Result<ArtboardPick> from_members(const nlohmann::json& value);

    // The chosen 0-based indexes against `count` artboards, none when nothing
    // was chosen, or the message that refuses the choice.
    [[nodiscard]] std::expected<std::optional<std::vector<std::size_t>>, std::string> resolve(
        std::size_t count) const;
    // Exactly one index: the first artboard when nothing was chosen.
    [[nodiscard]] std::expected<std::size_t, std::string> one(std::size_t count) const;
};

// A refused choice as the export's error: InvalidParams of "document.export".
template <class T>
[[nodiscard]] EngineResult<T> boards(std::expected<T, std::string> choice) {
    if (!choice) return std::unexpected(bad("document.export", std::move(choice).error()));
    return std::move(*choice);
}

}  // namespace tarnolite_engine::cmd::fileio::encode
