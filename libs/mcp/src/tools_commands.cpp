// The tools that reach the engine's command catalogue directly: listing,
// running one command or a batch, inspecting the document, undo and redo.

#include <cstdint>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/base/log.hpp"
#include "tarnolite/engine/guard.hpp"
#include "tarnolite/engine/steps.hpp"
#include "tarnolite/mcp/tools_command_filter.hpp"
#include "tools_steps.hpp"

namespace tarnolite_mcp::tools::steps {

namespace {

using nlohmann::json;

constexpr std::string_view GUARD_TARGET = "tarnolite_engine::guard";

std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }

// The command's params: absent or null is an empty object.
std::expected<json, std::string> command_params(const json& arguments) {
    const auto it = arguments.find("params");
    if (it == arguments.end() || it->is_null()) return json::object();
    if (!it->is_object()) return fail("`params` must be an object");
    return *it;
}

Outcome run_by(backend::Backend& backend, const json& arguments, std::string_view id_key) {
    auto id = req_str(arguments, id_key);
    if (!id) return fail(std::move(id).error());
    auto params = command_params(arguments);
    if (!params) return fail(std::move(params).error());
    auto answer = exec(backend, *id, std::move(*params));
    if (!answer) return fail(std::move(answer).error());
    return ToolResult::json(*answer);
}

backend::CallResult commands(backend::Backend& backend) { return backend.call("engine.commands", json::object()); }

// One step of a batch: the command's answer or the step's error text.
std::expected<json, std::string> run_step(backend::Backend& backend, const json& step, std::span<const json> earlier) {
    if (!step.is_object()) return fail("each step must be an object");
    for (const auto& [key, value] : step.items()) {
        if (key != "id" && key != "params") return fail("unknown step argument (expected id, params)");
    }
    auto id = req_str(step, "id");
    if (!id) return fail(std::move(id).error());

    json params = json::object();
    if (const auto it = step.find("params"); it != step.end() && !it->is_null()) {
        if (!it->is_object()) return fail("`params` must be an object");
        auto resolved = tarnolite_engine::steps::resolve_at(*it, earlier, 0);
        if (!resolved) return fail(std::move(resolved).error());
        params = std::move(*resolved);
    }

    try {
        return exec(backend, *id, std::move(params));
    } catch (const std::bad_alloc&) {
        TARNOLITE_LOG(tarnolite_base::log::Level::Error, GUARD_TARGET, "not enough memory to run `{}`", *id);
        return fail(fmt::format("not enough memory to run `{}`", *id));
    } catch (...) {
        // One failing step is a failed step like any other; the batch goes on
        // as its stop_on_error says.
        const std::string text = tarnolite_engine::guard::panic_message(std::current_exception());
        TARNOLITE_LOG(tarnolite_base::log::Level::Error, GUARD_TARGET, "recovered from a panic: {}", text);
        return fail(fmt::format("internal error: {}", text));
    }
}

Outcome history_step(backend::Backend& backend, std::string_view command) {
    auto answer = exec(backend, command, json::object());
    if (!answer) return fail(std::move(answer).error());
    return ToolResult::json(*answer);
}

}  // namespace

Outcome list_commands(backend::Backend& backend, std::string_view, const json& arguments) {
    auto catalogue = commands(backend);
    if (!catalogue) return fail(std::move(catalogue).error());
    json filtered = filter_commands(*catalogue, arguments);
    json answer = json::object();
    answer["count"] = filtered.is_array() ? filtered.size() : 0;
    answer["commands"] = std::move(filtered);
    return ToolResult::json(answer);
}

Outcome command_list(backend::Backend& backend, std::string_view, const json& arguments) {
    auto catalogue = commands(backend);
    if (!catalogue) return fail(std::move(catalogue).error());
    // The compact family spells the switch with an underscore; the filter
    // reads the full family's name.
    json renamed = arguments;
    if (const auto it = renamed.find("enabled_only"); it != renamed.end()) {
        json value = std::move(*it);
        renamed.erase(it);
        renamed["enabledOnly"] = std::move(value);
    }
    return ToolResult::json(filter_commands(*catalogue, renamed));
}

Outcome run_command(backend::Backend& backend, std::string_view, const json& arguments) {
    return run_by(backend, arguments, "command");
}

Outcome command_run(backend::Backend& backend, std::string_view, const json& arguments) {
    return run_by(backend, arguments, "id");
}

Outcome command_batch(backend::Backend& backend, std::string_view, const json& arguments) {
    const auto steps_it = arguments.find("steps");
    if (steps_it == arguments.end() || !steps_it->is_array()) return fail("`steps` must be an array");
    bool stop_on_error = true;
    if (const auto it = arguments.find("stop_on_error"); it != arguments.end()) {
        if (!it->is_boolean()) return fail("`stop_on_error` must be a boolean");
        stop_on_error = it->get<bool>();
    }

    // One value per step tried, failed ones as null, so that "$N" counts
    // every step the caller wrote before this one.
    std::vector<json> earlier;
    json outcomes = json::array();
    std::uint64_t completed = 0;
    std::uint64_t failed = 0;
    for (const json& step : *steps_it) {
        auto answer = run_step(backend, step, earlier);
        json outcome = json::object();
        if (answer) {
            outcome["ok"] = true;
            outcome["result"] = *answer;
            earlier.push_back(std::move(*answer));
            outcomes.push_back(std::move(outcome));
            ++completed;
            continue;
        }
        outcome["error"] = std::move(answer).error();
        outcome["ok"] = false;
        earlier.emplace_back(nullptr);
        outcomes.push_back(std::move(outcome));
        ++failed;
        if (stop_on_error) break;
    }

    json batch = json::object();
    batch["completed"] = completed;
    batch["failed"] = failed;
    batch["results"] = std::move(outcomes);
    ToolResult result = ToolResult::json(batch);
    result.is_error = failed > 0;
    return result;
}

Outcome inspect_document(backend::Backend& backend, std::string_view, const json& arguments) {
    json params = json::object();
    for (const char* key : {"childLimit", "depth"}) {
        if (const auto it = arguments.find(key); it != arguments.end()) params[key] = *it;
    }
    auto summary = backend.call("document.inspect", std::move(params));
    if (!summary) return fail(std::move(summary).error());
    return ToolResult::json(*summary);
}

Outcome undo(backend::Backend& backend, std::string_view, const json&) { return history_step(backend, "edit.undo"); }

Outcome redo(backend::Backend& backend, std::string_view, const json&) { return history_step(backend, "edit.redo"); }

}  // namespace tarnolite_mcp::tools::steps
