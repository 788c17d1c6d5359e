// The shared readers of command parameters, so that a key means the same
// thing and fails with the same words in every command.
//
// Lenient readers answer an optional value and treat a missing key, a null
// and a value of the wrong type alike, so that the command falls back to its
// default. Strict readers answer the value or an EngineError with fixed
// words; those that fail with InvalidParams take the command's id for it.
//
// Parameters that are not a JSON object read as an object without keys. An
// object id is a non-negative JSON integer: 3.0, 1e3 and -1 are not ids.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/color/color.hpp"
#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/geom/point.hpp"

namespace tarnolite_engine {
class Session;
}

namespace tarnolite_engine::cmd {

// One id that must name an object of the active document: InvalidParams
// "invalid object id {json}: expected a non-negative integer" (tested first,
// also without a document), then NoDocument, then InvalidParams
// "no such object id {id}".
[[nodiscard]] EngineResult<tarnolite_doc::node::NodeId> checked_id(const Session& session, const nlohmann::json& value,
                                                                   std::string_view command);

// The key `ids` as such ids, for commands that must not fall back to the
// selection: anything but an array is InvalidParams
// "ids must be an array of non-negative integer object ids".
[[nodiscard]] EngineResult<std::vector<tarnolite_doc::node::NodeId>> checked_ids_param(const Session& session,
                                                                                       const nlohmann::json& params,
                                                                                       std::string_view command);

// The command's targets: `ids` when present and not null (even when empty),
// else `id`, else the active document's selection in its order. Ids are not
// looked up here.
[[nodiscard]] EngineResult<std::vector<tarnolite_doc::node::NodeId>> targets(const Session& session,
                                                                             const nlohmann::json& params);

// The targets opened down to the objects that carry paint: layers and groups
// are replaced by their leaf objects and compound paths (pre-order); a
// compound path stands for its member paths; ids that name nothing are
// skipped; repeats stay.
[[nodiscard]] EngineResult<std::vector<tarnolite_doc::node::NodeId>> leaf_targets(
    const Session& session, std::span<const tarnolite_doc::node::NodeId> ids);

// leaf_targets of targets.
[[nodiscard]] EngineResult<std::vector<tarnolite_doc::node::NodeId>> paint_targets(const Session& session,
                                                                                   const nlohmann::json& params);

// The key's number, or `fallback` when it is missing or not a number.
double f64_or(const nlohmann::json& params, std::string_view key, double fallback);

// The key's number, else InvalidParams "missing number `{key}`".
[[nodiscard]] EngineResult<double> f64_req(const nlohmann::json& params, std::string_view key,
                                           std::string_view command);

// The key's text, read in place.
std::optional<std::string_view> str_param(const nlohmann::json& params, std::string_view key);

// An array whose first two elements are numbers; further elements are ignored.
std::optional<tarnolite_geom::Point> point_param(const nlohmann::json& params, std::string_view key);

// Exactly six numbers [a, b, c, d, e, f].
std::optional<std::array<double, 6>> matrix_param(const nlohmann::json& params, std::string_view key);

// A date parameter: leave the stored date, clear it, or set it to whole
// seconds since 1970-01-01 00:00 UTC.
struct DateParam {
    enum class Kind : std::uint8_t { Absent, Clear, Seconds };

    Kind kind = Kind::Absent;
    std::int64_t seconds = 0;

    bool operator==(const DateParam&) const = default;
};

// Missing: Absent; null: Clear; an integer in the signed 64-bit range:
// Seconds; anything else InvalidParams "{key} must be Unix seconds (an
// integer) or null".
[[nodiscard]] EngineResult<DateParam> date_param(const nlohmann::json& params, std::string_view key,
                                                 std::string_view command);

// A colour in any of the forms commands accept: hex text or a colour name,
// colour-key text ("cmyk 0 100 100 0"), [r, g, b] on the 0-1 scale, an object
// with c, m, y and k or with gray (values above 1 read as percentages), the
// colour's JSON form tagged by `model`, or an object with l, a and b.
std::optional<tarnolite_color::Color> color_value(const nlohmann::json& value);

}  // namespace tarnolite_engine::cmd
