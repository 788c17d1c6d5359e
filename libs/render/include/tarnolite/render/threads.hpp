// How many worker threads the rasteriser may use: an explicit setting (at
// most 64), else the environment variable TARNOLITE_RENDER_THREADS, else the
// number of processors minus one, at most 4. Zero draws on the calling thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace tarnolite_render {

// −1 when no count is set explicitly.
extern std::atomic<std::int32_t> THREADS_OVERRIDE;

std::uint16_t default_threads();
// A value sets THREADS_OVERRIDE; none resets it to −1.
void set_default_threads(std::optional<std::uint16_t> count);

}  // namespace tarnolite_render
