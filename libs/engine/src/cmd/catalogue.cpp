#include "tarnolite/engine/catalogue.hpp"

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cmd/catalogue_data.hpp"
#include "cmd/check_table.hpp"
#include "cmd/command_groups.hpp"
#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/command_override.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd {

namespace {

Availability not_built_yet(const Session&) { return unavailable(std::string(NOT_BUILT_YET)); }

// Reached only by a handler that calls another record's handler directly.
EngineResult<nlohmann::json> not_built_handler(const Command&, const nlohmann::json&) {
    return std::unexpected(EngineError::message_text(std::string(NOT_BUILT_YET)));
}

CommandSpec from_row(const CatalogueRecord& row, EnablingCheck check, Handler run) {
    CommandSpec spec;
    spec.id = row.id;
    spec.label = row.label;
    spec.menu = MenuPath::parse(row.menu);
    spec.params = row.params;
    spec.enabled = check;
    spec.run = run;
    if (!row.shortcut.empty()) spec.shortcut = row.shortcut;
    spec.acting = row.acting;
    return spec;
}

// The catalogue and its index by id. The faults of the group tables
// (group_faults) are bugs that the catalogue test reports in words; here they
// stop the build of the catalogue.
struct Catalogue {
    std::vector<CommandSpec> specs;
    std::unordered_map<std::string_view, std::size_t> index;

    Catalogue() {
        TARNOLITE_CHECK(group_faults(built_groups()).empty());
        const auto rows = catalogue_records();
        index.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) index.emplace(rows[i].id, i);

        std::vector<Handler> handlers(rows.size(), nullptr);
        for (const CommandGroup* group : built_groups()) {
            for (const GroupHandler& entry : group->handlers) handlers[index.at(entry.id)] = entry.run;
        }

        specs.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!handlers[i]) {
                specs.push_back(from_row(rows[i], not_built_yet, not_built_handler));
                continue;
            }
            const EnablingCheck check = find_check(rows[i].check);
            TARNOLITE_CHECK(check != nullptr);
            specs.push_back(from_row(rows[i], check, handlers[i]));
        }
    }
};

// The one catalogue; only CommandOverride changes it, in test programs.
Catalogue& catalogue() {
    static Catalogue CATALOGUE;
    return CATALOGUE;
}

}  // namespace

std::span<const CommandSpec> command_specs() { return catalogue().specs; }

const CommandSpec* find_command(std::string_view id) {
    Catalogue& c = catalogue();
    const auto it = c.index.find(id);
    return it == c.index.end() ? nullptr : &c.specs[it->second];
}

namespace testing {

namespace {

// The test handlers that want only the session, by the record they replace.
std::map<const CommandSpec*, SessionHandler>& session_handlers() {
    static std::map<const CommandSpec*, SessionHandler> HANDLERS;
    return HANDLERS;
}

EngineResult<nlohmann::json> run_session_handler(const Command& command, const nlohmann::json& params) {
    return session_handlers().at(&command.record())(command.session(), params);
}

CommandSpec& record_of(std::string_view id) {
    Catalogue& c = catalogue();
    const auto it = c.index.find(id);
    TARNOLITE_CHECK(it != c.index.end());
    return c.specs[it->second];
}

}  // namespace

CommandOverride::CommandOverride(std::string_view id, EnablingCheck check, Handler run) {
    CommandSpec& record = record_of(id);
    m_record = &record;
    m_check = std::exchange(record.enabled, check);
    m_run = std::exchange(record.run, run);
    if (auto it = session_handlers().find(&record); it != session_handlers().end()) {
        m_session_run = it->second;
        session_handlers().erase(it);
    }
}

CommandOverride::CommandOverride(std::string_view id, EnablingCheck check, SessionHandler run)
    : CommandOverride(id, check, &run_session_handler) {
    session_handlers()[m_record] = run;
}

CommandOverride::~CommandOverride() {
    m_record->enabled = m_check;
    m_record->run = m_run;
    if (m_session_run) {
        session_handlers()[m_record] = m_session_run;
    } else {
        session_handlers().erase(m_record);
    }
}

EngineResult<nlohmann::json> run_unchecked(Session& session, std::string_view id, const nlohmann::json& params) {
    const CommandSpec& record = record_of(id);
    return record.run(Command(session, record), params);
}

}  // namespace testing

}  // namespace tarnolite_engine::cmd
