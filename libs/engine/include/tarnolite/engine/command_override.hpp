// For test programs: exercising the command mechanism with small handlers of
// their own, in place of a catalogue record's check and handler, and running
// a record's handler without asking its enabling check.
#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/command_spec.hpp"

namespace tarnolite_engine::cmd::testing {

// A test handler that needs only the session.
using SessionHandler = EngineResult<nlohmann::json> (*)(Session&, const nlohmann::json&);

// Replaces the check and handler of the catalogue record `id` for the life of
// this object and puts the originals back afterwards (overrides of one record
// nest). The catalogue is otherwise immutable and shared without locks, so no
// command may run on another thread meanwhile.
class CommandOverride {
public:
    CommandOverride(std::string_view id, EnablingCheck check, Handler run);
    CommandOverride(std::string_view id, EnablingCheck check, SessionHandler run);
    ~CommandOverride();
    CommandOverride(const CommandOverride&) = delete;
    CommandOverride& operator=(const CommandOverride&) = delete;

private:
    CommandSpec* m_record = nullptr;
    EnablingCheck m_check = nullptr;
    Handler m_run = nullptr;
    SessionHandler m_session_run = nullptr;
};

// The handler of the catalogue record `id` run directly: no enabling check,
// no guard, no journal.
[[nodiscard]] EngineResult<nlohmann::json> run_unchecked(Session& session, std::string_view id,
                                                         const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::testing
