#include "tarnolite/tools/catalog.hpp"

#include <array>

namespace tarnolite_tools::catalog {

namespace {

using std::nullopt;

constexpr ToolInfo SELECTION[] = {{"selection", "Selection Tool", "tool-selection", "V"}};
constexpr ToolInfo DIRECT[] = {
    {"directSelection", "Direct Selection Tool", "tool-direct", "A"},
    {"groupSelection", "Group Selection Tool", "tool-group-select", nullopt},
};
constexpr ToolInfo MAGIC_WAND[] = {{"magicWand", "Magic Wand Tool", "tool-magic-wand", "Y"}};
constexpr ToolInfo LASSO[] = {{"lasso", "Lasso Tool", "tool-lasso", "Q"}};
constexpr ToolInfo PEN[] = {
    {"pen", "Pen Tool", "tool-pen", "P"},
    {"addAnchor", "Add Anchor Point Tool", "tool-pen-add", "+"},
    {"deleteAnchor", "Delete Anchor Point Tool", "tool-pen-delete", "-"},
    {"anchorPoint", "Anchor Point Tool", "tool-anchor", "Shift+C"},
};
constexpr ToolInfo CURVATURE[] = {{"curvature", "Curvature Tool", "tool-curvature", "Shift+~"}};
constexpr ToolInfo TYPE[] = {
    {"type", "Type Tool", "tool-type", "T"},
    {"areaType", "Area Type Tool", "tool-area-type", nullopt},
    {"typeOnPath", "Type on a Path Tool", "tool-type-path", nullopt},
    {"verticalType", "Vertical Type Tool", "tool-type-vertical", nullopt},
    {"verticalAreaType", "Vertical Area Type Tool", "tool-type-vertical", nullopt},
    {"verticalTypeOnPath", "Vertical Type on a Path Tool", "tool-type-path", nullopt},
    {"touchType", "Touch Type Tool", "tool-touch-type", "Shift+T"},
};
constexpr ToolInfo LINE[] = {
    {"lineSegment", "Line Segment Tool", "tool-line", "\\"},
    {"arc", "Arc Tool", "tool-arc", nullopt},
    {"spiral", "Spiral Tool", "tool-spiral", nullopt},
    {"rectangularGrid", "Rectangular Grid Tool", "tool-rect-grid", nullopt},
    {"polarGrid", "Polar Grid Tool", "tool-polar-grid", nullopt},
};
constexpr ToolInfo SHAPES[] = {
    {"rectangle", "Rectangle Tool", "tool-rect", "M"},
    {"roundedRectangle", "Rounded Rectangle Tool", "tool-rounded-rect", nullopt},
    {"ellipse", "Ellipse Tool", "tool-ellipse", "L"},
    {"polygon", "Polygon Tool", "tool-polygon", nullopt},
    {"star", "Star Tool", "tool-star", nullopt},
    {"flare", "Flare Tool", "tool-flare", nullopt},
};
constexpr ToolInfo BRUSHES[] = {
    {"paintbrush", "Paintbrush Tool", "tool-paintbrush", "B"},
    {"blobBrush", "Blob Brush Tool", "tool-blob-brush", "Shift+B"},
};
constexpr ToolInfo PENCIL[] = {
    {"shaper", "Shaper Tool", "tool-shaper", "Shift+N"},
    {"pencil", "Pencil Tool", "tool-pencil", "N"},
    {"smooth", "Smooth Tool", "tool-smooth", nullopt},
    {"pathEraser", "Path Eraser Tool", "tool-path-eraser", nullopt},
    {"join", "Join Tool", "tool-join", nullopt},
};
constexpr ToolInfo ERASER[] = {
    {"eraser", "Eraser Tool", "tool-eraser", "Shift+E"},
    {"scissors", "Scissors Tool", "tool-scissors", "C"},
    {"knife", "Knife", "tool-knife", nullopt},
    {"mirrorCut", "Mirror & Cut Tool", "tool-mirror-cut", nullopt},
    {"lineCut", "Line Cut Tool", "tool-line-cut", nullopt},
    {"rectCut", "Rectangle Cut Tool", "tool-rect-cut", nullopt},
};
constexpr ToolInfo ROTATE[] = {
    {"rotate", "Rotate Tool", "tool-rotate", "R"},
    {"reflect", "Reflect Tool", "tool-reflect", "O"},
};
constexpr ToolInfo SCALE[] = {
    {"scale", "Scale Tool", "tool-scale", "S"},
    {"shear", "Shear Tool", "tool-shear", nullopt},
    {"reshape", "Reshape Tool", "tool-reshape", nullopt},
};
constexpr ToolInfo WIDTH[] = {
    {"width", "Width Tool", "tool-width", "Shift+W"},
    {"warp", "Warp Tool", "tool-warp", "Shift+R"},
    {"twirl", "Twirl Tool", "tool-twirl", nullopt},
    {"pucker", "Pucker Tool", "tool-pucker", nullopt},
    {"bloat", "Bloat Tool", "tool-bloat", nullopt},
    {"scallop", "Scallop Tool", "tool-scallop", nullopt},
    {"crystallize", "Crystallize Tool", "tool-crystallize", nullopt},
    {"wrinkle", "Wrinkle Tool", "tool-wrinkle", nullopt},
};
constexpr ToolInfo FREE_TRANSFORM[] = {
    {"freeTransform", "Free Transform Tool", "tool-free-transform", "E"},
    {"puppetWarp", "Puppet Warp Tool", "tool-puppet-warp", nullopt},
};
constexpr ToolInfo SHAPE_BUILDER[] = {
    {"shapeBuilder", "Shape Builder Tool", "tool-shape-builder", "Shift+M"},
    {"livePaintBucket", "Live Paint Bucket", "tool-live-paint", "K"},
    {"livePaintSelection", "Live Paint Selection Tool", "tool-live-paint-select", "Shift+L"},
};
constexpr ToolInfo PERSPECTIVE[] = {
    {"perspectiveGrid", "Perspective Grid Tool", "tool-perspective-grid", "Shift+P"},
    {"perspectiveSelection", "Perspective Selection Tool", "tool-perspective-select", "Shift+V"},
};
constexpr ToolInfo MESH[] = {{"mesh", "Mesh Tool", "tool-mesh", "U"}};
constexpr ToolInfo GRADIENT[] = {{"gradient", "Gradient Tool", "tool-gradient", "G"}};
constexpr ToolInfo EYEDROPPER[] = {
    {"eyedropper", "Eyedropper Tool", "tool-eyedropper", "I"},
    {"measure", "Measure Tool", "tool-measure", nullopt},
};
constexpr ToolInfo BLEND[] = {{"blend", "Blend Tool", "tool-blend", "W"}};
constexpr ToolInfo SYMBOLS[] = {
    {"symbolSprayer", "Symbol Sprayer Tool", "tool-symbol", "Shift+S"},
    {"symbolShifter", "Symbol Shifter Tool", "tool-symbol", nullopt},
    {"symbolScruncher", "Symbol Scruncher Tool", "tool-symbol", nullopt},
    {"symbolSizer", "Symbol Sizer Tool", "tool-symbol", nullopt},
    {"symbolSpinner", "Symbol Spinner Tool", "tool-symbol", nullopt},
    {"symbolStainer", "Symbol Stainer Tool", "tool-symbol", nullopt},
    {"symbolScreener", "Symbol Screener Tool", "tool-symbol", nullopt},
    {"symbolStyler", "Symbol Styler Tool", "tool-symbol", nullopt},
};
constexpr ToolInfo GRAPHS[] = {
    {"columnGraph", "Column Graph Tool", "tool-graph", "J"},
    {"stackedColumnGraph", "Stacked Column Graph Tool", "tool-graph", nullopt},
    {"barGraph", "Bar Graph Tool", "tool-graph", nullopt},
    {"stackedBarGraph", "Stacked Bar Graph Tool", "tool-graph", nullopt},
    {"lineGraph", "Line Graph Tool", "tool-graph", nullopt},
    {"areaGraph", "Area Graph Tool", "tool-graph", nullopt},
    {"scatterGraph", "Scatter Graph Tool", "tool-graph", nullopt},
    {"pieGraph", "Pie Graph Tool", "tool-graph", nullopt},
    {"radarGraph", "Radar Graph Tool", "tool-graph", nullopt},
};
constexpr ToolInfo ARTBOARD[] = {
    {"artboard", "Artboard Tool", "tool-artboard", "Shift+O"},
    {"slice", "Slice Tool", "tool-slice", "Shift+K"},
    {"sliceSelection", "Slice Selection Tool", "tool-slice", nullopt},
};
constexpr ToolInfo HAND[] = {
    {"hand", "Hand Tool", "tool-hand", "H"},
    {"rotateView", "Rotate View Tool", "tool-rotate-view", "Shift+H"},
    {"printTiling", "Print Tiling Tool", "tool-print-tiling", nullopt},
};
constexpr ToolInfo ZOOM[] = {{"zoom", "Zoom Tool", "tool-zoom", "Z"}};

constexpr std::array<std::span<const ToolInfo>, GROUP_COUNT> GROUPS = {
    SELECTION, DIRECT,  MAGIC_WAND,     LASSO,         PEN,         CURVATURE, TYPE,       LINE,    SHAPES,
    BRUSHES,   PENCIL,  ERASER,         ROTATE,        SCALE,       WIDTH,     FREE_TRANSFORM, SHAPE_BUILDER,
    PERSPECTIVE, MESH,  GRADIENT,       EYEDROPPER,    BLEND,       SYMBOLS,   GRAPHS,     ARTBOARD, HAND,
    ZOOM,
};

}  // namespace

std::span<const std::span<const ToolInfo>> groups() { return GROUPS; }

const ToolInfo* tool_info(std::string_view id) {
    for (const auto group : GROUPS) {
        for (const ToolInfo& tool : group) {
            if (tool.id == id) return &tool;
        }
    }
    return nullptr;
}

}  // namespace tarnolite_tools::catalog
