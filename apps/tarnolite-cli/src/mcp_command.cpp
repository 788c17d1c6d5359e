// `mcp`: the MCP server on standard input and output, over a running desktop
// application or an in-process headless engine.
//
// One line in, one reply line out (none for notifications), then the log
// notifications queued while answering, all written before the next line is
// read. The default back end is the desktop application on the loopback
// port 7979; when nothing answers there the headless engine takes over
// without a word, but an address the user named must answer.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "cli.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/engine/file_access.hpp"
#include "tarnolite/mcp/headless.hpp"
#include "tarnolite/mcp/logging.hpp"
#include "tarnolite/mcp/remote.hpp"
#include "tarnolite/mcp/server.hpp"
#include "tarnolite/mcp/tools.hpp"

namespace tarnolite_cli {
namespace {

namespace file_access = tarnolite_engine::file_access;
using tarnolite_mcp::backend::Backend;
using tarnolite_mcp::backend::Remote;
using tarnolite_mcp::headless::Headless;

constexpr std::string_view DEFAULT_ADDRESS = "127.0.0.1:7979";
constexpr std::string_view ROOT_PREFIX = "--automation-";
constexpr std::string_view READ_ROOT = "--automation-read-root";
constexpr std::string_view WRITE_ROOT = "--automation-write-root";

struct McpOptions {
    std::optional<std::string> connect;
    bool headless = false;
    std::optional<std::string> read_root;
    std::optional<std::string> write_root;
};

std::expected<McpOptions, std::string> parse_options(Args args) {
    McpOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inline_value;
        // Only the root options take "=VALUE": "--connect=ADDR" stays one
        // unknown word.
        if (const auto eq = arg.find('=');
            eq != std::string::npos && std::string_view(arg).substr(0, eq).starts_with(ROOT_PREFIX)) {
            name = std::string_view(arg).substr(0, eq);
            inline_value = std::string_view(arg).substr(eq + 1);
        }
        if (name == "--connect") {
            if (i + 1 >= args.size()) return std::unexpected("--connect needs an address");
            options.connect = args[++i];
        } else if (name == "--headless") {
            options.headless = true;
        } else if (name == READ_ROOT || name == WRITE_ROOT) {
            std::optional<std::string>& root = name == READ_ROOT ? options.read_root : options.write_root;
            std::string value;
            if (inline_value) {
                value = std::string(*inline_value);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return std::unexpected(fmt::format("{} needs a folder", name));
            }
            if (root) return std::unexpected(fmt::format("{} is given twice: it takes one folder", name));
            root = std::move(value);
        } else {
            return std::unexpected(fmt::format("unknown mcp option `{}`", name));
        }
    }
    return options;
}

// The export formats offered by completion: the native one first, then every
// other writable format in the registry's order.
std::vector<std::string> completion_formats() {
    std::vector<std::string> out;
    const auto formats = tarnolite_engine::cmd::fileio::formats();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (i == 0 || formats[i].write) out.emplace_back(formats[i].id);
    }
    return out;
}

std::string root_text(const std::optional<file_access::Root>& root) { return root ? root->plain() : "none"; }

std::expected<std::unique_ptr<Backend>, std::string> choose_backend(const McpOptions& options) {
    if (options.headless && options.connect) return std::unexpected("use either --connect or --headless");
    auto roots = file_access::AutomationRoots::create(options.read_root, options.write_root);
    if (!roots) return std::unexpected(std::move(roots).error());
    if (*roots && options.connect) {
        return std::unexpected(
            "--automation-read-root and --automation-write-root confine the headless server; a running app "
            "enforces its own roots:                     start it with `tarnolite --control <port> "
            "--automation-read-root <dir> --automation-write-root <dir>`");
    }
    if (*roots) {
        file_access::confine_process(*roots);
        std::fprintf(stderr, "%.*s: files confined: read root %s, write root %s\n", int(PROGRAM.size()),
                     PROGRAM.data(), root_text((*roots)->read_root()).c_str(),
                     root_text((*roots)->write_root()).c_str());
        auto headless = Headless::with_document();
        headless->with_automation_roots(*roots);
        return headless;
    }
    if (options.headless) return Headless::with_document();
    if (options.connect) {
        auto remote = Remote::connect(*options.connect);
        if (!remote) return std::unexpected(fmt::format("cannot connect to {}: {}", *options.connect, remote.error()));
        return std::make_unique<Remote>(std::move(*remote));
    }
    if (auto remote = Remote::connect(std::string(DEFAULT_ADDRESS))) return std::make_unique<Remote>(std::move(*remote));
    return Headless::with_document();
}

// One line without its "\n" and one "\r" before it; none at the end of input.
std::expected<std::optional<std::string>, std::string> read_line() {
    char* data = nullptr;
    std::size_t capacity = 0;
    errno = 0;
    const ssize_t n = ::getline(&data, &capacity, stdin);
    std::unique_ptr<char, decltype(&std::free)> owned(data, &std::free);
    if (n < 0) {
        if (std::ferror(stdin)) return std::unexpected(error_text(errno));
        return std::optional<std::string>();
    }
    std::string line(data, static_cast<std::size_t>(n));
    if (line.ends_with('\n')) {
        line.pop_back();
        if (line.ends_with('\r')) line.pop_back();
    }
    return std::optional<std::string>(std::move(line));
}

}  // namespace

Outcome mcp(Args args) {
    auto options = parse_options(args);
    if (!options) return std::unexpected(std::move(options).error());
    auto backend = choose_backend(*options);
    if (!backend) return std::unexpected(std::move(backend).error());
    std::fprintf(stderr, "%.*s: MCP server on stdio (%s)\n", int(PROGRAM.size()), PROGRAM.data(),
                 (*backend)->describe().c_str());

    tarnolite_mcp::logging::install();
    tarnolite_mcp::server::Server server(std::move(*backend), std::make_unique<tarnolite_mcp::tools::ToolCatalogue>(),
                                         completion_formats());
    for (;;) {
        auto line = read_line();
        if (!line) return std::unexpected(std::move(line).error());
        if (!*line) return {};
        std::string out;
        if (auto reply = server.handle_line(**line)) {
            out += *reply;
            out += '\n';
        }
        for (const std::string& notification : server.take_notifications()) {
            out += notification;
            out += '\n';
        }
        if (!out.empty()) {
            if (auto written = print_line(out); !written) return written;
        }
    }
}

}  // namespace tarnolite_cli
