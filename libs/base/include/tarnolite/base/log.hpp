// The logging facade.
//
// Every component reports diagnostics as records with a level, a target (the
// reporting module's name, e.g. "tarnolite_render", unless the record names
// another) and a message. Records reach the one logger that the program
// registers; with no logger registered, or above the maximum level, they go
// nowhere, and TARNOLITE_LOG does not even format their message. The maximum
// level starts at Off, so nothing is logged until the program asks for it.
//
// Records may be written from any thread. The registered logger must outlive
// every call (in practice a process-wide object).
#pragma once

#include <cstdint>
#include <string_view>

#include <fmt/format.h>

namespace tarnolite_base::log {

// Most severe first: a record passes a filter when its level is not more
// verbose than the filter.
enum class Level : std::uint8_t { Error = 1, Warn, Info, Debug, Trace };
enum class LevelFilter : std::uint8_t { Off = 0, Error, Warn, Info, Debug, Trace };

constexpr bool admits(LevelFilter filter, Level level) {
    return static_cast<std::uint8_t>(level) <= static_cast<std::uint8_t>(filter);
}

struct Metadata {
    Level level = Level::Info;
    std::string_view target;
};

struct Record {
    Metadata metadata;
    std::string_view message;
};

class Logger {
public:
    virtual ~Logger() = default;
    virtual bool enabled(const Metadata& metadata) const = 0;
    // Called for every record that passes the maximum level; the logger
    // applies its own filter.
    virtual void log(const Record& record) = 0;
    virtual void flush() = 0;
};

// Registers the process's logger. Only the first registration counts: the
// result is true when this call made it.
bool set_logger(Logger& logger);

void set_max_level(LevelFilter filter);
LevelFilter max_level();

// Whether a record of this level and target would be kept: within the
// maximum level, a logger registered and that logger willing.
bool enabled(Level level, std::string_view target);

// Hands a record to the logger when its level is within the maximum level.
void write(Level level, std::string_view target, std::string_view message);

}  // namespace tarnolite_base::log

// TARNOLITE_LOG(Level::Warn, "tarnolite_render", "missing {}", name): formats
// and writes the record only when it would be kept.
#define TARNOLITE_LOG(level, target, ...)                                                   \
    do {                                                                                   \
        if (::tarnolite_base::log::enabled((level), (target)))                             \
            ::tarnolite_base::log::write((level), (target), ::fmt::format(__VA_ARGS__));   \
    } while (false)
