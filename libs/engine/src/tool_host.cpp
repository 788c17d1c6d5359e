// The tool host: which tool is current, the tool swapped in for a moment, and
// the options kept in the preferences across tool and document switches.
#include <algorithm>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "neighbours.hpp"
#include "tarnolite/base/log.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/guard.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/tools/catalog.hpp"
#include "tarnolite/tools/factory.hpp"
#include "tool_guard.hpp"

namespace tarnolite_engine {

namespace tooling {

namespace {

using Names = std::string_view;

constexpr Names LIQUIFY[] = {"warp", "twirl", "pucker", "bloat", "scallop", "crystallize", "wrinkle"};
constexpr Names SYMBOLISM[] = {"symbolSprayer", "symbolShifter", "symbolScruncher", "symbolSizer",
                               "symbolSpinner", "symbolStainer",  "symbolScreener",  "symbolStyler"};
constexpr Names MIRROR_CUT[] = {"mirrorCut"};
constexpr Names PUPPET_WARP[] = {"puppetWarp"};
constexpr Names ARC[] = {"arc"};
constexpr Names SPIRAL[] = {"spiral"};
constexpr Names RECT_GRID[] = {"rectangularGrid"};
constexpr Names POLAR_GRID[] = {"polarGrid"};
constexpr Names FREEHAND[] = {"pencil", "paintbrush"};
constexpr Names SMOOTH[] = {"smooth"};
constexpr Names BLOB[] = {"blobBrush", "eraser"};
constexpr Names POLYGON[] = {"polygon"};
constexpr Names STAR[] = {"star"};
constexpr Names FREE_TRANSFORM[] = {"freeTransform"};
constexpr Names ARTBOARD[] = {"artboard"};
constexpr Names FLARE[] = {"flare"};

constexpr Names LIQUIFY_SHARED[] = {"width", "height", "angle", "intensity", "usePressure", "showBrush"};
constexpr Names LIQUIFY_OWN[] = {"detail",     "simplify",   "simplifyOn",    "rate",     "complexity",
                                 "horizontal", "vertical",   "affectAnchors", "affectIn", "affectOut"};
constexpr Names SYMBOLISM_SHARED[] = {"diameter", "intensity", "density"};
constexpr Names MIRROR_CUT_OPTS[] = {"axis", "keep"};
constexpr Names PUPPET_OPTS[] = {"showMesh", "expand"};
constexpr Names ARC_OPTS[] = {"closed"};
constexpr Names SPIRAL_OPTS[] = {"decay", "segments", "clockwise"};
constexpr Names RECT_GRID_OPTS[] = {"rows", "columns"};
constexpr Names POLAR_GRID_OPTS[] = {"concentric", "radial"};
constexpr Names FREEHAND_OPTS[] = {"fidelity", "fill", "editWithin", "closeWithin"};
constexpr Names SMOOTH_OPTS[] = {"fidelity"};
constexpr Names BLOB_OPTS[] = {"size"};
constexpr Names POLYGON_OPTS[] = {"sides"};
constexpr Names STAR_OPTS[] = {"points"};
constexpr Names FREE_TRANSFORM_OPTS[] = {"constrain"};
constexpr Names ARTBOARD_OPTS[] = {"moveArt", "scaleArt"};
constexpr Names FLARE_OPTS[] = {"diameter", "opacity",      "brightness", "growth", "fuzziness",
                                "raysOn",   "rays",         "longest",    "rayFuzziness", "ringsOn",
                                "pathLength", "rings",      "largest",    "direction"};

}  // namespace

const std::array<KeptOptionsRow, 17> KEPT_TOOL_OPTIONS = {{
    {LIQUIFY, "liquify", LIQUIFY_SHARED},
    {LIQUIFY, std::nullopt, LIQUIFY_OWN},
    {SYMBOLISM, "symbolism", SYMBOLISM_SHARED},
    {MIRROR_CUT, std::nullopt, MIRROR_CUT_OPTS},
    {PUPPET_WARP, std::nullopt, PUPPET_OPTS},
    {ARC, std::nullopt, ARC_OPTS},
    {SPIRAL, std::nullopt, SPIRAL_OPTS},
    {RECT_GRID, std::nullopt, RECT_GRID_OPTS},
    {POLAR_GRID, std::nullopt, POLAR_GRID_OPTS},
    {FREEHAND, std::nullopt, FREEHAND_OPTS},
    {SMOOTH, std::nullopt, SMOOTH_OPTS},
    {BLOB, std::nullopt, BLOB_OPTS},
    {POLYGON, std::nullopt, POLYGON_OPTS},
    {STAR, std::nullopt, STAR_OPTS},
    {FREE_TRANSFORM, std::nullopt, FREE_TRANSFORM_OPTS},
    {ARTBOARD, std::nullopt, ARTBOARD_OPTS},
    {FLARE, std::nullopt, FLARE_OPTS},
}};

bool KeptOptionsRow::applies_to(std::string_view tool_id) const {
    return std::find(tools.begin(), tools.end(), tool_id) != tools.end();
}

std::string_view KeptOptionsRow::settings_key(std::string_view tool_id) const {
    return shared_key ? *shared_key : tool_id;
}

void recover_from_tool_failure(Session& session, const std::exception_ptr& failure) {
    const std::string message = guard::panic_message(failure);
    TARNOLITE_LOG(tarnolite_base::log::Level::Error, "tarnolite_engine::guard", "recovered from a panic: {}", message);
    const std::string id(session.tool->id());
    // The failed tool's options are not read: it may be in any state.
    std::unique_ptr<Tool> fresh = tarnolite_tools::create(id);
    Session::restore_tool_settings(session.prefs.tool_settings, *fresh);
    session.tool = std::move(fresh);
    (void)session.cancel_interaction();
    session.pending_tool_error = EngineError::internal(fmt::format("tool `{}`", id), message);
}

}  // namespace tooling

namespace {

// Creates a tool with its kept options.
std::unique_ptr<tooling::Tool> fresh_tool(const Session& session, std::string_view id) {
    std::unique_ptr<tooling::Tool> tool = tarnolite_tools::create(id);
    Session::restore_tool_settings(session.prefs.tool_settings, *tool);
    return tool;
}

// The current tool's deactivate actions, applied; the requests they give are
// dropped.
EngineResult<void> deactivate_current(Session& session, const tooling::ToolView& view) {
    tarnolite_tools::Actions actions;
    if (session.active_doc()) {
        const tarnolite_tools::ToolContext ctx = session.tool_context(view);
        actions = tooling::guarded(session, tarnolite_tools::Actions{},
                                   [&](tooling::Tool& tool) { return tool.deactivate(ctx); });
    }
    auto applied = session.apply_actions(actions);
    if (!applied) return std::unexpected(std::move(applied).error());
    return {};
}

}  // namespace

void Session::store_tool_settings(Prefs& prefs, const tooling::Tool& tool) {
    const nlohmann::json options = tool.options();
    const std::string_view id = tool.id();
    for (const tooling::KeptOptionsRow& row : tooling::KEPT_TOOL_OPTIONS) {
        if (!row.applies_to(id)) continue;
        tarnolite_doc::JsonValue& entry = prefs.tool_settings[std::string(row.settings_key(id))];
        if (!entry.get().is_object()) entry = nlohmann::json::object();
        if (!options.is_object() || options.empty()) continue;
        nlohmann::json& stored = entry.get_mut();
        for (std::string_view name : row.options) {
            const auto it = options.find(name);
            if (it != options.end()) stored[std::string(name)] = *it;
        }
    }
}

void Session::restore_tool_settings(const std::map<std::string, tarnolite_doc::JsonValue>& settings,
                                    tooling::Tool& tool) {
    if (settings.empty()) return;
    const std::string id(tool.id());
    for (const tooling::KeptOptionsRow& row : tooling::KEPT_TOOL_OPTIONS) {
        if (!row.applies_to(id)) continue;
        const auto found = settings.find(std::string(row.settings_key(id)));
        if (found == settings.end()) continue;
        const nlohmann::json& stored = found->second.get();
        if (!stored.is_object()) continue;
        for (std::string_view name : row.options) {
            const auto it = stored.find(name);
            if (it != stored.end()) tool.set_option(name, *it);
        }
    }
}

std::string_view Session::tool_id() const { return tool->id(); }

bool Session::tool_busy() const { return tool->busy(); }

EngineResult<void> Session::give_back_tool(const tooling::ToolView& view) {
    if (!lent_tool) return {};
    std::unique_ptr<tooling::Tool> lent = std::move(lent_tool);
    lent_tool.reset();
    auto result = deactivate_current(*this, view);
    // The swap is undone whatever the deactivation gave.
    store_tool_settings(prefs, *tool);
    tool = std::move(lent);
    return result;
}

EngineResult<void> Session::switch_tool(std::string_view id, const tooling::ToolView& view) {
    if (auto given = give_back_tool(view); !given) return given;
    if (id == tool->id()) return {};
    if (auto done = deactivate_current(*this, view); !done) return done;
    store_tool_settings(prefs, *tool);
    tool = fresh_tool(*this, id);
    if (std::find(tooling::SELECTION_TOOLS.begin(), tooling::SELECTION_TOOLS.end(), id) !=
        tooling::SELECTION_TOOLS.end()) {
        last_selection_tool = std::string(tool->id());
    }
    return {};
}

EngineResult<void> Session::select_tool(std::string_view id, const tooling::ToolView& view) {
    if ((id == "perspectiveGrid" || id == "perspectiveSelection") && active_doc()) {
        DocState& state = *active_doc();
        if (!neighbours::perspective_grid_shown(*state.document)) {
            // Showing the grid is no undo step; a gesture cancelled later
            // keeps it shown, so the snapshot gets it too.
            auto shown = std::make_shared<tarnolite_doc::Document>(*state.document);
            neighbours::perspective_show_grid(*shown);
            state.document = std::move(shown);
            if (state.interaction) {
                auto snapshot = std::make_shared<tarnolite_doc::Document>(*state.interaction->snapshot);
                neighbours::perspective_show_grid(*snapshot);
                state.interaction->snapshot = std::move(snapshot);
            }
            state.revision += 1;
        }
    }
    return switch_tool(id, view);
}

void Session::set_tool_option(std::string_view name, const nlohmann::json& value) {
    tool->set_option(name, value);
    store_tool_settings(prefs, *tool);
}

nlohmann::json Session::tool_options_of(std::string_view id) {
    if (id == tool->id()) return tool->options();
    return fresh_tool(*this, id)->options();
}

nlohmann::json Session::set_tool_options(std::optional<std::string_view> id, const nlohmann::json& values) {
    std::unique_ptr<tooling::Tool> fresh;
    if (id && *id != tool->id()) fresh = fresh_tool(*this, *id);
    tooling::Tool& target = fresh ? *fresh : *tool;
    if (values.is_object()) {
        // nlohmann objects iterate in ascending key order.
        for (const auto& [name, value] : values.items()) target.set_option(name, value);
    }
    store_tool_settings(prefs, target);
    nlohmann::json options = target.options();
    // A current tool sharing a settings key with the fresh one (two liquify
    // tools) takes the change at once.
    if (fresh) restore_tool_settings(prefs.tool_settings, *tool);
    return options;
}

std::expected<nlohmann::json, std::string> Session::set_tool_option_cmd(const nlohmann::json& params) {
    std::optional<std::string> id;
    nlohmann::json values = nlohmann::json::object();
    if (params.is_object()) {
        if (const auto it = params.find("tool"); it != params.end() && it->is_string()) {
            const std::string& named = it->get_ref<const std::string&>();
            if (!tarnolite_tools::catalog::tool_info(named)) return std::unexpected(fmt::format("unknown tool `{}`", named));
            id = named;
        }
        if (const auto it = params.find("values"); it != params.end() && it->is_object()) values.update(*it);
        if (const auto it = params.find("key"); it != params.end() && it->is_string()) {
            const auto value = params.find("value");
            values[it->get<std::string>()] = value != params.end() ? *value : nlohmann::json(nullptr);
        }
    }
    return set_tool_options(id ? std::optional<std::string_view>(*id) : std::nullopt, values);
}

void Session::reset_tool_for_doc_switch() {
    if (!active_index) return;
    (void)give_back_tool(tool_view);
    (void)deactivate_current(*this, tool_view);
    if (!closed_stash) (void)cancel_interaction();
    store_tool_settings(prefs, *tool);
    tool = fresh_tool(*this, std::string(tool->id()));
}

}  // namespace tarnolite_engine
