// The edit and document commands as a script drives them: one `run` over a
// small drawing (a 300 x 200 artboard, path 2 from 10,20 to 110,70 with a
// 2 pt stroke, group 3 holding path 4 from 150,100 to 200,150), each step's
// answer read from its line, and refusals ending the run in words.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "program.hpp"

namespace tarnolite_e2e {
namespace {

using nlohmann::json;

struct EditCommands : ::testing::Test {
    TempDir dir;
    std::string fixture;

    void SetUp() override {
        fixture = dir / "basic.json";
        std::filesystem::copy_file(std::filesystem::path(TARNOLITE_E2E_DATA) / "basic.json", fixture);
    }

    // `run --in basic.json` with the steps (id, then params when not empty).
    Outcome run(const std::vector<std::pair<std::string, json>>& steps) {
        std::vector<std::string> args{"run", "--in", fixture};
        for (const auto& [id, params] : steps) {
            args.insert(args.end(), {"--cmd", id});
            if (!params.is_null()) args.insert(args.end(), {"--params", params.dump()});
        }
        return run_program(args, {}, dir.path());
    }

    // The result of every command step, in order.
    std::vector<json> results(const std::vector<std::pair<std::string, json>>& steps) {
        const Outcome outcome = run(steps);
        EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
        std::vector<json> out;
        for (const std::string& line : lines_of(outcome.out)) {
            const json step = json::parse(line);
            if (step["step"] == "cmd") out.push_back(step["result"]);
        }
        return out;
    }

