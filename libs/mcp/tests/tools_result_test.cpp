#include "tarnolite/mcp/tool_result.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools_fake_backend.hpp"

namespace tarnolite_mcp::tools {
namespace {

using testing::compact;
using testing::parse;

TEST(ToolResults, ErrorIsOneTextItemWithTheFlag) {
    EXPECT_EQ(compact(ToolResult::error("undo: nothing to undo").to_value()),
              R"({"content":[{"text":"undo: nothing to undo","type":"text"}],"isError":true})");
}

TEST(ToolResults, JsonAnswersAreIndentedText) {
    struct Case {
        const char* value;
        const char* text;
    };
    const Case cases[] = {
        {R"({"id":12})", "{\n  \"id\": 12\n}"},
        {"null", "null"},
        {"{}", "{}"},
        {"[]", "[]"},
        {R"("done")", "\"done\""},
        {"1.5", "1.5"},
        {R"({"b":[1,{"c":true}],"a":{}})",
         "{\n  \"a\": {},\n  \"b\": [\n    1,\n    {\n      \"c\": true\n    }\n  ]\n}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const ToolResult result = ToolResult::json(parse(c.value));
        EXPECT_FALSE(result.is_error);
        ASSERT_EQ(result.content.size(), 1u);
        EXPECT_EQ(result.content[0], (nlohmann::json{{"text", c.text}, {"type", "text"}}));
    }
    EXPECT_EQ(compact(ToolResult::json(parse("null")).to_value()),
              R"({"content":[{"text":"null","type":"text"}],"isError":false})");
}

TEST(ToolResults, ImageThenCompactDescription) {
    // Lengths 0 to 5 cover every padding case of base64.
    const std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', 0xFF};
    const char* encoded[] = {"", "iQ==", "iVA=", "iVBO", "iVBORw==", "iVBOR/8="};
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        SCOPED_TRACE(n);
        const ToolResult result = image_result(std::span(bytes.data(), n), parse(R"({"width":64,"height":48})"));
        ASSERT_EQ(result.content.size(), 2u);
        EXPECT_FALSE(result.is_error);
        EXPECT_EQ(compact(result.content[0]),
                  std::string(R"({"data":")") + encoded[n] + R"(","mimeType":"image/png","type":"image"})");
        EXPECT_EQ(compact(result.content[1]), R"({"text":"{\"height\":48,\"width\":64}","type":"text"})");
    }
}

}  // namespace
}  // namespace tarnolite_mcp::tools
