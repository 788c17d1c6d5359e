// The refresh passes of the edit transaction: after a command's edit they
// bring dependent objects up to date, always in this order:
//   1. shaper groups whose sources changed (may fail);
//   2. inline symbols inside text objects;
//   3. text-wrap outlines and the area type they push aside;
//   4. while an opacity mask is being edited: the edited art back into the mask;
//   5. when the document has text threads: each threaded story re-flowed;
//   6. when the document has export assets: assets pruned of deleted objects;
//   7. when the document has variable bindings: bindings of deleted objects dropped.
// This is the one place that lists them.
#pragma once

#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine::passes {

[[nodiscard]] EngineResult<void> shaper_refresh(const tarnolite_doc::Document& before, tarnolite_doc::Document& doc);

// Passes 2 to 7; they do not fail, and those with a condition are skipped
// outright when it does not hold.
void run_refresh_passes(const tarnolite_doc::Document& before, tarnolite_doc::Document& doc);

}  // namespace tarnolite_engine::passes
