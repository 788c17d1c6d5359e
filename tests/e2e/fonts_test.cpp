// The font list commands through the program, with the font folders cut down
// to the system's shared ones: no Windows folders, no application folder and
// an empty home, so none of the built-in families is installed as well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "program.hpp"

using tarnolite_e2e::Outcome;
using tarnolite_e2e::run_program;
using tarnolite_e2e::TempDir;
using json = nlohmann::json;

namespace {

class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* key : {"WINDIR", "LOCALAPPDATA", "APPDATA", "HOME", "XDG_DATA_HOME"}) {
            const char* v = std::getenv(key);
            m_saved.emplace_back(key, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(key);
        }
        ::setenv("HOME", m_home.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_home.path().c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [key, value] : m_saved) {
            if (value) ::setenv(key.c_str(), value->c_str(), 1);
            else ::unsetenv(key.c_str());
        }
    }
    // The JSON result of one command step.
    json step(const std::string& command, const std::string& params = "{}") {
        Outcome outcome = run_program({"run", "--cmd", command, "--params", params});
        EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
        return json::parse(outcome.out).at("result");
    }

    TempDir m_home;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

}  // namespace

TEST_F(Fonts, FontListHoldsTheBuiltInFamiliesInOrder) {
    json families = step("text.fontList").at("families");
    std::vector<std::string> names = families.get<std::vector<std::string>>();
    std::vector<std::size_t> at;
    for (const char* family : {"Inter", "JetBrains Mono", "Source Sans 3", "Source Serif 4"}) {
        auto it = std::find(names.begin(), names.end(), family);
        ASSERT_NE(it, names.end()) << family;
        at.push_back(std::size_t(it - names.begin()));
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    EXPECT_EQ(step("text.rescanFonts").at("families"), families.size());

    EXPECT_EQ(step("text.fontList", R"({"family":"source sans 3"})"),
              json::parse(R"({"family":"Source Sans 3","styles":["Regular","Semibold","Bold","Italic"]})"));
    Outcome nope = run_program({"run", "--cmd", "text.fontList", "--params", R"({"family":"Nope Sans"})"});
    EXPECT_EQ(nope.exit_code, 1);
    EXPECT_NE(nope.err.find("invalid parameters for `text.fontList`: font family `Nope Sans` is not available"),
              std::string::npos)
        << nope.err;
}

TEST_F(Fonts, AFontInTheApplicationFolderIsListed) {
    TempDir appdata;
    std::filesystem::create_directories(appdata.path() / "Tarnolite" / "Fonts");
    std::filesystem::copy_file(std::filesystem::path(TARNOLITE_E2E_DATA) / "fixture-serif.ttf",
                               appdata.path() / "Tarnolite" / "Fonts" / "fixture-serif.ttf");
    ::setenv("APPDATA", appdata.path().c_str(), 1);
    auto names = step("text.fontList").at("families").get<std::vector<std::string>>();
    EXPECT_NE(std::find(names.begin(), names.end(), "Fixture Serif"), names.end());
    EXPECT_EQ(step("text.fontList", R"({"family":"FIXTURE SERIF"})"),
              json::parse(R"({"family":"Fixture Serif","styles":["Regular"]})"));
}

TEST_F(Fonts, FontsOfADocumentWithoutText) {
    EXPECT_EQ(step("text.fonts"), json::array());
    Outcome none = run_program({"run", "--cmd", "file.close", "--cmd", "text.fonts"});
    EXPECT_EQ(none.exit_code, 1);
}
