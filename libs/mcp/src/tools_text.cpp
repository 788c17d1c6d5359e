// The text tool: point or area type at a position, or type in or along an
// existing path, with an optional path effect.
#include <nlohmann/json.hpp>

#include "tools_steps.hpp"

namespace tarnolite_mcp::tools::steps {

using nlohmann::json;

Outcome add_text(backend::Backend& backend, std::string_view, const json& arguments) {
    const auto text = arguments.find("text");
    if (text == arguments.end() || !text->is_string()) return std::unexpected(std::string("missing string argument `text`"));
    json params = json::object();
    params["text"] = *text;
    for (const char* key : {"size", "font"})
        if (const auto it = arguments.find(key); it != arguments.end()) params[key] = *it;
    std::string_view command;
    if (const auto path = arguments.find("path"); path != arguments.end()) {
        params["path"] = *path;
        const auto mode = arguments.find("mode");
        params["mode"] = mode != arguments.end() ? *mode : json("onPath");
        command = "text.createInPath";
    } else {
        const auto x = arguments.find("x"), y = arguments.find("y");
        if (x == arguments.end() || y == arguments.end() || !x->is_number() || !y->is_number())
            return std::unexpected(std::string("give `x` and `y` (or a `path`)"));
        params["x"] = x->get<double>();
        params["y"] = y->get<double>();
        if (const auto color = arguments.find("color"); color != arguments.end()) params["color"] = *color;
        const auto w = arguments.find("width"), h = arguments.find("height");
        if (w != arguments.end() && h != arguments.end()) params["area"] = json{{"width", *w}, {"height", *h}};
        command = "text.create";
    }
    auto created = exec(backend, command, std::move(params));
    if (!created) return std::unexpected(std::move(created).error());
    if (const auto effect = arguments.find("pathEffect"); effect != arguments.end() && effect->is_string()) {
        auto applied = exec(backend, "type.pathOptions", json{{"effect", *effect}});
        if (!applied) return std::unexpected(std::move(applied).error());
    }
    const auto id = created->is_object() ? created->find("id") : created->end();
    return ToolResult::json(json{{"id", created->is_object() && id != created->end() ? *id : json(nullptr)}});
}

}  // namespace tarnolite_mcp::tools::steps
