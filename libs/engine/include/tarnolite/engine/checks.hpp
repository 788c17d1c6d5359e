// The ten enabling checks shared by most catalogue records. Each reads the
// session only and answers available or the reason it is not, testing a
// document first (all but `always`, `can_undo` and `can_redo`), then its own
// condition.
#pragma once

#include "tarnolite/engine/command_spec.hpp"

namespace tarnolite_engine::cmd {

Availability always(const Session& session);
// "no document open"
Availability has_doc(const Session& session);
// then "nothing selected"
Availability has_selection(const Session& session);
// an object or a ruler guide selected; then "nothing selected"
Availability has_selection_or_guides(const Session& session);
// with the artboard tool current only the document test, else has_selection
Availability has_selection_or_artboard_tool(const Session& session);
// then "select at least two objects"
Availability has_multi(const Session& session);
// objects or a copied artboard on the clipboard; then "clipboard is empty"
Availability has_clipboard(const Session& session);
// then "no anchor points selected"
Availability has_anchors(const Session& session);
// "nothing to undo", also without a document
Availability can_undo(const Session& session);
// "nothing to redo", also without a document
Availability can_redo(const Session& session);

}  // namespace tarnolite_engine::cmd
