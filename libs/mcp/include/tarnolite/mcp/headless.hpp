// The headless back end: the in-process implementation of the back-end
// interface. It owns one engine session and answers the same method names,
// parameters and results as the desktop application over its control
// connection, so the command line, the MCP tools and a running desktop
// application share one road into the engine. Without a window, the user-
// interface methods are answered by the nearest engine operation: a key
// becomes a tool key, a command shortcut or a tool switch, a pointer gesture
// is replayed on the current tool in document coordinates, and a screenshot
// is a rendering of one artboard.
//
// Every method answers one JSON value or an error text; nothing is thrown.
// A back end is owned by one caller and used on one thread.
#pragma once

#include <array>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/file_access.hpp"
#include "tarnolite/engine/tooling.hpp"
#include "tarnolite/mcp/backend.hpp"
#include "tarnolite/tools/pointer_event.hpp"

namespace tarnolite_engine {
class Session;
}

namespace tarnolite_render {
class Renderer;
}

namespace tarnolite_mcp::headless {

// One command the back end answers itself, listed after the catalogue.
struct HostCommand {
    std::string_view id;
    std::string_view label;
    std::string_view params;
};

inline constexpr std::size_t HOST_COMMAND_COUNT = 6;
extern const std::array<HostCommand, HOST_COMMAND_COUNT> HOST_COMMANDS;

class Headless final : public backend::Backend {
public:
    // A new session with no document, the fixed view and a renderer with its
    // default settings; no automation roots.
    Headless();
    ~Headless() override;
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // A back end that starts with one open document (see ensure_document).
    static std::unique_ptr<Headless> with_document();
    // Replaces the roots that confine every file read or written in a call.
    Headless& with_automation_roots(tarnolite_engine::file_access::SharedRoots roots);

    // Answers the method with the automation roots in force on this thread
    // for the length of the call.
    [[nodiscard]] backend::CallResult call(std::string_view method, nlohmann::json params) override;
    bool has_ui() const override { return false; }
    std::string describe() const override { return "headless"; }

    // The method dispatch.
    [[nodiscard]] backend::CallResult answer(std::string_view method, const nlohmann::json& params);
    // One command, the host commands answered here.
    [[nodiscard]] backend::CallResult exec(std::string_view id, const nlohmann::json& params);
    [[nodiscard]] backend::CallResult open(const nlohmann::json& params);
    [[nodiscard]] backend::CallResult save(const nlohmann::json& params);
    [[nodiscard]] backend::CallResult export_document(const nlohmann::json& params);
    // The catalogue's rows, then one row per host command marked "host".
    nlohmann::json commands() const;
    // Runs `file.new` when no document is active; a failure is only logged.
    void ensure_document();

    // ---- the user-interface methods
    [[nodiscard]] backend::CallResult key(const nlohmann::json& params);
    [[nodiscard]] backend::CallResult pointer(const nlohmann::json& params);
    [[nodiscard]] backend::CallResult render(const nlohmann::json& params);
    [[nodiscard]] backend::CallResult select_tool(const nlohmann::json& params);
    // Carries out tool requests: a tool switch is made, a status or a dialog
    // is reported into `out`. Stops at the first failing switch.
    [[nodiscard]] std::expected<void, std::string> apply_ui_requests(const tarnolite_engine::tooling::UiRequests& requests,
                                                                     std::vector<nlohmann::json>& out);

    tarnolite_engine::Session& session() { return *m_session; }
    const tarnolite_engine::Session& session() const { return *m_session; }
    const tarnolite_engine::tooling::ToolView& view() const { return m_view; }
    const tarnolite_engine::file_access::SharedRoots& roots() const { return m_roots; }

private:
    std::unique_ptr<tarnolite_engine::Session> m_session;
    // Handed unchanged to every tool call: no window, zoom 1.
    tarnolite_engine::tooling::ToolView m_view;
    std::unique_ptr<tarnolite_render::Renderer> m_renderer;
    tarnolite_engine::file_access::SharedRoots m_roots;
};

// Whether a catalogue shortcut ("Cmd+Shift+Z", "V") is this key with exactly
// these modifiers: the last part equals the key ignoring ASCII case, and each
// of cmd, shift, alt (or option) and ctrl is named exactly when held.
bool shortcut_matches(std::string_view shortcut, std::string_view key, bool shift, bool alt, bool cmd, bool ctrl);

// "down", "drag", "up", "move", "doubleclick" or "dblclick", exactly.
std::optional<tarnolite_tools::PointerKind> pointer_kind(std::string_view text);

}  // namespace tarnolite_mcp::headless
