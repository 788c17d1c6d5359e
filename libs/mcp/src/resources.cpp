#include "tarnolite/mcp/resources.hpp"

#include <charconv>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "utf8.hpp"

namespace tarnolite_mcp::resources {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%XX" becomes the byte it spells; anything else, a lone "%" included,
// stays. The bytes are then read as UTF-8, invalid sequences replaced.
std::string percent_decode(std::string_view s) {
    std::string bytes;
    bytes.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hex_digit(s[i + 1]);
            const int lo = hex_digit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                bytes += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        bytes += s[i];
    }
    return utf8::lossy(bytes);
}

// Digits with an optional leading "+", within 64 bits.
std::optional<std::uint64_t> parse_u64(std::string_view s) {
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::expected<nlohmann::json, ReadError> failed(std::string text) {
    return std::unexpected(ReadError{ReadError::Kind::Failed, std::move(text)});
}

nlohmann::json engine_execute_params(std::string_view command, nlohmann::json params) {
    nlohmann::json out = nlohmann::json::object();
    out["command"] = std::string(command);
    out["params"] = std::move(params);
    return out;
}

// The template's reader: the value found, nothing when the value names
// nothing, or the back end's failure.
std::expected<std::optional<nlohmann::json>, ReadError> read_template(backend::Backend& backend,
                                                                      const ResourceTemplate& source,
                                                                      const std::string& value) {
    if (source.name == "object") {
        const std::optional<std::uint64_t> id = parse_u64(value);
        if (!id) return std::nullopt;
        nlohmann::json params = nlohmann::json::object();
        params["id"] = *id;
        params["summary"] = true;
        auto node = backend.call("engine.execute", engine_execute_params("document.node", std::move(params)));
        if (node) return std::move(*node);
        if (node.error().starts_with("no such object")) return std::nullopt;
        return std::unexpected(ReadError{ReadError::Kind::Failed, std::move(node).error()});
    }
    if (source.name == "command") {
        auto rows = backend.call("engine.commands", nlohmann::json::object());
        if (!rows) return std::unexpected(ReadError{ReadError::Kind::Failed, std::move(rows).error()});
        return find_in(*rows, std::nullopt, "id", value);
    }
    const bool effect = source.name == "effect";
    auto listing = exec(backend, effect ? "effect.list" : "swatch.list");
    if (!listing) return std::unexpected(ReadError{ReadError::Kind::Failed, std::move(listing).error()});
    return effect ? find_in(*listing, "catalog", "id", value) : find_in(*listing, "swatches", "name", value);
}

nlohmann::json listing_entry(std::string_view description, std::string_view name, std::string_view title,
                             std::string_view uri_key, std::string_view uri) {
    nlohmann::json entry = nlohmann::json::object();
    entry["description"] = std::string(description);
    entry["mimeType"] = std::string(MIME_TYPE);
    entry["name"] = std::string(name);
    entry["title"] = std::string(title);
    entry[std::string(uri_key)] = std::string(uri);
    return entry;
}

}  // namespace

const std::array<Resource, 3> RESOURCES{{
    {"tarnolite://document", "document", "Active document (summary)",
     "Layer tree, artboards, selection and history of the active document (document.inspect)"},
    {"tarnolite://document/json", "document-json", "Active document (full model)",
     "The complete document model as JSON (document.json)"},
    {"tarnolite://commands", "commands", "Command catalog",
     "Command ids, labels, parameter descriptions and current enabled state"},
}};

const std::array<ResourceTemplate, 4> TEMPLATES{{
    {"tarnolite://object/{id}", "object", "One layer or object",
     "The layer or object with this id, with its children, bounds and paint (document.node {summary: true}). "
     "Large containers can be sliced with run_command document.node {id, summary, depth, childLimit}: truncated "
     "levels report childCount",
     prompts::Live::Objects},
    {"tarnolite://command/{id}", "command", "One command",
     "The command with this id: label, menu path, shortcut, parameter description and whether it is enabled now "
     "(engine.commands)",
     prompts::Live::Commands},
    {"tarnolite://effect/{id}", "effect", "One live effect",
     "The live effect with this id and its parameters with their defaults (effect.list)", prompts::Live::Effects},
    {"tarnolite://swatch/{name}", "swatch", "One swatch",
     "The swatch or gradient/pattern swatch with this name (swatch.list)", prompts::Live::Swatches},
}};

