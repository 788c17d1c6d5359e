// What the session remembers of paints across commands: which proxy is in
// front, the Appearance panel's active item, the colours and gradient used
// last, a paint used during an open gesture, and the gradient stop and
// freeform point selected in the editors. The current fill, stroke and the
// look of new art are the session's paint defaults
// (`tarnolite_tools::PaintDefaults`); the Session methods that read and
// update both live in paint_memory.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tarnolite/color/color.hpp"
#include "tarnolite/color/gradient.hpp"
#include "tarnolite/color/paint.hpp"
#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/doc/selection.hpp"

namespace tarnolite_engine {

inline constexpr std::size_t RECENT_COLORS_LIMIT = 10;

// The Appearance panel's active item: chosen for these targets of the
// document with this uid.
struct AppearanceFocus {
    std::uint64_t doc_uid = 0;
    std::vector<tarnolite_doc::node::NodeId> targets;
    std::size_t item = 0;

    bool operator==(const AppearanceFocus&) const = default;
};

// The context in which a gradient stop or freeform point was selected; the
// selection is shown only while the context is the same.
struct PaintContextKey {
    std::optional<std::size_t> active_index;
    std::optional<tarnolite_doc::node::NodeId> first_selected;
    // The appearance focus's item index when the focus applied.
    std::optional<std::size_t> focus_item;
    bool fill_active = true;

    bool operator==(const PaintContextKey&) const = default;
};

struct SelectedIndex {
    std::size_t index = 0;
    PaintContextKey key;

    bool operator==(const SelectedIndex&) const = default;
};

struct PaintMemory {
    // The Fill proxy is in front (else the Stroke proxy).
    bool fill_active = true;
    std::optional<AppearanceFocus> appearance_focus;
    // A paint used while a pointer gesture was open, remembered at its commit.
    std::optional<tarnolite_color::Paint> pending_paint;
    // Solid colours used, newest first, no two equal, at most RECENT_COLORS_LIMIT.
    std::vector<tarnolite_color::Color> recent_colors;
    tarnolite_color::Color last_color = tarnolite_color::Color::rgb(1.0f, 1.0f, 1.0f);
    tarnolite_color::gradient::GradientPaint last_gradient{tarnolite_color::gradient::Gradient::standard()};
    std::optional<SelectedIndex> selected_stop;
    std::optional<SelectedIndex> selected_point;
};

// The targets of a document for its Fill and Stroke proxies: the selection's
// target alone when it has one, else the selected ids in selection order.
std::vector<tarnolite_doc::node::NodeId> proxy_targets(const tarnolite_doc::selection::Selection& selection);

// Where a proxy's paint comes from: an object, and the appearance item when
// it is the Appearance panel's active item rather than the object's own
// topmost fill or stroke.
struct ProxySource {
    tarnolite_doc::node::NodeId object;
    std::optional<std::size_t> item;

    bool operator==(const ProxySource&) const = default;
};

struct ProxyPair {
    tarnolite_color::Paint fill;
    tarnolite_color::Paint stroke;
};

struct MixedPair {
    bool fill = false;
    bool stroke = false;

    bool operator==(const MixedPair&) const = default;
};

}  // namespace tarnolite_engine
