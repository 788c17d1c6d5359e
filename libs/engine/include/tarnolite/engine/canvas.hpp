// The canvas limit every edit must respect: coordinates stay finite and
// within ±4,000,000 points.
#pragma once

#include <string_view>

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine {

class DocState;

inline constexpr double CANVAS_LIMIT = 4'000'000.0;
inline constexpr std::string_view CANVAS_MESSAGE = "result would exceed the canvas (coordinates out of range)";

// Artboard rectangles, ruler guide positions and the geometric bounds of the
// objects selected in `state` (those that exist and have bounds) are finite
// and within the limit.
bool doc_sane(const tarnolite_doc::Document& doc, const DocState& state);

// The same test for every object that `after` changed or added compared with
// `before`: found by walking both trees side by side and skipping every
// subtree the two still share, so the cost follows the size of the change.
bool changes_sane(const tarnolite_doc::Document& before, const tarnolite_doc::Document& after);

}  // namespace tarnolite_engine
