// Tool events: the context handed to every tool call, the pointer, key and
// tick entry points, and the application of the actions tools answer.
#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "neighbours.hpp"
#include "tarnolite/base/log.hpp"
#include "tarnolite/color/color.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/tools/factory.hpp"
#include "tarnolite/tools/guides.hpp"
#include "tool_guard.hpp"

namespace tarnolite_engine {

using tarnolite_tools::Action;
using tarnolite_tools::Actions;
using tarnolite_tools::PointerKind;
using tarnolite_tools::ToolContext;
using tooling::UiRequest;
using tooling::UiRequests;

namespace {

constexpr std::string_view TOOLING_TARGET = "tarnolite_engine::tooling";

// The plane names of the widget's buttons, by button index.
constexpr std::array<std::string_view, 4> WIDGET_PLANES = {"left", "right", "ground", "none"};

// The tools that keep Cmd at a press instead of giving way to a temporary
// selection tool.
constexpr std::array<std::string_view, 6> NO_TEMPORARY_SWAP = {"hand",           "zoom",
                                                               "selection",      "groupSelection",
                                                               "directSelection", "rotateView"};
constexpr std::array<std::string_view, 5> PATH_TOOLS = {"pen", "curvature", "addAnchor", "deleteAnchor",
                                                        "anchorPoint"};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

tarnolite_tools::Rgb8 smart_guide_rgb(std::string_view text) {
    const auto color = tarnolite_color::Color::from_hex(text);
    if (!color) return {255, 61, 252};
    const auto rgb = color->to_rgb();
    auto byte = [](float v) {
        const double c = std::clamp(static_cast<double>(v), 0.0, 1.0) * 255.0;
        return static_cast<std::uint8_t>(std::clamp(std::round(c), 0.0, 255.0));
    };
    return {byte(rgb.r), byte(rgb.g), byte(rgb.b)};
}

// Restores the applying-actions flag however apply_actions ends.
class ApplyingScope {
public:
    explicit ApplyingScope(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    ~ApplyingScope() { m_flag = m_saved; }
    ApplyingScope(const ApplyingScope&) = delete;
    ApplyingScope& operator=(const ApplyingScope&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

bool grid_shown(const Session& session) {
    const DocState* state = session.active_doc();
    return state && neighbours::perspective_grid_shown(*state->document);
}

// A pending tool failure, taken out, replaces whatever the call gave.
std::optional<EngineError> take_pending(Session& session) {
    return std::exchange(session.pending_tool_error, std::nullopt);
}

EngineResult<UiRequests> set_plane(Session& session, std::string_view plane) {
    auto done = session.execute("perspective.plane.set", nlohmann::json{{"plane", std::string(plane)}});
    if (!done) return std::unexpected(std::move(done).error());
    return UiRequests{};
}

// The digit keys 1 to 4 pick a perspective plane while the grid is shown.
std::optional<std::string_view> digit_plane(tarnolite_tools::Key key) {
    if (key.code != tarnolite_tools::KeyCode::Digit) return std::nullopt;
    switch (key.digit) {
        case 1: return "left";
        case 2: return "ground";
        case 3: return "right";
        case 4: return "none";
        default: return std::nullopt;
    }
}

}  // namespace

ToolContext Session::tool_context(const tooling::ToolView& view) const {
    const DocState& state = *active_doc();
    ToolContext ctx;
    ctx.isolated = state.isolated_group;
    ctx.selected_stop = selected_stop();
    ctx.appearance_item = appearance_item();
    ctx.selected_point = selected_freeform_point();
    ctx.viewport = view.viewport;
    ctx.doc = state.document.get();
    ctx.state.selection = &state.selection;
    ctx.state.current_layer = state.current_layer();
    ctx.state.insertion_parent = state.insertion_parent();
    ctx.state.interaction_open = state.interaction.has_value();
    ctx.paint = &paint_defaults;
    if (prefs.construction_guides) {
        ctx.construction_angles = tarnolite_tools::guides::construction_angles(prefs.construction_angles);
    }
    ctx.doc_uid = state.uid;
    ctx.revision = state.revision;
    ctx.zoom = view.zoom;
    ctx.constrain_angle = prefs.constrain_angle;
    ctx.selection_tolerance = prefs.selection_tolerance;
    ctx.snap_to_point_tolerance = prefs.snap_to_point_tolerance;
    ctx.hide_corner_widget_above = prefs.hide_corner_widget_above;
    ctx.snapping_tolerance = prefs.snapping_tolerance;
    ctx.eyedropper = nlohmann::json{{"sampleSize", prefs.eyedropper_sample_size}};
    ctx.anchor_size = prefs.anchor_size;
    ctx.outline = view.outline;
    ctx.smart_guides = view.smart_guides;
    ctx.guides_active = view.show_guides && !guides_locked;
    ctx.snap_to_grid = view.snap_to_grid;
    ctx.show_bounding_box = view.show_bounding_box;
    ctx.snap_to_pixel = view.snap_to_pixel;
    ctx.snap_to_point = view.snap_to_point;
    ctx.show_corner_widget = view.show_corner_widget;
    ctx.fill_active = paint_memory.fill_active;
    ctx.preview_bounds = prefs.use_preview_bounds;
    ctx.paste_plain = prefs.paste_text_formatting == "plain";
    ctx.slices_hidden = slices_hidden;
    ctx.slices_locked = slices_locked;
    ctx.auto_add_delete = !prefs.disable_auto_add_delete;
    ctx.object_selection_by_path = prefs.object_selection_by_path_only;
    ctx.type_selection_by_path = prefs.type_selection_by_path_only;
    ctx.double_click_isolates = prefs.double_click_to_isolate;
    ctx.ctrl_click_behind = prefs.ctrl_click_selects_behind;
    ctx.highlight_anchors = prefs.highlight_anchors_on_hover;
    ctx.handles_multiple = prefs.show_handles_multiple_anchors;
    ctx.move_locked = prefs.move_locked_with_artboard;
    ctx.pen_rubber_band = prefs.pen_rubber_band;
    ctx.curvature_rubber_band = prefs.curvature_rubber_band;
    ctx.placeholder_text = prefs.placeholder_text;
    ctx.alignment_guides = prefs.alignment_guides;
    ctx.anchor_path_labels = prefs.anchor_path_labels;
    ctx.measurement_labels = prefs.measurement_labels;
    ctx.transform_guides = prefs.transform_tools_guides;
    ctx.spacing_guides = prefs.spacing_guides;
    ctx.widget_corner = prefs.perspective_widget_show ? prefs.perspective_widget_position : tarnolite_tools::NO_WIDGET;
    ctx.units = state.document->units;
    ctx.stroke_units = tarnolite_doc::Unit::named(prefs.units_stroke).value_or(tarnolite_doc::Unit::Points);
    ctx.smart_guide_color = smart_guide_rgb(prefs.smart_guide_color);
    return ctx;
}

EngineResult<UiRequests> Session::pointer(const tarnolite_tools::PointerEvent& incoming,
                                          const tooling::ToolView& view) {
    tool_view = view;
    tarnolite_tools::PointerEvent event = incoming;

    // The drag and release of a click on the perspective plane widget never
    // reach the tool.
    if (event.kind == PointerKind::Up) {
        if (std::exchange(widget_click, false)) return UiRequests{};
    } else if (event.kind == PointerKind::Drag && widget_click) {
        return UiRequests{};
    }

    if (event.kind == PointerKind::Down && active_doc() && prefs.perspective_widget_show && grid_shown(*this)) {
        const auto button = neighbours::perspective_widget_hit(
            *active_doc()->document, 1.0 / std::max(view.zoom, 1e-9), view.viewport,
            prefs.perspective_widget_position, tarnolite_geom::Point{event.x, event.y});
        if (button && *button < WIDGET_PLANES.size()) {
            widget_click = true;
            return set_plane(*this, WIDGET_PLANES[*button]);
        }
    }

    // Cmd held at a press lends the current tool out for a selection tool
    // until the release.
    if (event.kind == PointerKind::Down && event.mods.cmd && !lent_tool) {
        const std::string current(tool->id());
        if (!one_of(NO_TEMPORARY_SWAP, current)) {
            std::string_view temporary = "selection";
            if (last_selection_tool) {
                temporary = *last_selection_tool;
            } else if (one_of(PATH_TOOLS, current)) {
                temporary = "directSelection";
            }
            std::unique_ptr<tooling::Tool> swapped = tarnolite_tools::create(temporary);
            restore_tool_settings(prefs.tool_settings, *swapped);
            lent_tool = std::exchange(tool, std::move(swapped));
            event.mods.cmd = false;
        }
    }

    Actions actions;
    if (active_doc()) {
        const ToolContext ctx = tool_context(view);
        actions = tooling::guarded(*this, Actions{}, [&](tooling::Tool& t) { return t.pointer(ctx, event); });
    }

    EngineResult<UiRequests> result;
    if (auto pending = take_pending(*this)) {
        result = std::unexpected(std::move(*pending));
    } else {
        if (event.kind == PointerKind::Up) store_tool_settings(prefs, *tool);
        result = apply_actions(actions);
    }
    if (event.kind == PointerKind::Up) {
        if (auto given = give_back_tool(view); !given) result = std::unexpected(std::move(given).error());
    }
    return result;
}

EngineResult<UiRequests> Session::tool_key(tarnolite_tools::Key key, tarnolite_tools::Mods mods,
                                           const tooling::ToolView& view) {
    if (const auto plane = digit_plane(key); plane && grid_shown(*this)) return set_plane(*this, *plane);
    Actions actions;
    if (active_doc()) {
        const ToolContext ctx = tool_context(view);
        actions = tooling::guarded(*this, Actions{}, [&](tooling::Tool& t) { return t.key(ctx, key, mods); });
    }
    if (auto pending = take_pending(*this)) return std::unexpected(std::move(*pending));
    return apply_actions(actions);
}

bool Session::tool_claims_key(tarnolite_tools::Key key, const tooling::ToolView& view) {
    if (digit_plane(key) && grid_shown(*this)) return true;
    if (!active_doc()) return false;
    const ToolContext ctx = tool_context(view);
    return tooling::guarded(*this, false, [&](tooling::Tool& t) { return t.claims_key(ctx, key); });
}

EngineResult<UiRequests> Session::tool_tick(double hold, const tooling::ToolView& view) {
    if (!tool->wants_ticks()) return UiRequests{};
    Actions actions;
    if (active_doc()) {
        const ToolContext ctx = tool_context(view);
        actions = tooling::guarded(*this, Actions{}, [&](tooling::Tool& t) { return t.tick(ctx, hold); });
    }
    if (auto pending = take_pending(*this)) return std::unexpected(std::move(*pending));
    return apply_actions(actions);
}

EngineResult<UiRequests> Session::apply_actions(const Actions& actions) {
    ApplyingScope scope(applying_actions);
    UiRequests requests;
    for (const Action& action : actions) {
        if (const auto* begin = std::get_if<Action::Begin>(&action.value)) {
            if (auto r = begin_interaction(begin->label); !r) return std::unexpected(std::move(r).error());
        } else if (const auto* preview_action = std::get_if<Action::Preview>(&action.value)) {
            auto r = preview(preview_action->command, preview_action->params.get());
            if (!r) {
                TARNOLITE_LOG(tarnolite_base::log::Level::Warn, TOOLING_TARGET, "preview {}: {}",
                              preview_action->command, r.error().message());
                continue;
            }
            if (r->is_object()) {
                const auto warning = r->find("warning");
                if (warning != r->end() && warning->is_string()) {
                    UiRequest status{UiRequest::Status{warning->get<std::string>()}};
                    if (std::find(requests.begin(), requests.end(), status) == requests.end()) {
                        requests.push_back(std::move(status));
                    }
                }
            }
        } else if (std::holds_alternative<Action::Commit>(action.value)) {
            neighbours::drop_liquify_stroke(*this);
            if (auto r = commit_interaction(); !r) return std::unexpected(std::move(r).error());
        } else if (std::holds_alternative<Action::Cancel>(action.value)) {
            neighbours::drop_liquify_stroke(*this);
            if (auto r = cancel_interaction(); !r) return std::unexpected(std::move(r).error());
        } else if (const auto* exec = std::get_if<Action::Execute>(&action.value)) {
            if (auto r = execute(exec->command, exec->params.get()); !r) return std::unexpected(std::move(r).error());
        } else if (const auto* dialog = std::get_if<Action::Dialog>(&action.value)) {
            requests.push_back(UiRequest{UiRequest::Dialog{dialog->name, dialog->params}});
        } else if (const auto* select = std::get_if<Action::SelectTool>(&action.value)) {
            requests.push_back(UiRequest{UiRequest::SelectTool{select->id}});
        } else if (const auto* notify = std::get_if<Action::Notify>(&action.value)) {
            if (!active_doc()) continue;
            const ToolContext ctx = tool_context(tool_view);
            tooling::guarded(*this, 0, [&](tooling::Tool& t) {
                t.notify(ctx, notify->message);
                return 0;
            });
        }
    }
    return requests;
}

void Session::after_command_step() {
    Actions actions;
    if (active_doc()) {
        const ToolContext ctx = tool_context(tool_view);
        actions = tooling::guarded(*this, Actions{}, [&](tooling::Tool& t) { return t.after_command(ctx); });
    }
    if (auto applied = apply_actions(actions); !applied) {
        TARNOLITE_LOG(tarnolite_base::log::Level::Warn, TOOLING_TARGET, "{}", applied.error().message());
    }
}

}  // namespace tarnolite_engine
