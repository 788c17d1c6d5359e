// The application preferences the session holds. The engine reads the undo
// limit of new documents, whether new art keeps the basic look, and the
// selection, snapping and drawing preferences that tools receive with their
// context; it keeps the options of tools in `toolSettings`. The full record
// with its JSON form arrives with the preference commands.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/engine/cmd/doc_settings.hpp"

namespace tarnolite_engine {

struct Prefs {
    // `historyStates`: undo steps kept per document.
    std::uint32_t history_states = 500;
    // `newArtBasic`: new art gets the basic appearance instead of the look of
    // the last selected object.
    bool new_art_basic = true;

    // `unitsGeneral`: the id of the general unit, read with Unit::named.
    std::string units_general = "points";
    // `newDocPresets`: the user's saved New Document presets, in order of first saving.
    std::vector<cmd::newdoc::DocSettings> new_doc_presets;
    // `recentNewDocs`: the settings of the latest new documents, newest first, at most 12.
    std::vector<cmd::newdoc::DocSettings> recent_new_docs;

    // `toolSettings`: the kept options of tools, per settings key (a tool id
    // or a key shared by a family of tools), each a JSON object.
    std::map<std::string, tarnolite_doc::JsonValue> tool_settings;

    // The preferences tools read through their context. Tolerances are
    // screen pixels, angles degrees.
    double constrain_angle = 0.0;                 // constrainAngle
    double selection_tolerance = 3.0;             // selectionTolerance
    double snap_to_point_tolerance = 2.0;         // snapToPointTolerance
    double hide_corner_widget_above = 177.0;      // hideCornerWidgetAbove
    double snapping_tolerance = 4.0;              // snappingTolerance
    std::uint32_t anchor_size = 3;                // anchorSize
    std::uint32_t eyedropper_sample_size = 1;     // eyedropper.sampleSize
    std::string units_stroke = "points";          // unitsStroke
    std::string smart_guide_color = "#ff3dfc";    // smartGuideColor
    bool construction_guides = true;              // constructionGuides
    std::string construction_angles = "90\u00B0 & 45\u00B0 Angles";  // constructionAngles
    std::string paste_text_formatting = "keep";   // pasteTextFormatting
    double paste_offset = 10.0;                   // pasteOffset (pt, both axes)
    bool copy_as_svg = true;                      // copyAsSvg
    bool copy_as_pdf = false;                     // copyAsPdf
    bool use_preview_bounds = false;              // usePreviewBounds
    // Transforms: the arrow-key step (points), and what a transform carries
    // along unless the command says otherwise.
    double keyboard_increment = 1.0;              // keyboardIncrement
    bool transform_pattern_tiles = false;         // transformPatternTiles
    bool scale_corners = false;                   // scaleCorners
    bool scale_strokes = false;                   // scaleStrokes
    // Select Same colour commands also require equal tints of a shared swatch.
    bool select_same_tint_percent = false;        // selectSameTintPercent
    // Trim marks default to the japanese style.
    bool japanese_crop_marks = false;             // japaneseCropMarks
    bool disable_auto_add_delete = false;         // disableAutoAddDelete
    bool object_selection_by_path_only = false;   // objectSelectionByPathOnly
    bool type_selection_by_path_only = false;     // typeSelectionByPathOnly
    bool double_click_to_isolate = true;          // doubleClickToIsolate
    bool ctrl_click_selects_behind = false;       // ctrlClickSelectsBehind
    bool highlight_anchors_on_hover = true;       // highlightAnchorsOnHover
    bool show_handles_multiple_anchors = false;   // showHandlesMultipleAnchors
    bool move_locked_with_artboard = false;       // moveLockedWithArtboard
    bool pen_rubber_band = false;                 // penRubberBand
    bool curvature_rubber_band = true;            // curvatureRubberBand
    bool placeholder_text = true;                 // placeholderText
    bool alignment_guides = true;                 // alignmentGuides
    bool anchor_path_labels = true;               // anchorPathLabels
    bool measurement_labels = true;               // measurementLabels
    bool transform_tools_guides = true;           // transformToolsGuides
    bool spacing_guides = true;                   // spacingGuides
    // perspectiveWidget: whether the plane widget is shown, and its corner
    // (0 top left, 1 top right, 2 bottom left, 3 bottom right).
    bool perspective_widget_show = true;
    std::uint8_t perspective_widget_position = 0;

    // Data Recovery. `recoveryFolder`: the store's root folder, read trimmed
    // (empty: no store); `autosaveInterval`: minutes between the host's
    // recovery saves; `recoveryOffForComplex`: documents of more than 20000
    // nodes get no recovery copy.
    std::string recovery_folder;
    std::uint32_t autosave_interval = 2;
    bool recovery_off_for_complex = false;

    // `templatesFolder`: where templates are saved (empty: "Tarnolite
    // Templates" in the home folder's Documents).
    std::string templates_folder;

    // Opening files. `updateLinks`: "automatically" reads modified linked
    // files again on opening (default "askWhenModified"); `appendConverted`:
    // a native file of an older kind opened by path is titled " [Converted]".
    std::string update_links = "askWhenModified";
    bool append_converted = true;
    // `useCompression`: native saves are compressed unless the parameters say.
    bool use_compression = false;

    bool operator==(const Prefs&) const = default;
};

}  // namespace tarnolite_engine
