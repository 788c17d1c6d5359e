// The MCP resources: the active document and the engine's catalogues as
// read-only JSON under "tarnolite://", three fixed resources and four
// templates. Every read asks the back end again by method name, so resources
// read the same with either back end.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/mcp/backend.hpp"
#include "tarnolite/mcp/prompts.hpp"

namespace tarnolite_mcp::resources {

inline constexpr std::string_view MIME_TYPE = "application/json";

// Catalogue lists are searched in this many elements at most.
inline constexpr std::size_t FIND_LIMIT = 20'000;

struct Resource {
    std::string_view uri;
    std::string_view name;
    std::string_view title;
    std::string_view description;
};

struct ResourceTemplate {
    std::string_view uri_template;
    std::string_view name;
    std::string_view title;
    std::string_view description;
    // The candidates offered when a client completes the template's variable.
    prompts::Live completion_source = prompts::Live::Objects;

    // The text before "{", e.g. "tarnolite://object/".
    std::string_view prefix() const { return uri_template.substr(0, uri_template.find('{')); }
    // The text between "{" and "}", e.g. "id".
    std::string_view variable() const;
};

extern const std::array<Resource, 3> RESOURCES;
extern const std::array<ResourceTemplate, 4> TEMPLATES;

struct ReadError {
    enum class Kind : std::uint8_t {
        NotFound,  // the text is the URI
        Invalid,   // the text is the message
        Failed,    // the text is the back end's error
    };
    Kind kind = Kind::NotFound;
    std::string text;

    bool operator==(const ReadError&) const = default;
};

[[nodiscard]] std::expected<nlohmann::json, ReadError> read(backend::Backend& backend, std::string_view uri);

// The first template (in table order) whose prefix begins `uri`.
const ResourceTemplate* template_source(std::string_view uri);

// Runs an engine command with empty params through the back end.
[[nodiscard]] backend::CallResult exec(backend::Backend& backend, std::string_view command);

// A copy of the first object element whose `key` holds the string `wanted`,
// in `value` itself (an array) or, with a container key, in the array under
// it; at most FIND_LIMIT elements are looked at.
std::optional<nlohmann::json> find_in(const nlohmann::json& value, std::optional<std::string_view> container,
                                      std::string_view key, std::string_view wanted);

// The results of "resources/list" and "resources/templates/list".
nlohmann::json list();
nlohmann::json templates_list();

}  // namespace tarnolite_mcp::resources
