#include "bench.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/doc_state.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/mcp/headless.hpp"
#include "tarnolite/render/raster_size.hpp"
#include "tarnolite/render/renderer.hpp"
#include "tarnolite/render/threads.hpp"

namespace tarnolite_cli {

namespace bench_detail {

namespace {

// An unsigned 32-bit decimal with an optional leading "+".
std::optional<std::uint32_t> parse_u32(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::expected<BenchOptions, std::string> parse(Args args) {
    BenchOptions options;
    bool have_file = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--size") {
            if (i + 1 >= args.size()) return std::unexpected("--size needs WxH");
            const std::string_view value = args[++i];
            const std::size_t x = value.find('x');
            if (x == std::string_view::npos) return std::unexpected("--size needs WxH");
            const auto w = parse_u32(value.substr(0, x));
            if (!w) return std::unexpected("bad width");
            const auto h = parse_u32(value.substr(x + 1));
            if (!h) return std::unexpected("bad height");
            options.width = *w;
            options.height = *h;
        } else if (arg == "--iters") {
            const auto n = i + 1 < args.size() ? parse_u32(args[++i]) : std::nullopt;
            if (!n) return std::unexpected("--iters needs a number");
            options.iterations = *n;
        } else if (!have_file) {
            options.file = arg;
            have_file = true;
        } else {
            return std::unexpected(fmt::format("unknown bench option `{}`", arg));
        }
    }
    if (!have_file) return std::unexpected("bench needs a FILE");
    // Frames are held to the raster export limits: a frame past them would
    // take gigabytes before drawing a pixel.
    if (auto size = tarnolite_render::raster_size({0.0, 0.0, double(options.width), double(options.height)}, 1.0);
        !size) {
        return std::unexpected(size.error().message());
    }
    return options;
}

std::string summary_line(std::string_view file, std::uint64_t nodes, std::uint32_t width, std::uint32_t height) {
    return fmt::format("{}: {} nodes, {}x{}\n", file, nodes, width, height);
}

std::string threads_line(std::uint16_t threads, double ms_per_frame, std::uint64_t drawn, std::uint64_t culled) {
    return fmt::format("  threads {}: {:.1f} ms/frame (drawn {}, culled {})\n", threads, ms_per_frame, drawn, culled);
}

double monotonic_ms() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs);
    return double(secs.count()) * 1000.0 + double(nanos.count()) / 1e6;
}

double time_frames(std::uint32_t iterations, const std::function<void()>& render, const Clock& clock) {
    render();
    const double start = clock();
    for (std::uint32_t i = 0; i < iterations; ++i) render();
    const double elapsed = std::max(0.0, clock() - start);
    // No frame timed gives 0 rather than a division by zero.
    return iterations == 0 ? 0.0 : elapsed / iterations;
}

Outcome run(Args args, const Clock& clock, const std::function<void(std::string_view)>& out) {
    auto parsed = parse(args);
    if (!parsed) return std::unexpected(parsed.error());
    const BenchOptions& options = *parsed;

    tarnolite_mcp::headless::Headless backend;
    if (auto opened = backend.call("app.open", nlohmann::json{{"path", options.file}}); !opened)
        return std::unexpected(fmt::format("open {}: {}", options.file, opened.error()));
    auto state = backend.session().doc();
    if (!state) return std::unexpected(state.error().message());
    const tarnolite_doc::Document& doc = *(*state)->document;
    if (doc.artboards.empty()) return std::unexpected("document has no artboard");

    std::uint64_t nodes = 0;
    for (const auto& layer : doc.layers) nodes += layer->count();
    out(summary_line(options.file, nodes, options.width, options.height));

    const tarnolite_geom::Rect b = doc.artboards.front().rect;
    const double w = options.width, h = options.height;
    const double s = 0.95 * std::min(w / (b.x1 - b.x0), h / (b.y1 - b.y0));
    const tarnolite_geom::Affine view{s, 0.0, 0.0, s, w / 2.0 - s * (b.x0 + b.x1) / 2.0,
                                      h / 2.0 - s * (b.y0 + b.y1) / 2.0};
    const tarnolite_render::RenderOptions render_options;
    for (const std::uint16_t threads : {tarnolite_render::default_threads(), std::uint16_t{0}}) {
        auto renderer = std::make_unique<tarnolite_render::Renderer>();
        renderer->set_threads(threads);
        const double ms = time_frames(
            options.iterations,
            [&] { (void)renderer->render(doc, options.width, options.height, view, render_options); }, clock);
        out(threads_line(threads, ms, renderer->drawn(), renderer->culled()));
    }
    return {};
}

}  // namespace bench_detail

Outcome bench(Args args) {
    return bench_detail::run(args, bench_detail::monotonic_ms, [](std::string_view line) { print(line); });
}

}  // namespace tarnolite_cli
