// The MCP tool catalogue as "tools/list" answers it: 32 definitions, the
// compact family of seven first, then the full family, the same on every
// back end and on every call.
//
// A definition is {annotations, description, inputSchema, name, title}; its
// annotations repeat the title and carry the four behaviour hints. Every
// object here is a key-ordered map, so written out its members sort by name;
// arrays (`enum`, `required`, `anyOf`) keep their order.
#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_mcp::tools {

// The 32 definitions in catalogue order, built afresh.
std::vector<nlohmann::json> tool_definitions();

// One definition. A tool is read-only when `read_only` is set and its name is
// none of "export", "save_file" and "screenshot": read-only tools promise no
// change and idempotence, every other tool is marked destructive. No tool
// reaches an open world.
nlohmann::json tool(std::string_view name, std::string_view title, std::string_view description,
                    nlohmann::json input_schema, bool read_only);

// An object schema: `properties`, no further members, and `required` only
// when it names something (in the given order).
nlohmann::json obj(nlohmann::json properties, const std::vector<std::string_view>& required);

// {"type": "number", "description"} and {"type": "string", "description"}.
nlohmann::json num(std::string_view description);
nlohmann::json string(std::string_view description);

// The modifier keys held during a pointer event or a key press.
nlohmann::json mods_schema();

// A paint argument: a colour text, components, a colour object or the full
// params of the paint commands; `label` opens its description.
nlohmann::json paint_schema(std::string_view label);

}  // namespace tarnolite_mcp::tools
