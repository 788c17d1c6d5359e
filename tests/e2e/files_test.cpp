// Real jobs on real files: a batch that makes and saves a document, then the
// saved file inspected and converted.
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "program.hpp"

namespace tarnolite_e2e {
namespace {

using nlohmann::json;

std::vector<json> json_lines(const std::string& text) {
    std::vector<json> out;
    for (const std::string& line : lines_of(text)) out.push_back(json::parse(line));
    return out;
}

// A command that is not part of the program yet answers this; a test that
// needs it is skipped with the reason instead of failing.
bool not_built(const Outcome& outcome) { return outcome.err.find("not built yet") != std::string::npos; }

class Files : public ::testing::Test {
protected:
    // A native document made by a batch: a new document with parameters,
    // then the save.
    void make_document() {
        native = dir / "a.tarnolite";
        const Outcome outcome = run_program({"run", "--cmd", "file.new", "--params", R"({"title":"Poster"})",
                                             "--export", native},
                                            {}, dir.path());
        if (not_built(outcome)) GTEST_SKIP() << outcome.err;
        ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
        ASSERT_TRUE(std::filesystem::exists(native));
        made = json_lines(outcome.out);
    }

    TempDir dir;
    std::string native;
    std::vector<json> made;
};

TEST_F(Files, RunPrintsOneLinePerStepAndSaves) {
    make_document();
    if (IsSkipped()) return;
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]["step"], "cmd");
    EXPECT_EQ(made[0]["command"], "file.new");
    EXPECT_TRUE(made[0]["result"].is_object());
    EXPECT_EQ(made[1]["step"], "export");
    EXPECT_EQ(made[1]["path"], native);
    EXPECT_EQ(made[1]["result"]["format"], "tarnolite");
    // Keys in byte order, compact, one line each.
    const Outcome again = run_program({"run", "--cmd", "file.new", "--export", dir / "c.tarnolite"});
    EXPECT_TRUE(again.out.starts_with(R"({"command":"file.new","result":{)")) << again.out;
}

TEST_F(Files, RunOpensAnInputFirstAndStepReferencesNameTheSteps) {
    make_document();
    if (IsSkipped()) return;
    // $0 is the first command's result, not the opening; $$ keeps a dollar.
    const Outcome outcome = run_program({"run", "-i", native, "-c", "file.new", "-c", "file.new", "-p",
                                         R"({"title":"$$0","artboards":"$0.index"})"},
                                        {}, dir.path());
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    const auto lines = json_lines(outcome.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["step"], "open");
    EXPECT_EQ(lines[0]["path"], native);
    EXPECT_EQ(lines[1]["step"], "cmd");
    EXPECT_EQ(lines[2]["step"], "cmd");
    EXPECT_EQ(lines[1]["result"]["index"], 1);
    EXPECT_EQ(lines[2]["result"]["index"], 2);
}

