// For test programs: exercising the command mechanism with small handlers of
// their own, in place of a catalogue record's check and handler.
#pragma once

#include <string_view>

#include "tarnolite/engine/command_spec.hpp"

namespace tarnolite_engine::cmd::testing {

// Replaces the check and handler of the catalogue record `id` for the life of
// this object and puts the originals back afterwards. The catalogue is
// otherwise immutable and shared without locks, so no command may run on
// another thread meanwhile.
class CommandOverride {
public:
    CommandOverride(std::string_view id, EnablingCheck check, Handler run);
    ~CommandOverride();
    CommandOverride(const CommandOverride&) = delete;
    CommandOverride& operator=(const CommandOverride&) = delete;

private:
    CommandSpec* m_spec = nullptr;
    EnablingCheck m_check = nullptr;
    Handler m_run = nullptr;
};

}  // namespace tarnolite_engine::cmd::testing
