#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/command_groups.hpp"
#include "cmd/help/help.hpp"
#include "tarnolite/engine/command.hpp"

namespace tarnolite_engine::cmd::help {

namespace {

EngineResult<nlohmann::json> discord(const Command&, const nlohmann::json&) { return url(contact_address()); }

EngineResult<nlohmann::json> website(const Command&, const nlohmann::json&) {
    return url(std::string(SITE_ADDRESS));
}

EngineResult<nlohmann::json> app_page(const Command&, const nlohmann::json&) {
    return url(std::string(SITE_ADDRESS));
}

EngineResult<nlohmann::json> links(const Command&, const nlohmann::json&) {
    return nlohmann::json{
        {"discord", contact_address()},
        {"website", std::string(SITE_ADDRESS)},
        {"appPage", std::string(SITE_ADDRESS)},
    };
}

constexpr GroupHandler HANDLERS[] = {
    {"help.discord", discord},
    {"help.website", website},
    {"help.appPage", app_page},
    {"help.links", links},
};

}  // namespace

std::string contact_address() { return fmt::format("{}/contact", SITE_ADDRESS); }

nlohmann::json url(std::string address) { return nlohmann::json{{"url", std::move(address)}}; }

constinit const CommandGroup COMMANDS{"help", HANDLERS, {}};

}  // namespace tarnolite_engine::cmd::help
