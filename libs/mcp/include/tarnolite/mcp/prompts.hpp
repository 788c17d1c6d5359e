// The MCP prompts: five ready-made workflows. "prompts/get" fills a prompt's
// template with the argument values (or their defaults) and answers it as one
// user message. Each argument also names where its completion candidates come
// from (see completion.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/mcp/rpc_error.hpp"

namespace tarnolite_mcp::prompts {

// A list of candidates fetched at the moment of a completion request.
enum class Live : std::uint8_t {
    Formats = 0,
    TracePresets = 1,
    Effects = 2,
    Commands = 3,
    Swatches = 4,
    Objects = 5,
};

// Where an argument's candidates come from: a fixed list (possibly empty),
// or a live list when `live` is set.
struct Values {
    std::span<const std::string_view> fixed;
    std::optional<Live> live;
};

struct PromptArg {
    std::string_view name;
    std::string_view description;
    // Used when the argument is not given; empty means none.
    std::string_view default_value;
    Values values;
    bool required = false;
};

struct PromptDef {
    std::string_view name;
    std::string_view title;
    std::string_view description;
    std::span<const PromptArg> arguments;
    // The message text with a placeholder {name} per argument, possibly
    // hard-wrapped (see flow).
    std::string_view template_text;
};

// In "prompts/list" order.
extern const std::array<PromptDef, 5> PROMPTS;

// By exact (case-sensitive) name.
const PromptDef* find_prompt(std::string_view name);
const PromptArg* find_argument(const PromptDef& prompt, std::string_view name);

// Reflows template text: paragraphs are separated by an empty line; inside a
// paragraph, lines are trimmed, empty ones dropped, and joined with a space,
// except that a line starting a list item ("- ", or one to three digits and
// ". ") starts a new line.
std::string flow(std::string_view text);

// The result of "prompts/list".
nlohmann::json list();
// The result of "prompts/get" for its params.
[[nodiscard]] RpcResult get(const nlohmann::json& params);

}  // namespace tarnolite_mcp::prompts
