// SVG files opened through the program: `convert` draws them, `info` reports
// what they became, MCP opens them, and hostile files end in words.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A 24-bit bottom-up BMP as the program writes it.
class Bitmap {
public:
    explicit Bitmap(std::string bytes) : m_bytes(std::move(bytes)) {
        if (m_bytes.size() < 54 || m_bytes.compare(0, 2, "BM") != 0) return;
        m_offset = u32(10);
        m_width = static_cast<int>(u32(18));
        m_height = static_cast<int>(u32(22));
        m_stride = (static_cast<std::size_t>(m_width) * 3 + 3) & ~std::size_t{3};
        if (u16(28) != 24 || m_offset + m_stride * static_cast<std::size_t>(m_height) > m_bytes.size()) m_width = 0;
    }
    int width() const { return m_width; }
    int height() const { return m_height; }
    Rgb at(int x, int y) const {
        const std::size_t i = m_offset + static_cast<std::size_t>(m_height - 1 - y) * m_stride + static_cast<std::size_t>(x) * 3;
        return {byte(i + 2), byte(i + 1), byte(i)};
    }

private:
    int byte(std::size_t i) const { return static_cast<std::uint8_t>(m_bytes[i]); }
    std::uint32_t u16(std::size_t i) const { return static_cast<std::uint32_t>(byte(i) | byte(i + 1) << 8); }
    std::uint32_t u32(std::size_t i) const { return u16(i) | u16(i + 2) << 16; }

    std::string m_bytes;
    std::size_t m_offset = 0, m_stride = 0;
    int m_width = 0, m_height = 0;
};

// 50 x 50 user units shown at 100 x 100 pixels: a plain fill, a gradient, a
// group with opacity over two overlapping shapes and a clip path.
const char* const quarters = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 50 50">
  <defs>
    <linearGradient id="ramp"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff"/></linearGradient>
    <clipPath id="disc"><circle cx="37.5" cy="37.5" r="10"/></clipPath>
  </defs>
  <rect width="25" height="25" fill="red"/>
  <rect x="25" width="25" height="25" fill="url(#ramp)"/>
  <g opacity="0.5"><rect y="25" width="25" height="25" fill="blue"/><rect y="25" width="12.5" height="25" fill="blue"/></g>
  <rect x="25" y="25" width="25" height="25" fill="lime" clip-path="url(#disc)"/>
</svg>)svg";

