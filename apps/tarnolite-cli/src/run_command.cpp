// `run`: a headless batch. Open a file or start a new document, run commands
// and exports in order, print one JSON line per step, stop at the first
// failure.
//
// The steps drive the headless back end by the same method names the MCP
// tools and the desktop application's control connection use. Later steps
// may name parts of earlier results ("$0.id"); the opening of --in is not a
// step and cannot be named.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli.hpp"
#include "numbers.hpp"
#include "tarnolite/engine/steps.hpp"
#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/writer.hpp"
#include "tarnolite/mcp/headless.hpp"

namespace tarnolite_cli {

using nlohmann::json;

struct CommandStep {
    std::string id;
    json params = json::object();
};

struct ExportStep {
    std::string path;
};

using Step = std::variant<CommandStep, ExportStep>;

namespace {

struct RunSettings {
    std::optional<std::string> input;
    double scale = 1.0;
    std::vector<Step> steps;
};

std::expected<RunSettings, std::string> parse_options(Args args) {
    RunSettings settings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        std::string_view value_name;
        if (option == "--in" || option == "-i" || option == "--export" || option == "-o") {
            value_name = "a file";
        } else if (option == "--cmd" || option == "-c") {
            value_name = "a command id";
        } else if (option == "--params" || option == "-p") {
            value_name = "JSON";
        } else if (option == "--scale" || option == "-s") {
            value_name = "a number";
        } else {
            return std::unexpected(fmt::format("unknown run option `{}`", option));
        }
        if (i + 1 >= args.size()) return std::unexpected(fmt::format("{} needs {}", option, value_name));
        const std::string& value = args[++i];

        if (option == "--in" || option == "-i") {
            settings.input = value;
        } else if (option == "--cmd" || option == "-c") {
            settings.steps.emplace_back(CommandStep{value});
        } else if (option == "--export" || option == "-o") {
            settings.steps.emplace_back(ExportStep{value});
        } else if (option == "--scale" || option == "-s") {
            const auto scale = parse_number(value);
            if (!scale) return std::unexpected(fmt::format("--scale {}: not a number", value));
            settings.scale = *scale;
        } else {
            json params;
            if (auto parsed = tarnolite_json::parse_value(value, params); !parsed) {
                return std::unexpected(fmt::format("--params {}: {}", value, parsed.error().message()));
            }
            if (!params.is_object()) return std::unexpected(fmt::format("--params must be a JSON object, got {}", value));
            CommandStep* last = settings.steps.empty() ? nullptr : std::get_if<CommandStep>(&settings.steps.back());
            if (!last) return std::unexpected("--params must follow a --cmd");
            last->params = std::move(params);
        }
    }
    return settings;
}

Outcome print_value(const json& line) { return print_line(tarnolite_json::to_compact_text(line) + "\n"); }

}  // namespace

Outcome run(Args args) {
    auto settings = parse_options(args);
    if (!settings) return std::unexpected(std::move(settings).error());

    tarnolite_mcp::headless::Headless backend;
    if (settings->input) {
        const std::string& input = *settings->input;
        auto opened = backend.call("app.open", json{{"path", input}});
        if (!opened) return std::unexpected(fmt::format("open {}: {}", input, opened.error()));
        if (auto written = print_value(json{{"path", input}, {"result", *opened}, {"step", "open"}}); !written) {
            return written;
        }
    } else {
        const auto* first = settings->steps.empty() ? nullptr : std::get_if<CommandStep>(&settings->steps.front());
        if (!first || first->id != "file.new") backend.ensure_document();
    }

    std::vector<json> results;
    for (const Step& step : settings->steps) {
        json line;
        if (const auto* command = std::get_if<CommandStep>(&step)) {
            auto params = tarnolite_engine::steps::resolve(command->params, results);
            if (!params) return std::unexpected(fmt::format("{}: {}", command->id, params.error()));
            auto result = backend.call("engine.execute", json{{"command", command->id}, {"params", *params}});
            if (!result) return std::unexpected(fmt::format("{}: {}", command->id, result.error()));
            line = json{{"command", command->id}, {"result", *result}, {"step", "cmd"}};
            results.push_back(std::move(*result));
        } else {
            const auto& path = std::get<ExportStep>(step).path;
            auto result = backend.call("app.export", json{{"path", path}, {"scale", number_value(settings->scale)}});
            if (!result) return std::unexpected(fmt::format("export {}: {}", path, result.error()));
            line = json{{"path", path}, {"result", *result}, {"step", "export"}};
            results.push_back(std::move(*result));
        }
        if (auto written = print_value(line); !written) return written;
    }
    return {};
}

}  // namespace tarnolite_cli
