// The drawing tools: a path from points or path data, a live shape from a
// shape word, and the pathfinder; each paints what it made with the paint
// commands when the call names a fill, a stroke or a stroke width.
#include <algorithm>
#include <cctype>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tools_steps.hpp"

namespace tarnolite_mcp::tools {

using nlohmann::json;

namespace {

bool ascii_none(std::string_view text) {
    return text.size() == 4 && std::equal(text.begin(), text.end(), "none", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

json answer_id(const json& answer) {
    if (!answer.is_object()) return nullptr;
    const auto it = answer.find("id");
    return it == answer.end() ? json(nullptr) : *it;
}

}  // namespace

std::expected<json, std::string> paint_params(const json& paint) {
    if (paint.is_null()) return json{{"none", true}};
    if (paint.is_string()) {
        if (ascii_none(paint.get_ref<const std::string&>())) return json{{"none", true}};
        return json{{"color", paint}};
    }
    if (paint.is_array()) return json{{"color", paint}};
    if (paint.is_object()) {
        for (const char* key : {"color", "none", "swatch", "gradient"}) {
            if (paint.contains(key)) return paint;
        }
        return json{{"color", paint}};
    }
    return std::unexpected(fmt::format("unsupported paint value {}", paint.dump()));
}

std::expected<json, std::string> apply_paint(backend::Backend& backend, const json& arguments,
                                             const std::optional<json>& ids) {
    json result = json::object();
    for (const auto& [key, command] : {std::pair{"fill", "paint.setFill"}, std::pair{"stroke", "paint.setStroke"}}) {
        const auto it = arguments.find(key);
        if (it == arguments.end()) continue;
        auto params = paint_params(*it);
        if (!params) return std::unexpected(params.error());
        if (ids) (*params)["ids"] = *ids;
        auto done = exec(backend, command, std::move(*params));
        if (!done) return std::unexpected(std::move(done).error());
        result[key] = *it;
    }
    if (const auto it = arguments.find("strokeWidth"); it != arguments.end()) {
        if (!it->is_number()) return std::unexpected(std::string("`strokeWidth` must be a number"));
        const double weight = it->get<double>();
        json params{{"weight", weight}};
        if (ids) params["ids"] = *ids;
        auto done = exec(backend, "stroke.set", std::move(params));
        if (!done) return std::unexpected(std::move(done).error());
        result["strokeWidth"] = weight;
    }
    return result;
}

std::expected<json, std::string> draw_shape(backend::Backend& backend, const json& arguments) {
    const auto shape = req_str(arguments, "shape");
    if (!shape) return std::unexpected(shape.error());
    std::string_view command;
    if (*shape == "rect" || *shape == "rectangle") {
        command = "shape.rectangle";
    } else if (*shape == "circle" || *shape == "ellipse") {
        command = "shape.ellipse";
    } else if (*shape == "polygon") {
        command = "shape.polygon";
    } else if (*shape == "star") {
        command = "shape.star";
    } else if (*shape == "line") {
        command = "shape.line";
    } else {
        return std::unexpected(fmt::format("unknown shape `{}` (rectangle, ellipse, polygon, star, line)", *shape));
    }
    json params = arguments;
    for (const char* key : {"shape", "fill", "stroke", "strokeWidth"}) params.erase(key);
    auto created = exec(backend, command, std::move(params));
    if (!created) return std::unexpected(std::move(created).error());
    auto paint = apply_paint(backend, arguments, created_id(*created));
    if (!paint) return std::unexpected(paint.error());
    return json{{"id", answer_id(*created)}, {"shape", *shape}, {"paint", std::move(*paint)}};
}

std::optional<std::string> select_ids(backend::Backend& backend, const json& arguments) {
    const auto ids = arguments.find("ids");
    if (ids == arguments.end()) return std::nullopt;
    auto done = exec(backend, "select.set", json{{"ids", *ids}});
    if (!done) return std::move(done).error();
    return std::nullopt;
}

namespace steps {

Outcome draw_path(backend::Backend& backend, std::string_view, const json& arguments) {
    json params = json::object();
    if (const auto d = arguments.find("d"); d != arguments.end() && d->is_string()) {
        params["d"] = *d;
    } else {
        const auto points = arguments.find("points");
        if (points == arguments.end() || !points->is_array()) return std::unexpected(std::string("give `points` or `d`"));
        if (points->empty()) return std::unexpected(std::string("`points` is empty"));
        json anchors = json::array();
        for (std::size_t i = 0; i < points->size(); ++i) {
            const json& point = (*points)[i];
            if (point.is_object() && point.contains("x") && point.contains("y") && point["x"].is_number() &&
                point["y"].is_number()) {
                anchors.push_back(point);
            } else if (point.is_array() && point.size() >= 2 && point[0].is_number() && point[1].is_number()) {
                anchors.push_back(json{{"x", point[0]}, {"y", point[1]}});
            } else {
                return std::unexpected(fmt::format("point {} must be [x,y] or {{x,y,\u2026}}", i));
            }
        }
        params["anchors"] = std::move(anchors);
        const auto closed = arguments.find("closed");
        params["closed"] = closed != arguments.end() && closed->is_boolean() ? closed->get<bool>() : false;
    }
    auto created = exec(backend, "path.create", std::move(params));
    if (!created) return std::unexpected(std::move(created).error());
    auto paint = apply_paint(backend, arguments, created_id(*created));
    if (!paint) return std::unexpected(paint.error());
    return ToolResult::json(json{{"id", answer_id(*created)}, {"paint", std::move(*paint)}});
}

Outcome draw_shape(backend::Backend& backend, std::string_view, const json& arguments) {
    auto drawn = tools::draw_shape(backend, arguments);
    if (!drawn) return std::unexpected(drawn.error());
    return ToolResult::json(std::move(*drawn));
}

Outcome pathfinder(backend::Backend& backend, std::string_view, const json& arguments) {
    if (auto refused = select_ids(backend, arguments)) return std::unexpected(std::move(*refused));
    const auto operation = req_str(arguments, "operation");
    if (!operation) return std::unexpected(operation.error());
    auto done = exec(backend, "object.pathfinder." + *operation, json::object());
    if (!done) return std::unexpected(std::move(done).error());
    return ToolResult::json(std::move(*done));
}

}  // namespace steps
}  // namespace tarnolite_mcp::tools
