// The command line as a user meets it: usage, version, option mistakes and a
// reader that stops listening.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program.hpp"

namespace tarnolite_e2e {
namespace {

using Args = std::vector<std::string>;

std::string usage_text() { return run_program({"--help"}).out; }

TEST(Cli, UsageForNoArgumentsAndEveryHelpWord) {
    const std::string usage = usage_text();
    ASSERT_TRUE(usage.starts_with("tarnolite-cli \u2014 Tarnolite automation\n\nUSAGE:\n")) << usage;
    const auto lines = lines_of(usage);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "");
    EXPECT_TRUE(lines[lines.size() - 2].starts_with("Readable formats: .tarnolite, .ombrelune, ")) << lines[lines.size() - 2];
    EXPECT_TRUE(lines.back().starts_with("Writable formats: .tarnolite, .svg, ")) << lines.back();
    EXPECT_TRUE(usage.ends_with(".psd\n"));

    for (const Args& args : {Args{}, Args{"help"}, Args{"-h"}, Args{"--help", "mcp", "--bogus"}}) {
        SCOPED_TRACE(args.empty() ? "(none)" : args[0]);
        const Outcome outcome = run_program(args);
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(outcome.out, usage);
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(Cli, Version) {
    for (const char* word : {"-V", "--version"}) {
        SCOPED_TRACE(word);
        const Outcome outcome = run_program({word});
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(outcome.out, "tarnolite-cli 0.8.0\n");
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(Cli, UnknownSubcommandCarriesTheUsage) {
    const Outcome outcome = run_program({"Run"});
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "tarnolite-cli: unknown subcommand `Run`\n\n" + usage_text() + "\n");
}

struct OptionError {
    Args args;
    std::string message;
    // Only the start of the message is fixed (it quotes a system or parser text).
    bool prefix = false;
};

TEST(Cli, OptionMistakesAreWordedOnStandardError) {
    TempDir dir;
    const std::string folder = dir.path().string();
    const std::vector<OptionError> cases = {
        // mcp
        {{"mcp", "--connect"}, "--connect needs an address"},
        {{"mcp", "--connect=127.0.0.1:1"}, "unknown mcp option `--connect=127.0.0.1:1`"},
        {{"mcp", "--bogus"}, "unknown mcp option `--bogus`"},
        {{"mcp", "--automation-bogus=x"}, "unknown mcp option `--automation-bogus`"},
        {{"mcp", "--headless", "--connect", "127.0.0.1:1", "--automation-read-root", "/no/such/folder"},
         "use either --connect or --headless"},
        {{"mcp", "--automation-read-root=" + folder, "--automation-read-root", folder},
         "--automation-read-root is given twice: it takes one folder"},
        {{"mcp", "--automation-write-root"}, "--automation-write-root needs a folder"},
        {{"mcp", "--automation-read-root", folder, "--connect", "127.0.0.1:1"},
         "--automation-read-root and --automation-write-root confine the headless server; a running app enforces "
         "its own roots:                     start it with `tarnolite --control <port> --automation-read-root <dir> "
         "--automation-write-root <dir>`"},
        {{"mcp", "--automation-read-root", dir / "missing"}, "cannot open the automation read root `", true},
        // run
        {{"run", "--params", "{}"}, "--params must follow a --cmd"},
        {{"run", "--export", "a.png", "--params", "{}"}, "--params must follow a --cmd"},
        {{"run", "--cmd", "file.new", "--params", "[1]"}, "--params must be a JSON object, got [1]"},
        {{"run", "--cmd", "file.new", "-p", "{\"a\":"}, "--params {\"a\":: ", true},
        {{"run", "--cmd", "file.new", "-p", "{} x"}, "--params {} x: ", true},
        {{"run", "--scale", "abc"}, "--scale abc: not a number"},
        {{"run", "-s"}, "-s needs a number"},
        {{"run", "-c"}, "-c needs a command id"},
        {{"run", "--cmd"}, "--cmd needs a command id"},
        {{"run", "--in"}, "--in needs a file"},
        {{"run", "-i"}, "-i needs a file"},
        {{"run", "-o"}, "-o needs a file"},
        {{"run", "--params"}, "--params needs JSON"},
        {{"run", "word"}, "unknown run option `word`"},
        {{"run", "--cmd", "file.new", "--Export", "a.png"}, "unknown run option `--Export`"},
        // convert
        {{"convert", "a.tarnolite"}, "convert needs IN and OUT"},
        {{"convert", "a.tarnolite", "b.png", "--bogus"}, "convert needs IN and OUT"},
        {{"convert", "a.tarnolite", "b.png", "-a", "-1"}, "--artboard needs an index"},
        {{"convert", "a.tarnolite", "b.png", "--artboard"}, "--artboard needs an index"},
        {{"convert", "a.tarnolite", "b.png", "-s", "big"}, "--scale needs a number"},
        {{"convert", "a.tarnolite", "b.png", "--scale"}, "--scale needs a number"},
        {{"convert", "a.tarnolite", "b.png", "-r"}, "--range needs artboards such as 1-3,5"},
        // info
        {{"info"}, "info needs a FILE"},
    };
    for (const OptionError& c : cases) {
        std::string trace;
        for (const std::string& a : c.args) trace += a + " ";
        SCOPED_TRACE(trace);
        const Outcome outcome = run_program(c.args, {}, dir.path());
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(outcome.out, "");
        const std::string expected = "tarnolite-cli: " + c.message;
        if (c.prefix) {
            EXPECT_TRUE(outcome.err.starts_with(expected)) << outcome.err;
            EXPECT_TRUE(outcome.err.ends_with("\n"));
        } else {
            EXPECT_EQ(outcome.err, expected + "\n");
        }
    }
}

TEST(Cli, RunWithNothingToDoPrintsNothing) {
    const Outcome outcome = run_program({"run"});
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
}

// Whatever a sub-command is writing when the reader goes away, it ends
// quietly and successfully.
TEST(Cli, ClosedStandardOutputEndsQuietly) {
    TempDir dir;
    const std::string native = dir / "a.tarnolite";
    const Outcome made = run_program({"run", "--cmd", "file.new", "--export", native});
    ASSERT_EQ(made.exit_code, 0) << made.err;

    const std::vector<Args> cases = {
        {}, {"--help"}, {"-V"}, {"commands"}, {"run", "--cmd", "file.new"}, {"convert", native, dir / "b.tarnolite"},
    };
    for (const Args& args : cases) {
        SCOPED_TRACE(args.empty() ? "(none)" : args[0]);
        const Outcome outcome = run_program(args, {}, dir.path(), Stdout::Closed);
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(outcome.err, "");
    }
    const Outcome served = run_program({"mcp", "--headless"}, R"({"jsonrpc":"2.0","id":1,"method":"ping"})"
                                                              "\n",
                                       dir.path(), Stdout::Closed);
    EXPECT_EQ(served.exit_code, 0);
    EXPECT_EQ(served.err, "tarnolite-cli: MCP server on stdio (headless)\n");
}

// Any other write failure is reported: as "can't write to stdout" for a
// result, as the run's own failure for a step line.
TEST(Cli, FailedWritesToStandardOutputAreReported) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
    const std::string full = "No space left on device";
    const Outcome usage = run_program({}, {}, {}, Stdout::Full);
    EXPECT_EQ(usage.exit_code, 1);
    EXPECT_EQ(usage.err, "tarnolite-cli: can't write to stdout: " + full + "\n");

    const Outcome listing = run_program({"commands"}, {}, {}, Stdout::Full);
    EXPECT_EQ(listing.exit_code, 1);
    EXPECT_EQ(listing.err, "tarnolite-cli: can't write to stdout: " + full + "\n");

    const Outcome steps = run_program({"run", "--cmd", "file.new"}, {}, {}, Stdout::Full);
    EXPECT_EQ(steps.exit_code, 1);
    EXPECT_EQ(steps.err, "tarnolite-cli: " + full + "\n");
}

}  // namespace
}  // namespace tarnolite_e2e
