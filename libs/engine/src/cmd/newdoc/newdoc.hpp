// New documents and their presets: the built-in table of named sizes in
// seven categories, the user's saved presets and the recent sizes (both kept
// in the preferences), the lookup of a preset by name, the three preset
// commands and `file.new`.
//
// Names of presets and categories are compared by byte length and ASCII
// letter case only. A saved preset shadows a built-in one of the same name;
// the recent sizes are listed but never looked up by name.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/cmd/doc_settings.hpp"
#include "tarnolite/engine/command_spec.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine::cmd {
class Command;
}

namespace tarnolite_engine::cmd::newdoc {

// The most entries the recent list keeps.
inline constexpr std::size_t RECENT_LIMIT = 12;
// The longest preset name, in characters.
inline constexpr std::size_t MAX_PRESET_NAME = 64;

// "Recent", "Saved", then the seven built-in categories in table order.
std::span<const std::string_view> category_names();

// The unit the preference `unitsGeneral` names, Points when it names none.
tarnolite_doc::Unit general_unit(const Session& session);

// The Letter default that `file.new` and `file.newPresets.save` start from
// without a preset: the field defaults in the general unit.
DocSettings letter_default(const Session& session);

// The preset of that name (trimmed): saved presets first, then the built-in
// table; a copy.
std::optional<DocSettings> find(const Session& session, std::string_view name);

// The presets of one category (its name compared untrimmed), or none.
std::optional<std::vector<DocSettings>> category(const Session& session, std::string_view name);

// ---- commands

// `file.newPresets`
[[nodiscard]] EngineResult<nlohmann::json> list(const Command& command, const nlohmann::json& params);
// `file.newPresets.save`
[[nodiscard]] EngineResult<nlohmann::json> save(const Command& command, const nlohmann::json& params);
// `file.newPresets.delete`
[[nodiscard]] EngineResult<nlohmann::json> delete_preset(const Command& command, const nlohmann::json& params);
// `file.new`
[[nodiscard]] EngineResult<nlohmann::json> file_new(const Command& command, const nlohmann::json& params);

// Enabling check of `file.newPresets.delete`: "no saved presets".
Availability has_saved_presets(const Session& session);

}  // namespace tarnolite_engine::cmd::newdoc
