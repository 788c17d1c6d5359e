// What a command handler is given besides its parameters: the session it
// runs against and its own catalogue record. The handler words its errors
// through it (`command.bad("missing index")`), so no handler restates its id.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tarnolite/engine/command_spec.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine::cmd {

// A parameter reader's answer: the value, or the words of its refusal, which
// become the message of the command's InvalidParams error.
template <class T>
using ParamResult = std::expected<T, std::string>;

class Command {
public:
    Command(Session& session, const CommandSpec& record) : m_session(&session), m_record(&record) {}

    Session& session() const { return *m_session; }
    const CommandSpec& record() const { return *m_record; }
    std::string_view id() const { return m_record->id; }

    // InvalidParams of this command: "invalid parameters for `{id}`: {message}".
    [[nodiscard]] EngineError bad(std::string message) const;

    // A reader's refusal as this command's InvalidParams.
    template <class T>
    [[nodiscard]] EngineResult<T> checked(ParamResult<T> read) const {
        if (!read) return std::unexpected(bad(std::move(read).error()));
        if constexpr (std::is_void_v<T>) {
            return {};
        } else {
            return std::move(*read);
        }
    }

private:
    Session* m_session;
    const CommandSpec* m_record;
};

}  // namespace tarnolite_engine::cmd
