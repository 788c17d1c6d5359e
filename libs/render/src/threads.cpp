#include "tarnolite/render/threads.hpp"

#include <cstdlib>
#include <string_view>
#include <thread>

#include "tarnolite/base/parallel.hpp"
#include "threads_rule.hpp"

namespace tarnolite_render {

std::atomic<std::int32_t> THREADS_OVERRIDE{-1};

namespace detail {

std::uint16_t thread_count(std::int32_t override_count, std::optional<std::string_view> env, unsigned processors) {
    if (override_count >= 0) return static_cast<std::uint16_t>(std::min(override_count, 64));
    if (!env) return static_cast<std::uint16_t>(tarnolite_base::helper_threads(processors));
    // An optional "+" and decimal digits only, at most 65535; anything else
    // (bytes that are not text included) gives 0.
    std::string_view text = *env;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > 65535) return 0;
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace detail

std::uint16_t default_threads() {
    const char* env = std::getenv("TARNOLITE_RENDER_THREADS");
    return detail::thread_count(THREADS_OVERRIDE.load(std::memory_order_relaxed),
                                env ? std::optional<std::string_view>(env) : std::nullopt,
                                std::thread::hardware_concurrency());
}

void set_default_threads(std::optional<std::uint16_t> count) {
    THREADS_OVERRIDE.store(count ? std::int32_t{*count} : -1, std::memory_order_relaxed);
}

}  // namespace tarnolite_render
