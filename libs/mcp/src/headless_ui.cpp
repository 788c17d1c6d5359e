// The headless back end's user-interface methods: keys, pointer gestures,
// renderings and the tool palette, answered without a window.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/format/atomic.hpp"
#include "tarnolite/format/base64.hpp"
#include "tarnolite/mcp/headless.hpp"
#include "tarnolite/render/raster_size.hpp"
#include "tarnolite/render/renderer.hpp"
#include "tarnolite/tools/catalog.hpp"
#include "tarnolite/tools/key.hpp"
#include "tarnolite/tools/mods.hpp"

namespace tarnolite_mcp::headless {

using json = nlohmann::json;
using backend::CallResult;
using tarnolite_engine::tooling::UiRequest;

namespace {

bool flag(const json& params, const char* key) {
    if (!params.is_object()) return false;
    const auto it = params.find(key);
    return it != params.end() && it->is_boolean() && it->get<bool>();
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (low(a[i]) != low(b[i])) return false;
    }
    return true;
}

json selection_ids(const tarnolite_engine::Session& session) {
    json ids = json::array();
    if (const auto* state = session.active_doc()) {
        for (const auto id : state->selection.ids) ids.push_back(id.value);
    }
    return ids;
}

tarnolite_tools::Mods mods_or(const json& value, tarnolite_tools::Mods fallback) {
    auto read = tarnolite_tools::Mods::from_json(value);
    return read ? *read : fallback;
}

}  // namespace

bool shortcut_matches(std::string_view shortcut, std::string_view key, bool shift, bool alt, bool cmd, bool ctrl) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t plus = shortcut.find('+', start);
        if (plus == std::string_view::npos) {
            parts.push_back(shortcut.substr(start));
            break;
        }
        parts.push_back(shortcut.substr(start, plus - start));
        start = plus + 1;
    }
    if (!ascii_equal_ignoring_case(parts.back(), key)) return false;
    bool has_cmd = false, has_shift = false, has_alt = false, has_ctrl = false;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (ascii_equal_ignoring_case(parts[i], "cmd")) has_cmd = true;
        if (ascii_equal_ignoring_case(parts[i], "shift")) has_shift = true;
        if (ascii_equal_ignoring_case(parts[i], "alt") || ascii_equal_ignoring_case(parts[i], "option")) has_alt = true;
        if (ascii_equal_ignoring_case(parts[i], "ctrl")) has_ctrl = true;
    }
    return has_cmd == cmd && has_shift == shift && has_alt == alt && has_ctrl == ctrl;
}

std::optional<tarnolite_tools::PointerKind> pointer_kind(std::string_view text) {
    using tarnolite_tools::PointerKind;
    if (text == "down") return PointerKind::Down;
    if (text == "drag") return PointerKind::Drag;
    if (text == "up") return PointerKind::Up;
    if (text == "move") return PointerKind::Move;
    if (text == "dblclick" || text == "doubleclick") return PointerKind::DoubleClick;
    return std::nullopt;
}

std::expected<void, std::string> Headless::apply_ui_requests(const tarnolite_engine::tooling::UiRequests& requests,
                                                             std::vector<json>& out) {
    for (const UiRequest& request : requests) {
        if (const auto* select = std::get_if<UiRequest::SelectTool>(&request.value)) {
            if (auto done = m_session->select_tool(select->id, m_view); !done) {
                return std::unexpected(done.error().message());
            }
        } else if (const auto* status = std::get_if<UiRequest::Status>(&request.value)) {
            out.push_back(json{{"status", status->message}});
        } else if (const auto* dialog = std::get_if<UiRequest::Dialog>(&request.value)) {
            out.push_back(json{{"dialog", dialog->name}, {"params", dialog->params.get()}});
        }
    }
    return {};
}

CallResult Headless::key(const json& params) {
    const json* key_value = params.is_object() && params.contains("key") ? &params.at("key") : nullptr;
    if (!key_value || !key_value->is_string()) return std::unexpected("missing `key`");
    const std::string& text = key_value->get_ref<const std::string&>();
    tarnolite_tools::Mods mods;
    mods.shift = flag(params, "shift");
    mods.alt = flag(params, "alt");
    mods.cmd = flag(params, "cmd");
    mods.ctrl = flag(params, "ctrl");

    const auto named = tarnolite_tools::Key::from_name(text);
    auto to_tool = [&]() -> CallResult {
        auto requests = m_session->tool_key(*named, mods, m_view);
        if (!requests) return std::unexpected(requests.error().message());
        std::vector<json> reported;
        if (auto applied = apply_ui_requests(*requests, reported); !applied) return std::unexpected(applied.error());
        return json{{"handledBy", "tool"}, {"requests", reported}};
    };
    if (named && (m_session->tool_busy() || m_session->tool_claims_key(*named, m_view))) return to_tool();

    for (const auto& spec : tarnolite_engine::cmd::command_specs()) {
        if (!spec.shortcut || !shortcut_matches(*spec.shortcut, text, mods.shift, mods.alt, mods.cmd, mods.ctrl)) {
            continue;
        }
        const std::string id(spec.id);
        auto result = exec(id, json::object());
        if (!result) return result;
        return json{{"command", id}, {"handledBy", "command"}, {"result", std::move(*result)}};
    }
    for (const auto group : tarnolite_tools::catalog::groups()) {
        for (const auto& tool : group) {
            if (!tool.shortcut || !shortcut_matches(*tool.shortcut, text, mods.shift, mods.alt, mods.cmd, mods.ctrl)) {
                continue;
            }
            if (auto done = m_session->select_tool(tool.id, m_view); !done) {
                return std::unexpected(done.error().message());
            }
            return json{{"handledBy", "tool.select"}, {"tool", tool.id}};
        }
    }
    if (!named) return std::unexpected(fmt::format("no headless binding for key `{}`", text));

    const auto* state = m_session->active_doc();
    const bool no_mods = !mods.shift && !mods.alt && !mods.cmd && !mods.ctrl;
    if (named->code == tarnolite_tools::KeyCode::Backspace && no_mods && state && !state->selection.ids.empty()) {
        auto result = exec("edit.clear", json::object());
        if (!result) return result;
        return json{{"command", "edit.clear"}, {"handledBy", "command"}, {"result", std::move(*result)}};
    }
    return to_tool();
}

