// Creating objects from parameters: the insertion every creation command
// ends in (`add_look`) and the type command `text.create` with the settings
// new type gets everywhere (character style, leading model and character
// alignment, the fit of new area type).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/char_style.hpp"
#include "tarnolite/doc/node_kind.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/cmd/newart.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine {
class Session;
}

namespace tarnolite_engine::cmd::create {

// Inserts a new object made of `kind` with the look into the active
// document on top of the insertion parent, selects it alone and records one
// undo step `label`; answers {id}.
EngineResult<nlohmann::json> add_look(Session& session, std::string_view label, tarnolite_doc::node::NodeKind kind,
                                      const newart::NewArt& look, std::optional<std::string> name);

// The character style of new type: the default style with `size` (clamped to
// 0.1 … 1296 pt), `font`, `style` and `color`; without a readable colour the
// current fill, black in place of none or plain white.
tarnolite_doc::text::CharStyle new_type_style(const Session& session, const nlohmann::json& params);

// Sets the leading model and every run's character alignment from
// `leadingModel` and `charAlign`, defaulting by the interface language and
// noting the defaults chosen; InvalidParams of `command` on a bad word.
EngineResult<void> new_type_alignment(Session& session, const nlohmann::json& params, std::string_view command,
                                      tarnolite_doc::text::TextObject& text);

// The fit of new area type: `fit` and `fitMinPercent`, else auto height when
// `auto_size` is set and none otherwise.
EngineResult<tarnolite_doc::text::AreaFit> new_area_fit(bool auto_size, const nlohmann::json& params,
                                                        std::string_view command);

}  // namespace tarnolite_engine::cmd::create
