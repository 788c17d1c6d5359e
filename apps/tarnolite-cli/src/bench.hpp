// `bench FILE [--size WxH] [--iters N]`: opens a file and times warm renders
// of its first artboard fitted into the output, first with the default number
// of render threads, then on the calling thread alone, printing one summary
// line and one line per thread count.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "cli.hpp"

namespace tarnolite_cli {

Outcome bench(Args args);

namespace bench_detail {

struct BenchOptions {
    std::string file;
    std::uint32_t width = 2880;
    std::uint32_t height = 1800;
    std::uint32_t iterations = 5;
};

[[nodiscard]] std::expected<BenchOptions, std::string> parse(Args args);

// "{file}: {nodes} nodes, {width}x{height}" and a line break.
std::string summary_line(std::string_view file, std::uint64_t nodes, std::uint32_t width, std::uint32_t height);
// "  threads {t}: {ms:.1} ms/frame (drawn {d}, culled {c})" and a line break.
std::string threads_line(std::uint16_t threads, double ms_per_frame, std::uint64_t drawn, std::uint64_t culled);

// Milliseconds of a monotonic clock.
using Clock = std::function<double()>;
double monotonic_ms();

// One timing run: `render` is called once to warm up, then `iterations`
// times between two readings of `clock`; the answer is milliseconds per
// frame (0 when no frame was timed).
double time_frames(std::uint32_t iterations, const std::function<void()>& render, const Clock& clock);

// The whole sub-command with its clock and its output line writer.
[[nodiscard]] Outcome run(Args args, const Clock& clock, const std::function<void(std::string_view)>& out);

}  // namespace bench_detail

}  // namespace tarnolite_cli
