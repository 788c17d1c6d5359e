// The process entry: dispatch on the first word, the usage and version texts,
// and the one way results reach standard output.
#include "cli.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "bench.hpp"
#include "system_fonts.hpp"
#include "tarnolite/base/version.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/text/font_files.hpp"

namespace tarnolite_cli {
namespace {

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

Outcome dispatch(Args args) {
    if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        print(usage());
        return {};
    }
    const std::string& word = args[0];
    const Args rest = args.subspan(1);
    if (word == "-V" || word == "--version") {
        print(fmt::format("{} {}\n", PROGRAM, tarnolite_base::VERSION));
        return {};
    }
    if (word == "mcp") return mcp(rest);
    if (word == "run") return run(rest);
    if (word == "convert") return convert(rest);
    if (word == "info") return info(rest);
    if (word == "commands") return commands(rest);
    if (word == "bench") return bench(rest);
    if (word == "perf") {
        return std::unexpected(fmt::format("the `{}` sub-command is not built yet", word));
    }
    return std::unexpected(fmt::format("unknown subcommand `{}`\n\n{}", word, usage()));
}

}  // namespace

std::string usage() {
    namespace fileio = tarnolite_engine::cmd::fileio;
    return fmt::format("{}\nReadable formats: .{}\nWritable formats: .{}\n", USAGE_HEAD,
                       fmt::join(fileio::open_extensions(), ", ."), fmt::join(fileio::export_extensions(), ", ."));
}

std::string error_text(int error) { return std::strerror(error); }

void stdout_failed(int error) {
    if (error == EPIPE) std::_Exit(0);
    std::fprintf(stderr, "%.*s: can't write to stdout: %s\n", int(PROGRAM.size()), PROGRAM.data(),
                 error_text(error).c_str());
    std::exit(1);
}

int write_stdout(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

void print(std::string_view text) {
    if (const int error = write_stdout(text)) stdout_failed(error);
}

Outcome print_line(std::string_view text) {
    const int error = write_stdout(text);
    if (error == 0) return {};
    // The reader has gone: nobody is left to tell.
    if (error == EPIPE) std::_Exit(0);
    return std::unexpected(error_text(error));
}

void prepare_fonts() {
    // The font database asks for the system's font files only when it first
    // needs them, so the function itself is registered.
    tarnolite_text::fontdb::set_platform_font_files(system_fonts::font_files);
    // The application's font folder sits beside its settings file,
    // APPDATA/Tarnolite/ui.json; it need not exist.
    if (const char* appdata = std::getenv("APPDATA")) {
        std::filesystem::path settings = std::filesystem::path(appdata) / "Tarnolite" / "ui.json";
        tarnolite_text::fontdb::set_app_font_dir(settings.parent_path() / "Fonts");
    }
}

int main(Args args) {
    prepare_fonts();
    // A closed pipe must come back as EPIPE from write, not end the process
    // half-way through a line.
    std::signal(SIGPIPE, SIG_IGN);
    // A write past the file size limit must fail with "File too large"
    // through the normal error path, which removes the temporary file,
    // rather than end the process beside it.
    std::signal(SIGXFSZ, SIG_IGN);
    Outcome outcome;
    try {
        outcome = dispatch(args);
    } catch (const std::bad_alloc&) {
        outcome = std::unexpected(fmt::format("not enough memory to run `{}`", args.empty() ? "" : args.front()));
    }
    if (outcome) return 0;
    std::fprintf(stderr, "%.*s: %s\n", int(PROGRAM.size()), PROGRAM.data(), outcome.error().c_str());
    return 1;
}

}  // namespace tarnolite_cli