TEST(SvgFiles, ConvertDrawsTheDrawing) {
    TempDir dir;
    write_file(dir / "q.svg", quarters);
    const Outcome outcome = run_program({"convert", "q.svg", "q.bmp"}, {}, dir.path());
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(json::parse(outcome.out)["warnings"], json::array());
    const Bitmap image(read_file(dir / "q.bmp"));
    ASSERT_EQ(image.width(), 100);
    ASSERT_EQ(image.height(), 100);

    struct Probe {
        int x, y;
        Rgb want;
        const char* what;
    };
    const Probe probes[] = {
        {10, 10, {255, 0, 0}, "plain fill"},
        {52, 10, {13, 13, 13}, "gradient start"},
        {75, 10, {130, 130, 130}, "gradient middle"},
        {98, 10, {247, 247, 247}, "gradient end"},
        // The group is made opaque, then faded once: the overlap is no darker.
        {10, 75, {127, 127, 255}, "overlap in a faded group"},
        {40, 75, {127, 127, 255}, "single shape in a faded group"},
        {75, 75, {0, 255, 0}, "inside the clip"},
        {55, 55, {255, 255, 255}, "clipped away"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const Rgb got = image.at(p.x, p.y);
        EXPECT_NEAR(got.r, p.want.r, 6);
        EXPECT_NEAR(got.g, p.want.g, 6);
        EXPECT_NEAR(got.b, p.want.b, 6);
    }
}

TEST(SvgFiles, InfoReportsKindsUnitsAndWarnings) {
    TempDir dir;
    struct Case {
        std::string root;
        std::string units;
        double width, height;
    };
    // The width's unit picks the display unit; each side scales by its own.
    const Case cases[] = {
        {R"(width="210mm" height="297mm")", "Millimeters", 595.2756, 841.8897},
        {R"(width="2in" height="1in")", "Inches", 144, 72},
        {R"(width="100" height="50pt")", "Pixels", 100, 50},
        {R"(viewBox="0 0 30 20")", "Pixels", 30, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        write_file(dir / "u.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" )" + c.root + R"(><rect width="5" height="5"/></svg>)");
        const Outcome outcome = run_program({"info", "u.svg"}, {}, dir.path());
        ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
        const json info = json::parse(outcome.out);
        EXPECT_EQ(info["info"]["units"], c.units);
        EXPECT_NEAR(info["artboards"][0]["rect"][2].get<double>(), c.width, 1e-3);
        EXPECT_NEAR(info["artboards"][0]["rect"][3].get<double>(), c.height, 1e-3);
    }

    write_file(dir / "parts.svg", quarters);
    const json parts = json::parse(run_program({"info", "parts.svg"}, {}, dir.path()).out);
    // The clip shape is a path of its clip group.
    EXPECT_EQ(parts["kinds"], json::parse(R"({"Clip Group":1,"Group":1,"Layer":1,"Path":6})")) << parts["kinds"].dump();

    // Missing images stay as placeholders, one warning each; a link that
    // leaves the drawing's folder is not read.
    write_file(dir / "secret.png", "not read");
    std::filesystem::create_directory(dir / "sub");
    write_file(dir / "sub/links.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                                      R"(<image href="../secret.png" width="5" height="5"/>)"
                                      R"(<image href="missing.png" width="5" height="5"/></svg>)");
    const Outcome linked = run_program({"info", "sub/links.svg"}, {}, dir.path());
    ASSERT_EQ(linked.exit_code, 0) << linked.err;
    const json links = json::parse(linked.out);
    EXPECT_EQ(links["kinds"]["Image"], 2);
    EXPECT_EQ(links["warnings"],
              json::parse(R"(["linked image '../secret.png' not found: a placeholder keeps its place until it is relinked",)"
                          R"("linked image 'missing.png' not found: a placeholder keeps its place until it is relinked"])"));
}

TEST(SvgFiles, HostileFilesEndInWords) {
    TempDir dir;
    std::string deep = R"(<svg xmlns="http://www.w3.org/2000/svg">)";
    for (int i = 0; i < 1100; ++i) deep += "<g>";
    for (int i = 0; i < 1100; ++i) deep += "</g>";
    deep += "</svg>";

    // Seven levels of ten uses each: ten million rectangles once expanded.
    std::string bomb = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">)"
                       R"(<defs><rect id="a0" width="1" height="1"/>)";
    for (int level = 1; level <= 7; ++level) {
        bomb += "<g id=\"a" + std::to_string(level) + "\">";
        for (int k = 0; k < 10; ++k) bomb += "<use xlink:href=\"#a" + std::to_string(level - 1) + "\"/>";
        bomb += "</g>";
    }
    bomb += R"(</defs><use xlink:href="#a7"/></svg>)";

    std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY a "aaaaaaaaaa">)";
    for (char c = 'b'; c <= 'j'; ++c) {
        laughs += std::string("<!ENTITY ") + c + " \"";
        for (int k = 0; k < 10; ++k) laughs += std::string("&") + static_cast<char>(c - 1) + ";";
        laughs += "\">";
    }
    laughs += R"(]><svg xmlns="http://www.w3.org/2000/svg"><text>&j;</text></svg>)";

    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"unclosed.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><g></svg>)",
         "SVG parse error: mismatched tag at line 1, column 46"},
        {"deep.svg", deep, "SVG parse error: elements are nested more than 1024 deep"},
        {"bomb.svg", bomb, "SVG parse error: the maximum number of SVG elements has been reached"},
        {"laughs.svg", laughs, "SVG parse error: limit on input amplification factor (from DTD and entities) breached"},
        {"packed.svgz", std::string("\x1f\x8b\x08\x00", 4) + "cut", "SVG parse error: not a valid SVGZ file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / c.name, c.text);
        const Outcome outcome = run_program({"convert", c.name, "out.png"}, {}, dir.path(), Stdout::Captured, 30);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_TRUE(outcome.err.starts_with("tarnolite-cli: open " + std::string(c.name) + ": " + c.message)) << outcome.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
    }

    // An external entity is never fetched: the document opens without it.
    write_file(dir / "secret.txt", "TOPSECRET");
    write_file(dir / "ext.svg", R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY x SYSTEM "secret.txt">]>)"
                                R"(<svg xmlns="http://www.w3.org/2000/svg"><desc>&x;</desc><rect width="4" height="4"/></svg>)");
    const Outcome ext = run_program({"convert", "ext.svg", "ext.tarnolite"}, {}, dir.path());
    ASSERT_EQ(ext.exit_code, 0) << ext.err;
    EXPECT_EQ(read_file(dir / "ext.tarnolite").find("TOPSECRET"), std::string::npos);
}

TEST(SvgFiles, McpOpensAnSvg) {
    TempDir dir;
    write_file(dir / "q.svg", quarters);
    const std::string call =
        json{{"jsonrpc", "2.0"},
             {"id", 1},
             {"method", "tools/call"},
             {"params", {{"name", "command_run"}, {"arguments", {{"id", "document.open"}, {"params", {{"path", dir / "q.svg"}}}}}}}}
            .dump() +
        "\n";
    const Outcome outcome = run_program({"mcp", "--headless"}, call, dir.path());
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    const auto lines = lines_of(outcome.out);
    ASSERT_EQ(lines.size(), 1u) << outcome.out;
    const json reply = json::parse(lines[0]);
    ASSERT_EQ(reply["result"]["isError"], false) << reply.dump();
    const json opened = json::parse(reply["result"]["content"][0]["text"].get<std::string>());
    EXPECT_EQ(opened["format"], "svg");
    EXPECT_EQ(opened["title"], "q.svg");
    EXPECT_EQ(opened["warnings"], json::array());
}

}  // namespace
}  // namespace tarnolite_e2e
