#include "tarnolite/mcp/logging.hpp"

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace tarnolite_mcp::logging {

namespace {

namespace log = tarnolite_base::log;

struct LevelName {
    std::string_view name;
    std::uint8_t level;
    log::LevelFilter filter;
};

constexpr std::array<LevelName, 8> LEVEL_NAMES{{
    {"debug", 0, log::LevelFilter::Debug},
    {"info", 1, log::LevelFilter::Info},
    {"notice", 2, log::LevelFilter::Info},
    {"warning", 3, log::LevelFilter::Warn},
    {"error", 4, log::LevelFilter::Error},
    {"critical", 5, log::LevelFilter::Error},
    {"alert", 6, log::LevelFilter::Error},
    {"emergency", 7, log::LevelFilter::Error},
}};

// Written only by set_level on the main thread; read by the sink from any
// thread without the queue's lock.
std::atomic<std::uint8_t> LEVEL{OFF};

struct Queue {
    std::mutex mutex;
    std::vector<nlohmann::json> entries;
};
Queue QUEUE;

Sink SINK;

std::string_view record_level_name(log::Level level) {
    switch (level) {
        case log::Level::Error: return "error";
        case log::Level::Warn: return "warning";
        case log::Level::Info: return "info";
        case log::Level::Debug:
        case log::Level::Trace: return "debug";
    }
    return "debug";
}

bool admitted(log::Level level) {
    return LEVEL.load(std::memory_order_relaxed) != OFF && log::admits(log::max_level(), level);
}

}  // namespace

bool Sink::enabled(const log::Metadata& metadata) const { return admitted(metadata.level); }

void Sink::log(const log::Record& record) {
    if (!admitted(record.metadata.level)) return;
    nlohmann::json params = nlohmann::json::object();
    params["data"] = std::string(record.message);
    params["level"] = std::string(record_level_name(record.metadata.level));
    params["logger"] = std::string(record.metadata.target);
    const std::lock_guard lock(QUEUE.mutex);
    if (QUEUE.entries.size() < QUEUE_LIMIT) QUEUE.entries.push_back(std::move(params));
}

void install() {
    (void)log::set_logger(SINK);
    log::set_max_level(log::LevelFilter::Off);
}

bool set_level(std::optional<std::string_view> name) {
    if (!name) {
        LEVEL.store(OFF, std::memory_order_relaxed);
        log::set_max_level(log::LevelFilter::Off);
        clear();
        return true;
    }
    for (const LevelName& entry : LEVEL_NAMES) {
        if (entry.name != *name) continue;
        LEVEL.store(entry.level, std::memory_order_relaxed);
        log::set_max_level(entry.filter);
        clear();
        return true;
    }
    return false;
}

std::uint8_t level() { return LEVEL.load(std::memory_order_relaxed); }

std::vector<nlohmann::json> drain() {
    const std::lock_guard lock(QUEUE.mutex);
    return std::exchange(QUEUE.entries, {});
}

void clear() {
    const std::lock_guard lock(QUEUE.mutex);
    QUEUE.entries.clear();
}

}  // namespace tarnolite_mcp::logging