    // What the last step refused with.
    std::string refusal(const std::vector<std::pair<std::string, json>>& steps) {
        const Outcome outcome = run(steps);
        EXPECT_EQ(outcome.exit_code, 1);
        return outcome.err;
    }
};

json layer_children(const json& document) {
    json ids = json::array();
    for (const json& child : document["layers"][0]["kind"]["children"]) ids.push_back(child["id"]);
    return ids;
}

TEST_F(EditCommands, ClearAndDuplicate) {
    const auto r = results({{"edit.clear", {{"ids", {4, 3}}}},
                            {"document.json", nullptr},
                            {"edit.undo", nullptr},
                            {"edit.clear", {{"ids", {1}}}},
                            {"select.set", {{"ids", {2}}}},
                            {"edit.duplicate", {{"dx", "5"}}},
                            {"document.json", nullptr},
                            {"document.node", {{"id", 5}}},
                            {"edit.undo", nullptr}});
    ASSERT_EQ(r.size(), 9u);
    // The group and its member go once.
    EXPECT_EQ(r[0], nullptr);
    EXPECT_EQ(layer_children(r[1]), json({2}));
    EXPECT_EQ(r[2], (json{{"undone", "Clear"}}));
    // Only a layer named: nothing to delete and no step (the next undo is the duplicate's).
    EXPECT_EQ(r[3], nullptr);
    // A text offset duplicates in place, the copy directly above its source.
    EXPECT_EQ(r[5], (json{{"ids", {5}}}));
    EXPECT_EQ(layer_children(r[6]), json({2, 5, 3}));
    EXPECT_EQ(r[7]["kind"]["path"]["subpaths"][0]["anchors"][0]["p"], json({10.0, 20.0}));
    EXPECT_EQ(r[8], (json{{"undone", "Duplicate"}}));
    EXPECT_NE(refusal({{"edit.clear", {{"ids", {99}}}}}).find("no such object id 99"), std::string::npos);
}

TEST_F(EditCommands, RulerGuides) {
    const auto r = results({{"guide.add", {{"pos", 100}}},
                            {"guide.add", {{"pos", 50}, {"vertical", true}, {"artboard", 0}}},
                            {"guide.list", nullptr},
                            {"edit.undo", nullptr},
                            {"edit.redo", nullptr},
                            {"guide.select", {{"indexes", {1, 1}}}},
                            {"view.guides.clear", nullptr},
                            {"edit.undo", nullptr},
                            {"view.guides.lock", nullptr}});
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[0], (json{{"index", 0}}));
    EXPECT_EQ(r[1], (json{{"index", 1}}));
    EXPECT_EQ(r[2], json::parse(R"([{"index":0,"pos":100.0,"selected":false,"vertical":false},
                                    {"artboard":0,"index":1,"pos":50.0,"selected":false,"vertical":true}])"));
    EXPECT_EQ(r[3], (json{{"undone", "New Guide"}}));
    EXPECT_EQ(r[4], (json{{"redone", "New Guide"}}));
    EXPECT_EQ(r[5], (json{{"selected", {1}}}));
    EXPECT_EQ(r[6], (json{{"count", 2}}));
    EXPECT_EQ(r[7], (json{{"undone", "Clear Guides"}}));
    EXPECT_EQ(r[8], (json{{"locked", true}}));
    const struct {
        std::vector<std::pair<std::string, json>> steps;
        std::string message;
    } refusals[] = {
        {{{"guide.add", {{"pos", "100"}}}}, "invalid parameters for `guide.add`: missing number `pos`"},
        {{{"guide.add", {{"pos", 1}, {"artboard", 5}}}}, "no such artboard"},
        {{{"guide.add", {{"pos", 1}}}, {"view.guides.lock", nullptr}, {"guide.select", {{"indexes", {0}}}}},
         "command `guide.select` is not available right now: guides are locked"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.message);
        EXPECT_NE(refusal(c.steps).find(c.message), std::string::npos);
    }
}

TEST_F(EditCommands, SetupInfoPixelsAndSavedSelections) {
    const auto r = results({{"document.setup", nullptr},
                            {"document.setup", {{"units", "mm"}}},
                            {"edit.undo", nullptr},
                            {"document.info", {{"category", "objects"}, {"format", "text"}}},
                            {"select.set", {{"ids", {2}}}},
                            {"object.move", {{"dx", 0.25}, {"dy", 0.75}}},
                            {"object.makePixelPerfect", {{"ids", {2}}}},
                            {"document.node", {{"id", 2}}},
                            {"object.makePixelPerfect", {{"ids", json::array()}}},
                            {"select.set", {{"ids", {2}}}},
                            {"select.save", {{"name", "Front"}}},
                            {"select.set", {{"ids", {4}}}},
                            {"select.recall", {{"name", "Front"}}},
                            {"select.savedList", nullptr}});
    ASSERT_EQ(r.size(), 14u);
    EXPECT_EQ(r[0].size(), 19u) << r[0].dump();
    EXPECT_EQ(r[2], (json{{"undone", "Document Setup"}}));
    EXPECT_EQ(r[3], (json{{"text", "Document Info: basic.json\n\nOBJECTS\nPaths: 2\nGroups: 1\n"}}));
    // Path 2 (2 pt stroke) moved to 10.25,20.75 snaps to whole pixels.
    EXPECT_EQ(r[6], (json{{"count", 1}}));
    EXPECT_EQ(r[7]["kind"]["path"]["subpaths"][0]["anchors"][0]["p"], json({10.0, 21.0}));
    EXPECT_EQ(r[8], (json{{"count", 0}}));
    EXPECT_EQ(r[10], (json{{"name", "Front"}}));
    EXPECT_EQ(r[12], (json{{"count", 1}}));
    EXPECT_EQ(r[13], json({"Front"}));

    std::vector<std::pair<std::string, json>> saves{{"select.set", {{"ids", {2}}}}};
    for (int i = 1; i <= 26; ++i) saves.emplace_back("select.save", json{{"name", "S" + std::to_string(i)}});
    const struct {
        std::vector<std::pair<std::string, json>> steps;
        std::string message;
    } refusals[] = {
        {{{"document.setup", {{"bleed", 72.5}}}}, "invalid parameters for `document.setup`: bleed must be 0"},
        {{{"document.info", {{"category", "Fonts"}}}},
         "invalid parameters for `document.info`: category `Fonts`: one of document, objects,"},
        {{{"select.set", {{"ids", {2}}}}, {"select.save", {{"name", "Front"}}}, {"select.recall", {{"name", "front"}}}},
         "invalid parameters for `select.recall`: no saved selection `front`"},
        {saves, "invalid parameters for `select.save`: a document keeps at most 25 saved selections"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.message);
        EXPECT_NE(refusal(c.steps).find(c.message), std::string::npos);
    }
}

}  // namespace
}  // namespace tarnolite_e2e
