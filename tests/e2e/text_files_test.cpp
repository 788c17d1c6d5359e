// Text in native files, as a user meets it: a file holding point, area and
// on-path text opens, is described, and gives its text nodes back unchanged;
// a file whose text is malformed is refused with the reader's sentence and
// the place of the fault.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "program.hpp"

namespace tarnolite_e2e {
namespace {

using nlohmann::json;

// Every node below is written as the node writer writes it (numbers that are
// not integers as floats, default keys left out), so what comes back must be
// the same value.
const std::string STYLE =
    R"({"font_family":"Source Sans 3","font_style":"Regular","size":12.0,"tracking":0.0,"baseline_shift":0.0,)"
    R"("h_scale":100.0,"v_scale":100.0,"rotation":0.0,"fill":{"type":"solid","color":{"model":"rgb","r":0.0,"g":0.0,"b":0.0}},)"
    R"("stroke":{"type":"none"},"stroke_width":0.0,"underline":false,"strikethrough":false,"all_caps":false})";
const std::string BOLD =
    R"({"font_family":"Inter","font_style":"SemiBold","size":9.5,"leading":12.0,"tracking":25.0,"baseline_shift":0.0,)"
    R"("h_scale":100.0,"v_scale":100.0,"rotation":0.0,"fill":{"type":"solid","color":{"model":"rgb","r":1.0,"g":0.5,"b":0.0}},)"
    R"("stroke":{"type":"solid","color":{"model":"gray","k":1.0}},"stroke_width":0.5,"underline":true,)"
    R"("strikethrough":false,"all_caps":false,"features":["liga","-kern"],"stroke_join":"Round",)"
    R"("stroke_dash":{"pattern":[2.0,1.0],"offset":0.5,"align_corners":false},)"
    R"("position":{"kind":"superscript","size":58.3,"position":33.3},"charAlign":"icfTop"})";
const std::string PARA_RIGHT =
    R"({"justify":"Right","justify_auto":true,"left_indent":0.0,"right_indent":0.0,"first_line_indent":0.0,)"
    R"("space_before":0.0,"space_after":6.0,"hyphenate":false,"direction":"rightToLeft"})";
const std::string PARA_TABS =
    R"({"justify":"JustifyAll","left_indent":12.0,"right_indent":0.0,"first_line_indent":-6.0,"space_before":0.0,)"
    R"("space_after":0.0,"hyphenate":true,"tabs":[{"position":36.0,"align":"decimal","leader":".","alignOn":","},)"
    R"({"position":72.0,"align":"right","alignOn":"."}],"mojikumi":"lineEndHalf","kinsoku":"soft"})";
const std::string SQUARE =
    R"({"subpaths":[{"anchors":[{"p":[0.0,0.0]},{"p":[200.0,0.0]},{"p":[200.0,100.0]},{"p":[0.0,100.0]}],"closed":true}]})";

const std::string POINT_TEXT =
    R"({"id":2,"name":"Heading","kind":{"type":"text","vertical":true,"kind":{"kind":"point"},"xf":[1.0,0.0,0.0,1.0,72.0,144.0],)"
    R"("runs":[{"text":"Title\n","style":)" + STYLE + R"(},{"text":"Body\tcopy\r\n","style":)" + BOLD +
    R"(},{"text":"\ufffc","style":)" + STYLE +
    R"(,"inline":{"symbol":"Star","scale":0.5,"baseline_shift":-2.0}}],"para":)" + PARA_RIGHT +
    R"(,"paras":[)" + PARA_RIGHT + "," + PARA_TABS + "," + PARA_TABS + R"(]}})";
const std::string AREA_TEXT =
    R"({"id":3,"kind":{"type":"text","kind":{"kind":"area","frame":)" + SQUARE +
    R"(},"xf":[2.0,0.0,0.0,2.0,10.0,20.0],"runs":[{"text":"Columns of copy","style":)" + STYLE + R"(}],"para":)" +
    PARA_TABS +
    R"(,"area":{"rows":2,"columns":3,"gutter":12.0,"inset":4.0,"firstBaseline":"capHeight","firstBaselineMin":2.0,)"
    R"("verticalAlign":"center","fit":{"shrinkText":{"minPercent":500.0}}},"wrap":[{"path":)" + SQUARE +
    R"(,"offset":6.0,"invert":false},{"path":{"subpaths":[]},"offset":-1.5,"invert":true}]}})";
const std::string PATH_TEXT =
    R"({"id":4,"wrap":{"offset":3.0,"invert":true},"kind":{"type":"text","kind":{"kind":"onpath","path":)" + SQUARE +
    R"(,"start":0.25,"end":0.125},"xf":[1.0,0.0,0.0,1.0,0.0,0.0],"runs":[{"text":"Round and round","style":)" + STYLE +
    R"(}],"para":{"justify":"Left","justify_auto":true,"left_indent":0.0,"right_indent":0.0,"first_line_indent":0.0,)"
    R"("space_before":0.0,"space_after":0.0,"hyphenate":false},"pathEffect":"3dRibbon","pathAlign":"center","pathSpacing":-2.0}})";

std::string native_file(const std::string& children, const std::string& extra = "") {
    return R"({"format":"tarnolite","version":4,"document":{"version":1,"artboards":[],"layers":[)" "\n"
           R"({"id":1,"name":"Layer 1","kind":{"type":"layer","color":{"Preset":0},"children":[)" "\n" +
           children + "\n]}}],\"next_id\":10" + extra + "}}";
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(TextFiles, TextNodesComeBackUnchanged) {
    TempDir dir;
    const std::string path = dir / "text.tarnolite";
    const std::string styles =
        R"(,"char_styles":[{"name":"Emphasis","attrs":{"style_name":"Emphasis","all_caps":true}}],)"
        R"("para_styles":[{"name":"Body"},["Quote",{"left_indent":18}]])";
    write_file(path, native_file(POINT_TEXT + ",\n" + AREA_TEXT + ",\n" + PATH_TEXT, styles));

    const Outcome info = run_program({"info", path});
    ASSERT_EQ(info.exit_code, 0) << info.err;
    EXPECT_EQ(json::parse(info.out)["kinds"], json::parse(R"({"Layer": 1, "Type": 3})"));

    std::vector<std::string> args{"run", "--in", path};
    for (int id : {2, 3, 4}) {
        args.insert(args.end(), {"--cmd", "document.node", "--params", R"({"id":)" + std::to_string(id) + "}"});
    }
    args.insert(args.end(), {"--cmd", "document.json"});
    const Outcome run = run_program(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 5u);
    const std::string nodes[] = {POINT_TEXT, AREA_TEXT, PATH_TEXT};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The value form: the same members, keys in byte order.
        EXPECT_EQ(json::parse(lines[i + 1])["result"].dump(), json::parse(nodes[i]).dump());
    }
    const json doc = json::parse(lines[4])["result"];
    const json children = doc["layers"][0]["kind"]["children"];
    ASSERT_EQ(children.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(children[i].dump(), json::parse(nodes[i]).dump());
    EXPECT_EQ(doc["char_styles"], json::parse(R"([{"attrs":{"all_caps":true,"style_name":"Emphasis"},"name":"Emphasis"}])"));
    EXPECT_EQ(doc["para_styles"], json::parse(R"([{"attrs":{},"name":"Body"},{"attrs":{"left_indent":18},"name":"Quote"}])"));
}

TEST(TextFiles, MalformedTextIsRefusedWithItsPlace) {
    // Each faulty node stands on line 3 of the file, inside a layer. A layer's
    // kind is read as a whole before its fields, so a fault anywhere inside
    // it is placed just past that kind's closing brace: line 4, column 3.
    const std::string prefix = R"({"id":5,"kind":{"type":"text",)";
    const std::string point = R"("kind":{"kind":"point"},"xf":[1,0,0,1,0,0],)";
    struct Row {
        std::string name;
        std::string members;  // the text object's members after `type`
        std::string message;
    };
    const std::string style = R"({"font_family":"A","size":12,"fill":{"type":"none"}})";
    const std::vector<Row> rows{
        {"no xf", R"("kind":{"kind":"point"},"runs":[]})", "missing field `xf`"},
        {"a bare kind", R"("kind":"point","xf":[1,0,0,1,0,0],"runs":[]})",
         "invalid type: string \"point\", expected internally tagged enum TextKind"},
        {"an unknown kind", R"("kind":{"kind":"circle"},"xf":[1,0,0,1,0,0],"runs":[]})",
         "unknown variant `circle`, expected one of `point`, `area`, `onpath`"},
        {"on a path without start", R"("kind":{"kind":"onpath","path":{"subpaths":[]}},"xf":[1,0,0,1,0,0],"runs":[]})",
         "missing field `start`"},
        {"spacing as text", point + R"("runs":[],"pathSpacing":"2"})", "invalid type: string \"2\", expected f64"},
        {"a wrap shape given as an array", point + R"("runs":[],"wrap":[[{"subpaths":[]},6,false]]})",
         "invalid type: sequence, expected struct WrapShape"},
        {"a run without style", point + R"("runs":[{"text":"a"}]})", "missing field `style`"},
        {"a rows count that is not whole", point + R"("runs":[],"area":{"rows":2.5}})",
         "invalid type: floating point `2.5`, expected usize"},
        {"a fit without its percentage object", point + R"("runs":[],"area":{"fit":"shrinkText"}})",
         "invalid type: unit variant, expected struct variant"},
        {"a path alignment in capitals", point + R"("runs":[],"pathAlign":"Center"})",
         "unknown variant `Center`, expected one of `ascender`, `descender`, `center`, `baseline`"},
        {"a style without fill", point + R"("runs":[{"text":"a","style":{"font_family":"A","size":12}}]})",
         "missing field `fill`"},
        {"a style whose size is text", point + R"("runs":[{"text":"a","style":{"font_family":"A","size":"12","fill":{"type":"none"}}}]})",
         "invalid type: string \"12\", expected f64"},
        {"a position named in capitals",
         point + R"("runs":[{"text":"a","style":{"font_family":"A","size":12,"fill":{"type":"none"},"position":{"kind":"Superscript"}}}]})",
         "unknown variant `Superscript`, expected one of `normal`, `superscript`, `subscript`"},
        {"a superscript without position",
         point + R"("runs":[{"text":"a","style":{"font_family":"A","size":12,"fill":{"type":"none"},"position":{"kind":"superscript","size":50}}}]})",
         "missing field `position`"},
        {"a paragraph style as text", point + R"("runs":[],"para":"Left"})",
         "invalid type: string \"Left\", expected struct ParaStyleFile"},
        {"a paragraph style naming a length twice", point + R"("runs":[],"paras":[{"space_after":1,"space_after":2}]})",
         "duplicate field `space_after`"},
        {"tabs as null", point + R"("runs":[],"para":{"tabs":null}})", "invalid type: unit value, expected a sequence"},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir / "bad.tarnolite";
        const std::string line = prefix + row.members + "}";
        write_file(path, native_file(line));
        const Outcome outcome = run_program({"run", "--in", path});
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(outcome.err,
                  "tarnolite-cli: open " + path + ": not a Tarnolite file: " + row.message + " at line 4 column 3\n")
            << line;
    }
}

}  // namespace
}  // namespace tarnolite_e2e
