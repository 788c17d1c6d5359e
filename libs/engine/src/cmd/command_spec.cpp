#include "tarnolite/engine/command_spec.hpp"

#include <nlohmann/json.hpp>

#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/engine/command.hpp"

namespace tarnolite_engine::cmd {

MenuPath MenuPath::parse(std::string_view joined) {
    static constexpr std::string_view SEPARATOR = " > ";
    MenuPath path;
    while (!joined.empty()) {
        TARNOLITE_CHECK(path.m_size < MAX_DEPTH);
        const auto at = joined.find(SEPARATOR);
        path.m_entries[path.m_size++] = joined.substr(0, at);
        if (at == std::string_view::npos) break;
        joined.remove_prefix(at + SEPARATOR.size());
    }
    return path;
}

nlohmann::json CommandInfo::to_value() const {
    nlohmann::json row = nlohmann::json::object();
    if (disabled_reason) row["disabled_reason"] = *disabled_reason;
    row["enabled"] = enabled;
    row["id"] = id;
    row["label"] = label;
    row["menu"] = menu;
    row["params"] = params;
    row["shortcut"] = shortcut ? nlohmann::json(*shortcut) : nlohmann::json();
    return row;
}

CommandInfo CommandSpec::info(const Session& session) const {
    const Availability available = enabled(session);
    CommandInfo report;
    report.id = id;
    report.label = label;
    for (std::string_view entry : menu.entries()) report.menu.emplace_back(entry);
    if (shortcut) report.shortcut = std::string(*shortcut);
    report.params = params;
    report.enabled = available.has_value();
    if (!available) report.disabled_reason = available.error();
    return report;
}

EngineError Command::bad(std::string message) const {
    return EngineError::invalid_params(std::string(id()), std::move(message));
}

}  // namespace tarnolite_engine::cmd
