// `convert`, `info` and `commands`: one file in, one answer out, each through
// a fresh headless back end that is dropped when the sub-command ends.
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli.hpp"
#include "numbers.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/engine/doc_state.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/json/writer.hpp"
#include "tarnolite/mcp/headless.hpp"

namespace tarnolite_cli {
namespace {

using nlohmann::json;
using tarnolite_mcp::headless::Headless;

struct ConvertSettings {
    std::vector<std::string> positional;
    double scale = 1.0;
    std::optional<std::uint64_t> artboard;
    std::optional<std::string> range;
    bool outline_text = false;
    bool replace_lossy = false;
};

std::expected<ConvertSettings, std::string> parse_convert(Args args) {
    ConvertSettings settings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::string* value = i + 1 < args.size() ? &args[i + 1] : nullptr;
        if (arg == "--scale" || arg == "-s") {
            const auto scale = value ? parse_number(*value) : std::nullopt;
            if (!scale) return std::unexpected("--scale needs a number");
            settings.scale = *scale;
            ++i;
        } else if (arg == "--artboard" || arg == "-a") {
            const auto index = value ? parse_index(*value) : std::nullopt;
            if (!index) return std::unexpected("--artboard needs an index");
            settings.artboard = *index;
            ++i;
        } else if (arg == "--range" || arg == "-r") {
            if (!value) return std::unexpected("--range needs artboards such as 1-3,5");
            settings.range = *value;
            ++i;
        } else if (arg == "--outline-text") {
            settings.outline_text = true;
        } else if (arg == "--replace-lossy") {
            settings.replace_lossy = true;
        } else {
            settings.positional.push_back(arg);
        }
    }
    if (settings.positional.size() != 2) return std::unexpected("convert needs IN and OUT");
    return settings;
}

std::string pretty_line(const json& value) { return tarnolite_json::to_pretty_text(value) + "\n"; }

// The nodes of every top-level layer, the layers themselves included,
// counted by kind.
json kind_counts(const tarnolite_doc::Document& document) {
    std::map<std::string, std::uint64_t> counts;
    for (const auto& layer : document.layers) {
        layer->walk([&](const tarnolite_doc::node::Node& node) { ++counts[node.kind_label()]; });
    }
    json out = json::object();
    for (const auto& [kind, count] : counts) out[kind] = count;
    return out;
}

json artboard_list(const tarnolite_doc::Document& document) {
    json out = json::array();
    for (const auto& artboard : document.artboards) {
        const auto& r = artboard.rect;
        out.push_back(json{{"name", artboard.name},
                           {"rect", json::array({number_value(r.x0), number_value(r.y0), number_value(r.x1 - r.x0),
                                                 number_value(r.y1 - r.y0)})}});
    }
    return out;
}

}  // namespace

Outcome convert(Args args) {
    auto settings = parse_convert(args);
    if (!settings) return std::unexpected(std::move(settings).error());
    const std::string& in = settings->positional[0];
    const std::string& out = settings->positional[1];

    Headless backend;
    if (auto opened = backend.call("app.open", json{{"path", in}}); !opened) {
        return std::unexpected(fmt::format("open {}: {}", in, opened.error()));
    }
    json params = json::object();
    params["path"] = out;
    params["scale"] = number_value(settings->scale);
    params["artboard"] = settings->artboard ? json(*settings->artboard) : json(nullptr);
    params["range"] = settings->range ? json(*settings->range) : json(nullptr);
    params["outlineText"] = settings->outline_text;
    params["hiddenLayers"] = true;
    params["acknowledgeLoss"] = settings->replace_lossy;
    auto result = backend.call("engine.execute", json{{"command", "document.export"}, {"params", std::move(params)}});
    if (!result) return std::unexpected(fmt::format("export {}: {}", out, result.error()));
    print(tarnolite_json::to_compact_text(*result) + "\n");
    return {};
}

Outcome info(Args args) {
    if (args.empty()) return std::unexpected("info needs a FILE");
    const std::string& file = args[0];

    Headless backend;
    auto opened = backend.call("app.open", json{{"path", file}});
    if (!opened) return std::unexpected(fmt::format("open {}: {}", file, opened.error()));
    auto summary = backend.call("engine.execute", json{{"command", "file.info"}, {"params", json::object()}});
    if (!summary) return std::unexpected(std::move(summary).error());
    auto state = backend.session().doc();
    if (!state) return std::unexpected(state.error().message());
    const tarnolite_doc::Document& document = *(*state)->document;
    // Fonts are a nicety: a file whose fonts cannot be listed is still
    // described.
    auto fonts = backend.call("engine.execute", json{{"command", "text.fonts"}, {"params", json::object()}});

    json warnings = nullptr;
    if (opened->is_object()) {
        if (const auto it = opened->find("warnings"); it != opened->end()) warnings = *it;
    }
    json report = json::object();
    report["artboards"] = artboard_list(document);
    report["file"] = file;
    report["fonts"] = fonts ? std::move(*fonts) : json(nullptr);
    report["info"] = std::move(*summary);
    report["kinds"] = kind_counts(document);
    report["warnings"] = std::move(warnings);
    print(pretty_line(report));
    return {};
}

Outcome commands(Args) {
    Headless backend;
    auto rows = backend.call("engine.commands", json::object());
    if (!rows) return std::unexpected(std::move(rows).error());
    print(pretty_line(*rows));
    return {};
}

}  // namespace tarnolite_cli
