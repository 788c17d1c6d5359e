#include "tarnolite/engine/cmd/help.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/engine/checks.hpp"

namespace tarnolite_engine::cmd::help {

namespace {

EngineResult<nlohmann::json> discord(Session&, const nlohmann::json&) { return url(contact_address()); }

EngineResult<nlohmann::json> website(Session&, const nlohmann::json&) { return url(std::string(SITE_ADDRESS)); }

EngineResult<nlohmann::json> app_page(Session&, const nlohmann::json&) { return url(std::string(SITE_ADDRESS)); }

EngineResult<nlohmann::json> links(Session&, const nlohmann::json&) {
    return nlohmann::json{
        {"discord", contact_address()},
        {"website", std::string(SITE_ADDRESS)},
        {"appPage", std::string(SITE_ADDRESS)},
    };
}

}  // namespace

std::string contact_address() { return fmt::format("{}/contact", SITE_ADDRESS); }

nlohmann::json url(std::string address) { return nlohmann::json{{"url", std::move(address)}}; }

std::vector<CommandSpec> specs() {
    return {
        record("help.discord", always, discord),
        record("help.website", always, website),
        record("help.appPage", always, app_page),
        record("help.links", always, links),
    };
}

}  // namespace tarnolite_engine::cmd::help
