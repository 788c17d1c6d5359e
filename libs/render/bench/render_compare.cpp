// The synthetic budget document for side-by-side runs against other tools:
//   render_compare svg OUT.svg            the document as an SVG file of 2880 × 1800 pixels
//   render_compare png OUT.png [THREADS]  the same view rendered by us and written as PNG
//   render_compare tarnolite OUT.tarnolite  the document as a native file (for `tarnolite-cli bench`)
// The png mode prints how long the rendering and the encoding took.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "perf_document.hpp"
#include "tarnolite/format/writer.hpp"
#include "tarnolite/render/encode/png.hpp"
#include "tarnolite/render/renderer.hpp"
#include "tarnolite/render/threads.hpp"

namespace {

constexpr std::uint32_t WIDTH = 2880;
constexpr std::uint32_t HEIGHT = 1800;

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool write_file(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s svg|png|tarnolite OUT [THREADS]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1], path = argv[2];
    auto built = tarnolite_render_bench::synthetic(50000);
    if (!built) {
        std::fprintf(stderr, "%s\n", built.error().c_str());
        return 1;
    }
    const tarnolite_doc::Document& doc = *built;
    if (mode == "svg") {
        const std::string svg = tarnolite_render_bench::to_svg(doc, WIDTH, HEIGHT);
        return write_file(path, svg.data(), svg.size()) ? 0 : 1;
    }
    if (mode == "tarnolite") {
        const std::vector<std::uint8_t> bytes = tarnolite_format::save_file(doc);
        return write_file(path, bytes.data(), bytes.size()) ? 0 : 1;
    }
    tarnolite_render::Renderer renderer;
    renderer.set_threads(argc > 3 ? static_cast<std::uint16_t>(std::atoi(argv[3])) : tarnolite_render::default_threads());
    const tarnolite_render::RenderOptions options;
    const auto start = std::chrono::steady_clock::now();
    tarnolite_render::Rendered out =
        renderer.render(doc, WIDTH, HEIGHT, tarnolite_render_bench::fit_view(doc, WIDTH, HEIGHT), options);
    const double render_ms = ms_since(start);
    // Straight alpha for the file.
    for (std::size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
        const unsigned a = out.pixels[i + 3];
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k) out.pixels[i + k] = static_cast<std::uint8_t>((out.pixels[i + k] * 255u + a / 2) / a);
    }
    const auto encode_start = std::chrono::steady_clock::now();
    auto png = tarnolite_render::encode::png::encode(out.pixels, out.width, out.height, {});
    const double encode_ms = ms_since(encode_start);
    if (!png || !write_file(path, png->data(), png->size())) return 1;
    std::printf("threads %u: render %.1f ms, PNG %.1f ms, %zu objects drawn\n", unsigned(renderer.threads()),
                render_ms, encode_ms, std::size_t(renderer.drawn()));
    return 0;
}
