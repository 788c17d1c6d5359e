// The MCP server's logger.
//
// In `mcp` mode this module is the logging facade's one logger: each admitted
// record becomes the params of an MCP "notifications/message"
// ({"data": message, "level": name, "logger": target}) kept in a process-wide
// buffer of at most 512 entries (the oldest kept, later ones dropped), which
// the server drains after each input line. Nothing is admitted until the
// client chooses a level with "logging/setLevel".
//
// Client level names and what they admit: debug (0) everything to debug;
// info (1) and notice (2) info and more severe; warning (3) warn and error;
// error, critical, alert, emergency (4 to 7) error only. Record levels are
// sent as "error", "warning", "info" and "debug" (trace as "debug").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/base/log.hpp"

namespace tarnolite_mcp::logging {

// The level value while logging is off.
inline constexpr std::uint8_t OFF = 255;
inline constexpr std::size_t QUEUE_LIMIT = 512;

class Sink final : public tarnolite_base::log::Logger {
public:
    bool enabled(const tarnolite_base::log::Metadata& metadata) const override;
    void log(const tarnolite_base::log::Record& record) override;
    void flush() override {}
};

// Registers the sink with the facade (once per process; later calls keep the
// first registration) and switches the facade's filter off.
void install();

// Sets the level from a client level name, or switches logging off for no
// name, then empties the buffer. An unknown name (including "off") changes
// nothing and answers false.
[[nodiscard]] bool set_level(std::optional<std::string_view> name);

// The client's level: 0 (debug) to 7 (emergency), or OFF.
std::uint8_t level();

// Takes the buffered params objects, oldest first, leaving the buffer empty.
std::vector<nlohmann::json> drain();
void clear();

}  // namespace tarnolite_mcp::logging
