#include "tarnolite/base/log.hpp"

#include <atomic>

namespace tarnolite_base::log {

namespace {

std::atomic<Logger*> g_logger{nullptr};
std::atomic<std::uint8_t> g_max_level{static_cast<std::uint8_t>(LevelFilter::Off)};

}  // namespace

bool set_logger(Logger& logger) {
    Logger* none = nullptr;
    return g_logger.compare_exchange_strong(none, &logger, std::memory_order_acq_rel);
}

void set_max_level(LevelFilter filter) {
    g_max_level.store(static_cast<std::uint8_t>(filter), std::memory_order_relaxed);
}

LevelFilter max_level() {
    return static_cast<LevelFilter>(g_max_level.load(std::memory_order_relaxed));
}

bool enabled(Level level, std::string_view target) {
    if (!admits(max_level(), level)) return false;
    Logger* logger = g_logger.load(std::memory_order_acquire);
    return logger != nullptr && logger->enabled(Metadata{level, target});
}

void write(Level level, std::string_view target, std::string_view message) {
    if (!admits(max_level(), level)) return;
    Logger* logger = g_logger.load(std::memory_order_acquire);
    if (logger != nullptr) logger->log(Record{Metadata{level, target}, message});
}

}  // namespace tarnolite_base::log
