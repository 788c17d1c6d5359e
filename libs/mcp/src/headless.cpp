// The headless back end's method dispatch, its host commands and its file
// methods.
#include "tarnolite/mcp/headless.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/base/log.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/render/renderer.hpp"
#include "tarnolite/tools/catalog.hpp"

namespace tarnolite_mcp::headless {

using json = nlohmann::json;
using backend::CallResult;

const std::array<HostCommand, HOST_COMMAND_COUNT> HOST_COMMANDS = {{
    {"file.open", "Open\u2026",
     "{path} open any readable file (see document.formats) as a new document; templates open untitled"},
    {"file.save", "Save",
     "{path?, format?, options?, svg?: {\u2026SVG options}} = document.save: .tarnolite, .ai (a PDF that reopens "
     "editable), .pdf, .svg or .svgz (default: the document's own path and format)"},
    {"file.export", "Export\u2026",
     "{path?, format?, artboard?, range?, scale?, \u2026} = document.export (no path \u2192 dataBase64)"},
    {"file.exportForScreens", "Export for Screens\u2026",
     "{folder?, zip?, artboards? | range? | fullDocument? | assets?, includeBleed?, subfolders?, preset?, formats?, "
     "settings?, prefix?} = document.exportForScreens (no folder \u2192 the files, or one zip, as dataBase64)"},
    {"tool.select", "Select Tool",
     "{tool} e.g. selection, directSelection, pen, rectangle, ellipse, polygon, star, lineSegment"},
    {"tool.setOption", "Tool Option",
     "{key, value} | {values: {key: value\u2026}}, tool?: id (default: the active tool) \u2192 the tool's options "
     "(`{}` reads them); kept options last across tool switches"},
}};

namespace {

constexpr std::string_view LOG_TARGET = "tarnolite_mcp::headless";

CallResult from_engine(tarnolite_engine::EngineResult<json> result) {
    if (!result) return std::unexpected(result.error().message());
    return std::move(*result);
}

const json* member(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

Headless::Headless()
    : m_session(std::make_unique<tarnolite_engine::Session>()),
      m_renderer(std::make_unique<tarnolite_render::Renderer>()) {}

Headless::~Headless() = default;

std::unique_ptr<Headless> Headless::with_document() {
    auto out = std::make_unique<Headless>();
    out->ensure_document();
    return out;
}

Headless& Headless::with_automation_roots(tarnolite_engine::file_access::SharedRoots roots) {
    m_roots = std::move(roots);
    return *this;
}

CallResult Headless::call(std::string_view method, json params) {
    if (!m_roots) return answer(method, params);
    return tarnolite_engine::file_access::with_scope(m_roots, [&] { return answer(method, params); });
}

CallResult Headless::answer(std::string_view method, const json& params) {
    if (method == "engine.execute" || method == "command" || method == "ui.menu.invoke") {
        const json* id = member(params, "command");
        if (!id || !id->is_string()) id = member(params, "id");
        if (!id || !id->is_string()) return std::unexpected("missing `command`");
        const json* inner = member(params, "params");
        return exec(id->get_ref<const std::string&>(), inner && !inner->is_null() ? *inner : json::object());
    }
    if (method == "engine.commands") return commands();
    if (method == "app.open") return open(params);
    if (method == "app.save") return save(params);
    if (method == "app.export") return export_document(params);
    if (method == "app.quit") return json(nullptr);
    if (method == "document.node" || method == "document.inspect") return exec(method, params);
    if (method == "document.json") return exec("document.json", json::object());
    if (method == "ui.key") return key(params);
    if (method == "ui.pointer") return pointer(params);
    if (method == "ui.render" || method == "ui.screenshot") return render(params);
    if (method == "ui.tool.list") {
        json groups = json::array();
        for (const auto group : tarnolite_tools::catalog::groups()) {
            json tools = json::array();
            for (const auto& tool : group) {
                tools.push_back(json{{"icon", tool.icon},
                                     {"id", tool.id},
                                     {"label", tool.label},
                                     {"shortcut", tool.shortcut ? json(*tool.shortcut) : json(nullptr)}});
            }
            groups.push_back(std::move(tools));
        }
        return groups;
    }
    if (method == "ui.tool.select") return select_tool(params);
    if (method.starts_with("ui.")) {
        return std::unexpected(fmt::format(
            "`{}` needs the desktop app (start `tarnolite --control 7979` and use `tarnolite-cli mcp --connect`)",
            method));
    }
    return std::unexpected(fmt::format("unknown method `{}`", method));
}

CallResult Headless::exec(std::string_view id, const json& params) {
    if (id == "file.open") return open(params);
    if (id == "file.save") return save(params);
    if (id == "file.export") return export_document(params);
    if (id == "file.exportForScreens") return from_engine(m_session->execute("document.exportForScreens", params));
    if (id == "tool.select") return select_tool(params);
    if (id == "tool.setOption") return m_session->set_tool_option_cmd(params);
    return from_engine(m_session->execute(id, params));
}

CallResult Headless::open(const json& params) {
    const json* path = member(params, "path");
    if (!path || !path->is_string()) return std::unexpected("missing `path`");
    return from_engine(m_session->execute("document.open", json{{"path", *path}}));
}

CallResult Headless::save(const json& params) {
    const tarnolite_engine::DocState* state = m_session->active_doc();
    if (!state) return std::unexpected("no document");
    const json* path = member(params, "path");
    if ((!path || !path->is_string()) && !state->file_path) {
        return std::unexpected("missing `path` (document was never saved)");
    }
    return from_engine(m_session->execute("document.save", params));
}

CallResult Headless::export_document(const json& params) {
    return from_engine(m_session->execute("document.export", params));
}

json Headless::commands() const {
    json rows = json::array();
    for (const auto& info : m_session->commands()) rows.push_back(info.to_value());
    for (const HostCommand& host : HOST_COMMANDS) {
        rows.push_back(json{{"enabled", true},
                            {"host", true},
                            {"id", host.id},
                            {"label", host.label},
                            {"menu", json::array()},
                            {"params", host.params},
                            {"shortcut", nullptr}});
    }
    return rows;
}

void Headless::ensure_document() {
    if (m_session->active_doc()) return;
    if (auto made = m_session->execute("file.new", json::object()); !made) {
        TARNOLITE_LOG(tarnolite_base::log::Level::Error, LOG_TARGET, "file.new failed: {}", made.error().message());
    }
}

}  // namespace tarnolite_mcp::headless
