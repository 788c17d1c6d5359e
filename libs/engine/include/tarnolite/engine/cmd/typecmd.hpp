// Type commands: keeping a text object's derived data in step after an edit
// (paragraph styles, auto-height frames, cached bounds and baselines) and
// turning text into outlines.
#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc::text {
struct TextObject;
}

namespace tarnolite_engine {
class Session;
}

namespace tarnolite_engine::cmd::typecmd {

// Run on every text object a command changed, inside its edit: the
// per-paragraph styles follow the paragraph count, an auto-height frame
// grows or shrinks to its text, and the object is laid out to refresh its
// cached bounds and baselines. Never fails; a frame it cannot improve stays.
void refresh_bounds(tarnolite_doc::text::TextObject& text);

// The frame's rectangle when the object is horizontal single-row area type
// fitted by auto height in an axis-aligned rectangular frame; none otherwise.
std::optional<tarnolite_geom::Rect> auto_height_frame(const tarnolite_doc::text::TextObject& text);

// Gives area type the closed rectangular frame (x, y)–(x + width, y + height);
// other kinds are left alone.
void auto_height(double x, double y, tarnolite_doc::text::TextObject& text, double width, double height);

// Create Outlines: replaces every text object in the selection by a group
// of its glyphs as paths (compound paths for several contours), its inline
// symbols as instances and its underlines and strikethroughs; answers {ids}
// of the groups made.
EngineResult<nlohmann::json> create_outlines(Session& session);

}  // namespace tarnolite_engine::cmd::typecmd