TEST_F(Files, RunStopsAtTheFirstFailure) {
    make_document();
    if (IsSkipped()) return;
    const Outcome bad_reference =
        run_program({"run", "--cmd", "file.new", "--cmd", "file.new", "--params", R"({"title":"$3.id"})", "--export",
                     dir / "never.tarnolite"});
    EXPECT_EQ(bad_reference.exit_code, 1);
    EXPECT_EQ(lines_of(bad_reference.out).size(), 1u);
    EXPECT_EQ(bad_reference.err,
              "tarnolite-cli: file.new: `$3.id`: there is no step 3 before this one (steps count from 0; write $$ "
              "for a literal $)\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "never.tarnolite"));

    const Outcome unknown = run_program({"run", "--cmd", "no.such.command"});
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_TRUE(unknown.err.starts_with("tarnolite-cli: no.such.command: ")) << unknown.err;

    const Outcome missing = run_program({"run", "--in", dir / "missing.tarnolite"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_TRUE(missing.err.starts_with("tarnolite-cli: open " + (dir / "missing.tarnolite") + ": ")) << missing.err;
}

TEST_F(Files, InfoDescribesTheSavedFile) {
    make_document();
    if (IsSkipped()) return;
    const Outcome outcome = run_program({"info", native});
    if (not_built(outcome)) GTEST_SKIP() << outcome.err;
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    const json report = json::parse(outcome.out);
    EXPECT_EQ(report["file"], native);
    ASSERT_TRUE(report["artboards"].is_array());
    ASSERT_EQ(report["artboards"].size(), 1u);
    EXPECT_EQ(report["artboards"][0]["rect"], json::parse("[0.0, 0.0, 612.0, 792.0]"));
    EXPECT_EQ(report["kinds"], json::parse(R"({"Layer": 1})"));
    EXPECT_EQ(report["fonts"], json::array());  // no text, no fonts
    EXPECT_TRUE(report.contains("warnings"));
    // Pretty, two spaces, keys in byte order.
    EXPECT_TRUE(outcome.out.starts_with("{\n  \"artboards\": [")) << outcome.out;
}

TEST_F(Files, ConvertRoundTripsTheNativeFile) {
    make_document();
    if (IsSkipped()) return;
    const std::string copy = dir / "b.tarnolite";
    const Outcome outcome = run_program({"convert", native, copy, "-a", "+0"});
    if (not_built(outcome)) GTEST_SKIP() << outcome.err;
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    const json result = json::parse(outcome.out);
    EXPECT_EQ(result["path"], copy);
    ASSERT_TRUE(std::filesystem::exists(copy));

    // The copy opens again and saves to the same bytes.
    const std::string again = dir / "c.tarnolite";
    const Outcome second = run_program({"convert", copy, again});
    ASSERT_EQ(second.exit_code, 0) << second.err;
    EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(again));

    const Outcome missing = run_program({"convert", dir / "none.tarnolite", dir / "d.tarnolite"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_TRUE(missing.err.starts_with("tarnolite-cli: open " + (dir / "none.tarnolite") + ": ")) << missing.err;
}

// A save stopped by the file size limit fails in words and leaves neither
// the target nor its temporary file behind; the process is not killed.
TEST_F(Files, ASaveOverTheFileSizeLimitFailsInWords) {
    make_document();
    if (IsSkipped()) return;
    // About 20 KB, the limit 1 KB.
    const std::string copy = dir / "copy.tarnolite";
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The child inherits the limit; this process writes nothing meanwhile.
    const Outcome outcome = run_program({"convert", native, copy}, {}, dir.path());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(outcome.exit_code, 1) << outcome.err;
    EXPECT_NE(outcome.err.find("File too large"), std::string::npos) << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(copy));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

TEST(Commands, ListsTheCatalogueThenTheHostCommands) {
    const Outcome outcome = run_program({"commands"});
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    const json rows = json::parse(outcome.out);
    ASSERT_TRUE(rows.is_array());
    ASSERT_GT(rows.size(), 724u);
    EXPECT_EQ(rows[0]["id"], "file.new");
    // The catalogue's rows first, each without "host"; then the back end's own.
    std::size_t first_host = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].contains("host")) {
            first_host = i;
            break;
        }
    }
    EXPECT_EQ(first_host, 724u);
    for (std::size_t i = first_host; i < rows.size(); ++i) EXPECT_EQ(rows[i]["host"], true) << i;
    // No document is open: closing is refused with its reason.
    for (const json& row : rows) {
        if (row["id"] == "file.close") {
            EXPECT_EQ(row["enabled"], false);
            EXPECT_EQ(row["disabled_reason"], "no document open");
        }
    }
    EXPECT_TRUE(outcome.out.starts_with("[\n  {\n    \"enabled\": true,\n    \"id\": \"file.new\",")) << outcome.out.substr(0, 80);
}

}  // namespace
}  // namespace tarnolite_e2e
