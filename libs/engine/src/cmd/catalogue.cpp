#include "tarnolite/engine/catalogue.hpp"

#include <unordered_map>
#include <utility>
#include <vector>

#include "cmd/catalogue_data.hpp"
#include "cmd/command_groups.hpp"
#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/engine/command_override.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd {

namespace {

Availability not_built_yet(const Session&) { return unavailable(std::string(NOT_BUILT_YET)); }

// Reached only by a handler that calls another record's handler directly.
EngineResult<nlohmann::json> not_built_handler(Session&, const nlohmann::json&) {
    return std::unexpected(EngineError::message_text(std::string(NOT_BUILT_YET)));
}

const CatalogueRecord* find_row(std::string_view id) {
    for (const CatalogueRecord& row : catalogue_records()) {
        if (row.id == id) return &row;
    }
    return nullptr;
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

std::vector<CommandSpec> build() {
    std::unordered_map<std::string_view, CommandSpec> offered;
    for (CommandSpec& spec : built_group_specs()) offered.insert_or_assign(spec.id, spec);
    std::vector<CommandSpec> specs;
    const auto rows = catalogue_records();
    specs.reserve(rows.size());
    for (const CatalogueRecord& row : rows) {
        auto it = offered.find(row.id);
        specs.push_back(it != offered.end() ? it->second : from_row(row, not_built_yet, not_built_handler));
    }
    return specs;
}

// The one catalogue; only CommandOverride changes it, in test programs.
std::vector<CommandSpec>& catalogue() {
    static std::vector<CommandSpec> SPECS = build();
    return SPECS;
}

}  // namespace

std::span<const CommandSpec> command_specs() { return catalogue(); }

const CommandSpec* find_spec(std::string_view id) {
    for (const CommandSpec& spec : command_specs()) {
        if (spec.id.size() == id.size() && spec.id == id) return &spec;
    }
    return nullptr;
}

CommandSpec record(std::string_view id, EnablingCheck check, Handler run) {
    const CatalogueRecord* row = find_row(id);
    TARNOLITE_CHECK(row != nullptr);
    return from_row(*row, check, run);
}

namespace testing {

CommandOverride::CommandOverride(std::string_view id, EnablingCheck check, Handler run) {
    for (CommandSpec& spec : catalogue()) {
        if (spec.id != id) continue;
        m_spec = &spec;
        m_check = std::exchange(spec.enabled, check);
        m_run = std::exchange(spec.run, run);
        return;
    }
    TARNOLITE_CHECK(m_spec != nullptr);
}

CommandOverride::~CommandOverride() {
    m_spec->enabled = m_check;
    m_spec->run = m_run;
}

}  // namespace testing

}  // namespace tarnolite_engine::cmd
