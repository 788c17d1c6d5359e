// Scripted tools for tool-host tests: every tool the factory makes answers
// from the script of its id and records what it was asked, so a test can
// drive the session with pointer, key and tick events and check both the
// actions' effect and the calls the tool saw.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tarnolite/tools/catalog.hpp"
#include "tarnolite/tools/factory.hpp"
#include "tarnolite/tools/tool.hpp"

namespace tarnolite_engine::testing {

using tarnolite_tools::Action;
using tarnolite_tools::Actions;
using tarnolite_tools::PointerEvent;
using tarnolite_tools::PointerKind;
using tarnolite_tools::ToolContext;

struct Script {
    std::function<Actions(const ToolContext&, const PointerEvent&)> pointer;
    std::function<Actions(const ToolContext&, tarnolite_tools::Key)> key;
    std::function<Actions(const ToolContext&)> deactivate;
    std::function<Actions(const ToolContext&)> after_command;
    std::function<Actions(const ToolContext&, double)> tick;
    std::function<bool(tarnolite_tools::Key)> claims;
    bool wants_text = false;
    bool wants_ticks = false;
    bool busy = false;
    // Calls in order: "pointer down #1 cmd" and the like, with the instance.
    std::vector<std::string> log;
    int instances = 0;
};

inline std::string_view kind_word(PointerKind kind) {
    switch (kind) {
        case PointerKind::Down: return "down";
        case PointerKind::Drag: return "drag";
        case PointerKind::Up: return "up";
        case PointerKind::Move: return "move";
        case PointerKind::DoubleClick: return "doubleclick";
    }
    return "?";
}

class ScriptedTool final : public tarnolite_tools::Tool {
public:
    ScriptedTool(std::string id, Script& script) : m_id(std::move(id)), m_script(script), m_instance(++script.instances) {}

    std::string_view id() const override { return m_id; }
    int instance() const { return m_instance; }

    Actions pointer(const ToolContext& ctx, const PointerEvent& event) override {
        note(std::string("pointer ") + std::string(kind_word(event.kind)) + (event.mods.cmd ? " cmd" : ""));
        return m_script.pointer ? m_script.pointer(ctx, event) : Actions{};
    }
    Actions key(const ToolContext& ctx, tarnolite_tools::Key key, tarnolite_tools::Mods) override {
        note("key");
        return m_script.key ? m_script.key(ctx, key) : Actions{};
    }
    nlohmann::json options() const override { return m_options; }
    void set_option(std::string_view key, const nlohmann::json& value) override { m_options[std::string(key)] = value; }
    bool busy() const override { return m_script.busy; }
    bool claims_key(const ToolContext&, tarnolite_tools::Key key) const override {
        return m_script.claims && m_script.claims(key);
    }
    bool wants_text() const override { return m_script.wants_text; }
    void notify(const ToolContext&, std::string_view message) override { note("notify " + std::string(message)); }
    Actions deactivate(const ToolContext& ctx) override {
        note("deactivate");
        return m_script.deactivate ? m_script.deactivate(ctx) : Actions{};
    }
    Actions after_command(const ToolContext& ctx) override {
        note("after_command");
        return m_script.after_command ? m_script.after_command(ctx) : Actions{};
    }
    Actions tick(const ToolContext& ctx, double seconds) override {
        note("tick " + std::to_string(seconds));
        return m_script.tick ? m_script.tick(ctx, seconds) : Actions{};
    }
    bool wants_ticks() const override { return m_script.wants_ticks; }

    // Gesture state a fresh instance does not have.
    int gesture = 0;

private:
    void note(std::string what) { m_script.log.push_back(what + " #" + std::to_string(m_instance)); }

    std::string m_id;
    Script& m_script;
    int m_instance;
    nlohmann::json m_options = nlohmann::json::object();
};

// Every catalogued tool made during the life of this object is a
// ScriptedTool driven by `scripts[id]`.
class ScriptedTools {
public:
    ScriptedTools()
        : m_override([this](std::string_view id) -> std::unique_ptr<tarnolite_tools::Tool> {
              if (!tarnolite_tools::catalog::tool_info(id)) return nullptr;
              return std::make_unique<ScriptedTool>(std::string(id), scripts[std::string(id)]);
          }) {}

    std::map<std::string, Script> scripts;

private:
    tarnolite_tools::testing::FactoryOverride m_override;
};

inline PointerEvent press(double x, double y, bool cmd = false) {
    PointerEvent e;
    e.kind = PointerKind::Down;
    e.x = x;
    e.y = y;
    e.mods.cmd = cmd;
    return e;
}

inline PointerEvent event_at(PointerKind kind, double x, double y) {
    PointerEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

}  // namespace tarnolite_engine::testing
