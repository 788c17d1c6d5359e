// tarnolite-cli: process entry, dispatch on the first word, usage and version.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "tarnolite/base/version.hpp"

namespace tarnolite_cli {
namespace {

constexpr std::string_view PROGRAM = "tarnolite-cli";

constexpr std::string_view USAGE_HEAD =
    "tarnolite-cli \u2014 Tarnolite automation\n"
    "\n"
    "USAGE:\n"
    "  tarnolite-cli mcp [--connect ADDR | --headless] [--automation-read-root DIR] [--automation-write-root DIR]\n"
    "      Run the MCP server on stdio. Default: connect to a running app at 127.0.0.1:7979\n"
    "      (tarnolite --control 7979), falling back to a headless in-process session.\n"
    "      --automation-read-root / --automation-write-root confine the files the agent's commands read\n"
    "      (open, place, relink, library loads\u2026) and write (save, export, package, library saves\u2026) to\n"
    "      DIR, links followed; a root left out grants none of its access. They imply --headless: a\n"
    "      running app enforces its own (tarnolite --control PORT --automation-read-root DIR \u2026).\n"
    "\n"
    "  tarnolite-cli run [--in FILE] [--cmd ID [--params JSON]]... [--export FILE]... [--scale N]\n"
    "      Headless batch: open FILE (any readable format) or start a new document, run commands in\n"
    "      order, export each FILE in the format its extension picks (see Writable formats). Prints one\n"
    "      JSON result per step.\n"
    "\n"
    "  tarnolite-cli commands\n"
    "      Print the command catalogue as JSON.\n"
    "\n"
    "  tarnolite-cli convert IN OUT [--scale N] [--artboard I | --range R] [--outline-text] [--replace-lossy]\n"
    "      Open IN (any readable format) and export OUT in the format its extension picks (see Writable\n"
    "      formats). --artboard is 0-based, --range 1-based (\"1-3,5\"); a PDF gets every artboard\n"
    "      unless one of them is given, EPS the bounds of the art, the other formats the first artboard.\n"
    "      Live effects are kept, and hidden layers and objects (written hidden in SVG and PSD), with\n"
    "      SVG's data-* attributes; --outline-text writes SVG text as paths. OUT may not be IN when reading\n"
    "      IN left things out (hidden text, art or layers it could not read; the notes say which) unless\n"
    "      --replace-lossy is given.\n"
    "\n"
    "  tarnolite-cli info FILE\n"
    "      Print a JSON summary: the import warnings (what didn't come in as it was, such as an EPS\n"
    "      read from its preview and why), title, colour mode, units, artboards, object counts by\n"
    "      kind, fonts.\n"
    "\n"
    "  tarnolite-cli bench FILE [--size WxH] [--iters N]\n"
    "      Render FILE (any readable format) fitted to WxH (default 2880x1800) and print ms per frame\n"
    "      (warm), multithreaded and single-threaded.\n"
    "\n"
    "  tarnolite-cli perf [--paths N]\n"
    "      Check the performance budgets (render, pan, hit test, save/load, SVG, Pathfinder) on a\n"
    "      synthetic N-path document (default 50000). Exits non-zero if a budget is exceeded.\n";

constexpr std::string_view READABLE_EXTENSIONS[] = {
    "tarnolite", "ombrelune", "galvinthorp", "svg", "svgz", "pdf", "ai", "ait", "png",
    "jpg", "jpeg", "gif", "webp", "tif", "tiff", "bmp", "psd", "psb", "qztemplate",
    "dxf", "emf", "wmf", "eps", "af", "afdesign", "afpub"};

// The first extension of each writable format in the format registry's order.
// TODO(format registry): take this list from the registry once it exists.
constexpr std::string_view WRITABLE_EXTENSIONS[] = {
    "tarnolite", "svg", "svgz", "pdf", "ai", "png", "jpg", "gif", "webp", "tif",
    "bmp", "qztemplate", "txt", "dxf", "eps", "emf", "wmf", "tga", "psd"};

std::string usage() {
    return fmt::format("{}\nReadable formats: .{}\nWritable formats: .{}\n", USAGE_HEAD,
                       fmt::join(READABLE_EXTENSIONS, ", ."), fmt::join(WRITABLE_EXTENSIONS, ", ."));
}

[[noreturn]] void stdout_failed(int error) {
    if (error == EPIPE) std::exit(0);
    std::fprintf(stderr, "%.*s: can't write to stdout: %s\n", int(PROGRAM.size()), PROGRAM.data(),
                 std::strerror(error));
    std::exit(1);
}

void print(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        stdout_failed(errno);
}

int fail(std::string_view message) {
    std::fprintf(stderr, "%.*s: %.*s\n", int(PROGRAM.size()), PROGRAM.data(), int(message.size()),
                 message.data());
    return 1;
}

int run(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        print(usage());
        return 0;
    }
    const std::string& word = args[0];
    if (word == "-V" || word == "--version") {
        print(fmt::format("{} {}\n", PROGRAM, tarnolite_base::VERSION));
        return 0;
    }
    for (std::string_view known : {"mcp", "run", "convert", "info", "commands", "bench", "perf"})
        if (word == known) return fail(fmt::format("the `{}` sub-command is not built yet", word));
    return fail(fmt::format("unknown subcommand `{}`\n\n{}", word, usage()));
}

}  // namespace
}  // namespace tarnolite_cli

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    return tarnolite_cli::run(std::vector<std::string>(argv + 1, argv + argc));
}
