// Writing SVG through the program as users do: `convert` to .svg and .svgz,
// `run ... document.export`, and the MCP command tool; what is written opens
// again and draws the same.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "program.hpp"

namespace tarnolite_e2e {
namespace {

using nlohmann::json;

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* const drawing = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 50 50">
  <defs>
    <linearGradient id="ramp"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></linearGradient>
    <clipPath id="disc"><circle cx="37.5" cy="37.5" r="10"/></clipPath>
  </defs>
  <rect width="25" height="25" fill="red"/>
  <rect x="25" width="25" height="25" fill="url(#ramp)"/>
  <g opacity="0.5"><rect y="25" width="25" height="25" fill="blue"/></g>
  <rect x="25" y="25" width="25" height="25" fill="lime" clip-path="url(#disc)"/>
</svg>)svg";

TEST(SvgExportFiles, ConvertWritesWhatOpensAgainTheSame) {
    TempDir dir;
    write_file(dir / "in.svg", drawing);
    ASSERT_EQ(run_program({"convert", "in.svg", "in.bmp"}, {}, dir.path()).exit_code, 0);
    for (const std::string out : {"out.svg", "out.svgz"}) {
        SCOPED_TRACE(out);
        const Outcome written = run_program({"convert", "in.svg", out}, {}, dir.path());
        ASSERT_EQ(written.exit_code, 0) << written.err;
        const std::string bytes = read_file(dir / out);
        if (out.ends_with("z")) {
            ASSERT_GE(bytes.size(), 2u);
            EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1F);
        } else {
            EXPECT_TRUE(bytes.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
        }
        const Outcome drawn = run_program({"convert", out, "again.bmp"}, {}, dir.path());
        ASSERT_EQ(drawn.exit_code, 0) << drawn.err;
        EXPECT_EQ(read_file(dir / "again.bmp").size(), read_file(dir / "in.bmp").size());
        const std::string a = read_file(dir / "in.bmp");
        const std::string b = read_file(dir / "again.bmp");
        std::size_t differing = 0;
        for (std::size_t i = 54; i < std::min(a.size(), b.size()); ++i) {
            if (std::abs(int(static_cast<unsigned char>(a[i])) - int(static_cast<unsigned char>(b[i]))) > 16) ++differing;
        }
        EXPECT_LE(differing, a.size() / 200);
    }
}

TEST(SvgExportFiles, RunExportsWithOptionsAndRefusesInWords) {
    TempDir dir;
    write_file(dir / "in.svg", drawing);
    const Outcome ok = run_program({"run", "--cmd", "document.open", "--params", R"({"path":"in.svg"})", "--cmd",
                                    "document.export",
                                    "--params", R"({"path":"small.svg","svg":{"minify":true,"styling":"css"}})"},
                                   {}, dir.path());
    ASSERT_EQ(ok.exit_code, 0) << ok.err << ok.out;
    const std::string text = read_file(dir / "small.svg");
    EXPECT_TRUE(text.starts_with("<svg "));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find("class=\"cls-1\""), std::string::npos);

    const Outcome refused = run_program({"run", "--cmd", "document.open", "--params", R"({"path":"in.svg"})", "--cmd",
                                         "document.export", "--params", R"({"path":"bad.svg","decimals":9})"},
                                        {}, dir.path());
    EXPECT_NE(refused.exit_code, 0);
    EXPECT_NE((refused.out + refused.err).find("SVG options: decimals must be 1\u20137 (got 9)"), std::string::npos)
        << refused.out << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.svg"));
}

TEST(SvgExportFiles, McpCommandToolAnswersTheFileInline) {
    const std::string input =
        json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"},
             {"params", {{"protocolVersion", "2025-06-18"}, {"capabilities", json::object()},
                         {"clientInfo", {{"name", "t"}, {"version", "1"}}}}}}
            .dump() +
        "\n" +
        json{{"jsonrpc", "2.0"}, {"id", 2}, {"method", "tools/call"},
             {"params", {{"name", "command_run"},
                         {"arguments", {{"id", "document.export"}, {"params", {{"format", "svg"}}}}}}}}
            .dump() +
        "\n";
    const Outcome outcome = run_program({"mcp", "--headless"}, input);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    bool answered = false;
    for (const std::string& line : lines_of(outcome.out)) {
        const json message = json::parse(line);
        if (!message.is_object() || message.value("id", 0) != 2) continue;
        answered = true;
        ASSERT_EQ(message["result"]["isError"], false) << line;
        const json result = json::parse(message["result"]["content"][0]["text"].get<std::string>());
        EXPECT_TRUE(result.contains("dataBase64")) << result.dump();
        EXPECT_EQ(result["format"], "svg");
    }
    EXPECT_TRUE(answered) << outcome.out;
}

}  // namespace
}  // namespace tarnolite_e2e