std::string_view ResourceTemplate::variable() const {
    const std::size_t open = uri_template.find('{');
    const std::size_t close = uri_template.find('}', open);
    return uri_template.substr(open + 1, close - open - 1);
}

const ResourceTemplate* template_source(std::string_view uri) {
    for (const ResourceTemplate& t : TEMPLATES) {
        if (uri.starts_with(t.prefix())) return &t;
    }
    return nullptr;
}

backend::CallResult exec(backend::Backend& backend, std::string_view command) {
    return backend.call("engine.execute", engine_execute_params(command, nlohmann::json::object()));
}

std::optional<nlohmann::json> find_in(const nlohmann::json& value, std::optional<std::string_view> container,
                                      std::string_view key, std::string_view wanted) {
    const nlohmann::json* list = &value;
    if (container) {
        if (!value.is_object()) return std::nullopt;
        const auto it = value.find(std::string(*container));
        if (it == value.end()) return std::nullopt;
        list = &*it;
    }
    if (!list->is_array()) return std::nullopt;
    std::size_t seen = 0;
    for (const nlohmann::json& element : *list) {
        if (seen++ == FIND_LIMIT) break;
        if (!element.is_object()) continue;
        const auto it = element.find(std::string(key));
        if (it != element.end() && it->is_string() && it->get_ref<const std::string&>() == wanted) return element;
    }
    return std::nullopt;
}

std::expected<nlohmann::json, ReadError> read(backend::Backend& backend, std::string_view uri) {
    if (uri == RESOURCES[0].uri) {
        auto summary = backend.call("document.inspect", nlohmann::json::object());
        if (!summary) return failed(std::move(summary).error());
        return std::move(*summary);
    }
    if (uri == RESOURCES[1].uri) {
        auto model = exec(backend, "document.json");
        if (!model) return failed(std::move(model).error());
        return std::move(*model);
    }
    if (uri == RESOURCES[2].uri) {
        auto rows = backend.call("engine.commands", nlohmann::json::object());
        if (!rows) return failed(std::move(rows).error());
        return std::move(*rows);
    }

    const ResourceTemplate* source = template_source(uri);
    if (source == nullptr) return std::unexpected(ReadError{ReadError::Kind::NotFound, std::string(uri)});
    std::string_view raw = uri.substr(source->prefix().size());
    raw = raw.substr(0, raw.find('}'));
    const std::string value = percent_decode(raw);
    if (value.empty()) {
        return std::unexpected(ReadError{
            ReadError::Kind::Invalid,
            fmt::format("{} needs a value for `{}`", source->uri_template, source->variable())});
    }
    auto found = read_template(backend, *source, value);
    if (!found) return std::unexpected(std::move(found).error());
    if (!*found) {
        return std::unexpected(ReadError{ReadError::Kind::Invalid,
                                         fmt::format("no {} named `{}` in the active document", source->name, value)});
    }
    return std::move(**found);
}

nlohmann::json list() {
    nlohmann::json resources = nlohmann::json::array();
    for (const Resource& r : RESOURCES) {
        resources.push_back(listing_entry(r.description, r.name, r.title, "uri", r.uri));
    }
    nlohmann::json result = nlohmann::json::object();
    result["resources"] = std::move(resources);
    return result;
}

nlohmann::json templates_list() {
    nlohmann::json templates = nlohmann::json::array();
    for (const ResourceTemplate& t : TEMPLATES) {
        templates.push_back(listing_entry(t.description, t.name, t.title, "uriTemplate", t.uri_template));
    }
    nlohmann::json result = nlohmann::json::object();
    result["resourceTemplates"] = std::move(templates);
    return result;
}

}  // namespace tarnolite_mcp::resources
