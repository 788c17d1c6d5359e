#include "tarnolite/tools/action.hpp"

#include <nlohmann/json.hpp>

namespace tarnolite_tools {

Action Action::preview(std::string command, const nlohmann::json& params) {
    return {Preview{params, std::move(command)}};
}

Action Action::execute(std::string command, const nlohmann::json& params) {
    return {Execute{params, std::move(command)}};
}

Action Action::dialog(std::string name, const nlohmann::json& params) { return {Dialog{params, std::move(name)}}; }

}  // namespace tarnolite_tools