CallResult Headless::pointer(const json& params) {
    const json* events = params.is_object() && params.contains("events") ? &params.at("events") : nullptr;
    if (!events || !events->is_array()) return std::unexpected("missing `events`");
    tarnolite_tools::Mods defaults;
    if (params.contains("mods")) defaults = mods_or(params.at("mods"), tarnolite_tools::Mods{});

    ensure_document();
    std::vector<json> reported;
    for (const json& event : *events) {
        const json empty = json::object();
        const json& e = event.is_object() ? event : empty;
        const std::string kind_text = e.contains("kind") && e.at("kind").is_string() ? e.at("kind").get<std::string>() : "";
        const auto kind = pointer_kind(kind_text);
        if (!kind) {
            return std::unexpected(
                fmt::format("unknown pointer kind `{}` (down|drag|up|move|doubleclick)", kind_text));
        }
        if (e.contains("space") && e.at("space") == "screen") {
            return std::unexpected("screen-space pointer events need the desktop app; use document coordinates");
        }
        if (!e.contains("x") || !e.at("x").is_number()) return std::unexpected("pointer event needs numeric `x`");
        if (!e.contains("y") || !e.at("y").is_number()) return std::unexpected("pointer event needs numeric `y`");

        tarnolite_tools::PointerEvent pe;
        pe.kind = *kind;
        pe.x = e.at("x").get<double>();
        pe.y = e.at("y").get<double>();
        pe.mods = e.contains("mods") ? mods_or(e.at("mods"), defaults) : defaults;
        pe.pressure = tarnolite_tools::PointerEvent::json_pressure(e);

        auto requests = m_session->pointer(pe, m_view);
        if (!requests) return std::unexpected(requests.error().message());
        if (auto applied = apply_ui_requests(*requests, reported); !applied) return std::unexpected(applied.error());

        const double hold = tarnolite_tools::PointerEvent::json_hold(e);
        if (hold > 0.0) {
            auto ticked = m_session->tool_tick(hold, m_view);
            if (!ticked) return std::unexpected(ticked.error().message());
            if (auto applied = apply_ui_requests(*ticked, reported); !applied) return std::unexpected(applied.error());
        }
    }
    return json{{"requests", reported}, {"selection", selection_ids(*m_session)}, {"tool", m_session->tool_id()}};
}

CallResult Headless::render(const json& params) {
    const auto* state = m_session->active_doc();
    if (!state) return std::unexpected("no document");
    const tarnolite_doc::Document& doc = *state->document;

    std::size_t index = 0;
    if (params.is_object() && params.contains("artboard")) {
        const json& a = params.at("artboard");
        if (a.is_number_unsigned()) {
            index = a.get<std::size_t>();
        } else if (a.is_number_integer() && a.get<std::int64_t>() >= 0) {
            index = static_cast<std::size_t>(a.get<std::int64_t>());
        }
    }
    if (index >= doc.artboards.size()) return std::unexpected("no such artboard");

    double scale = 1.0;
    if (params.is_object() && params.contains("scale") && params.at("scale").is_number()) {
        scale = params.at("scale").get<double>();
    }
    // A NaN scale falls to the smallest: max and min keep the bound.
    scale = std::min(std::max(scale, 0.01), 16.0);
    if (std::isnan(scale)) scale = 0.01;

    const tarnolite_geom::Rect region = doc.artboards[index].rect;
    const auto size = tarnolite_render::raster_size(region, scale);
    if (!size) return std::unexpected(size.error().message());
    const auto rendered = m_renderer->render_region(doc, region, scale, true);
    const auto png = rendered.to_png();
    if (!png) return std::unexpected(png.error().message());

    json out{{"height", size->second}, {"width", size->first}};
    const json* path = params.is_object() && params.contains("path") ? &params.at("path") : nullptr;
    if (path && path->is_string()) {
        const std::string& target = path->get_ref<const std::string&>();
        if (auto allowed = tarnolite_engine::file_access::check_write(target); !allowed) {
            return std::unexpected(allowed.error());
        }
        if (auto written = tarnolite_format::atomic::write_atomic(target, *png); !written) {
            return std::unexpected(fmt::format("write {}: {}", target, written.error().message()));
        }
        out["path"] = target;
        if (params.contains("data") && params.at("data") == true) out["pngBase64"] = tarnolite_format::base64_encode(*png);
    } else {
        out["pngBase64"] = tarnolite_format::base64_encode(*png);
    }
    return out;
}

CallResult Headless::select_tool(const json& params) {
    const json* tool = params.is_object() && params.contains("tool") ? &params.at("tool") : nullptr;
    if (!tool || !tool->is_string()) return std::unexpected("missing `tool`");
    const std::string& id = tool->get_ref<const std::string&>();
    if (!tarnolite_tools::catalog::tool_info(id)) {
        return std::unexpected(fmt::format("unknown tool `{}` (see ui.tool.list)", id));
    }
    if (auto done = m_session->select_tool(id, m_view); !done) return std::unexpected(done.error().message());
    return json{{"tool", m_session->tool_id()}};
}

}  // namespace tarnolite_mcp::headless
