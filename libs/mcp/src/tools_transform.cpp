// The `transform` tool: move, rotate, scale, reflect and shear, each one
// engine command and one undo step, always in that order.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/mcp/call_tool.hpp"
#include "tools_steps.hpp"

namespace tarnolite_mcp::tools::steps {

namespace {

using nlohmann::json;

const json* present(const json& arguments, std::string_view key) {
    const auto it = arguments.find(key);
    return it == arguments.end() ? nullptr : &*it;
}

std::optional<double> number(const json& arguments, std::string_view key) {
    const json* v = present(arguments, key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

}  // namespace

Outcome transform(backend::Backend& backend, std::string_view, const json& arguments) {
    if (auto refused = select_ids(backend, arguments)) return std::unexpected(std::move(*refused));
    const json* copy_arg = present(arguments, "copy");
    bool copy = copy_arg && copy_arg->is_boolean() && copy_arg->get<bool>();
    json applied = json::array();
    auto send = [&](std::string_view name, std::string_view command, json params, bool with_origin) -> std::optional<std::string> {
        if (with_origin) {
            if (const json* origin = present(arguments, "origin")) params["origin"] = *origin;
        }
        params["copy"] = copy;
        copy = false;
        auto done = exec(backend, command, std::move(params));
        if (!done) return std::move(done).error();
        applied.push_back(std::string(name));
        return std::nullopt;
    };
    if (present(arguments, "dx") || present(arguments, "dy")) {
        const json params = {{"dx", number(arguments, "dx").value_or(0.0)}, {"dy", number(arguments, "dy").value_or(0.0)}};
        if (auto failed = send("move", "object.move", params, false)) return std::unexpected(std::move(*failed));
    }
    if (const auto angle = number(arguments, "rotate")) {
        if (auto failed = send("rotate", "object.rotate", json{{"angle", *angle}}, true)) {
            return std::unexpected(std::move(*failed));
        }
    }
    const auto scale = number(arguments, "scale");
    const auto sx = number(arguments, "scaleX");
    const auto sy = number(arguments, "scaleY");
    if (scale || sx || sy) {
        const json params = {{"sx", sx.value_or(scale.value_or(100.0))}, {"sy", sy.value_or(scale.value_or(100.0))}};
        if (auto failed = send("scale", "object.scale", params, true)) return std::unexpected(std::move(*failed));
    }
    if (const json* axis = present(arguments, "reflect"); axis && axis->is_string()) {
        if (auto failed = send("reflect", "object.reflect", json{{"axis", *axis}}, true)) {
            return std::unexpected(std::move(*failed));
        }
    }
    if (const auto angle = number(arguments, "shear")) {
        if (auto failed = send("shear", "object.shear", json{{"angle", *angle}}, true)) {
            return std::unexpected(std::move(*failed));
        }
    }
    if (applied.empty()) {
        return std::unexpected(std::string("give at least one of dx/dy, rotate, scale/scaleX/scaleY, reflect, shear"));
    }
    return ToolResult::json(json{{"applied", std::move(applied)}});
}

}  // namespace tarnolite_mcp::tools::steps
