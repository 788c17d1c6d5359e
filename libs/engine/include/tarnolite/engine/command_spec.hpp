// One record of the command catalogue and the report made of it.
//
// A record is immutable and owns no memory: its texts are constants of the
// program and its check and handler are plain functions. The check says
// whether the command can run now (and why not); the handler runs it, given
// the command's context (command.hpp) and its parameters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine {
class Session;
}

namespace tarnolite_engine::cmd {

class Command;

// Available, or unavailable with a short lower-case reason.
using Availability = std::expected<void, std::string>;

inline Availability available() { return {}; }
inline Availability unavailable(std::string reason) { return std::unexpected(std::move(reason)); }

// Reads the session only; keeps no state.
using EnablingCheck = Availability (*)(const Session&);
using Handler = EngineResult<nlohmann::json> (*)(const Command&, const nlohmann::json&);

// A command's place in the menu bar, outermost first: 0 to 3 entries.
class MenuPath {
public:
    static constexpr std::size_t MAX_DEPTH = 3;

    MenuPath() = default;
    // Entries joined by " > " ("Object > Arrange"); empty for no menu.
    static MenuPath parse(std::string_view joined);

    std::span<const std::string_view> entries() const { return {m_entries.data(), m_size}; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    std::array<std::string_view, MAX_DEPTH> m_entries{};
    std::size_t m_size = 0;
};

// The report of one record against a session.
struct CommandInfo {
    std::string id;
    std::string label;
    std::vector<std::string> menu;
    std::optional<std::string> shortcut;
    std::string params;
    bool enabled = false;
    std::optional<std::string> disabled_reason;

    bool operator==(const CommandInfo&) const = default;

    // A JSON map: keys in byte order, "shortcut" null when there is none,
    // "disabled_reason" only when unavailable.
    nlohmann::json to_value() const;
};

struct CommandSpec {
    std::string_view id;
    std::string_view label;
    MenuPath menu;
    // The parameter reference text, printed verbatim by every listing.
    std::string_view params;
    EnablingCheck enabled = nullptr;
    Handler run = nullptr;
    std::optional<std::string_view> shortcut;
    // Recorded in the session's journal when it succeeds at the top level.
    bool acting = false;

    // Asks the check once; the handler is not called.
    CommandInfo info(const Session& session) const;
};

}  // namespace tarnolite_engine::cmd
