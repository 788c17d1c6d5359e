#include "tarnolite/engine/cmd/fileio/losses.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cmd/fileio/load.hpp"
#include "engine_support.hpp"
#include "fileio_support.hpp"
#include "tarnolite/engine/cmd/fileio/pdfimport.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"

namespace tarnolite_engine::cmd::fileio::load {
namespace {

using nlohmann::json;
using tarnolite_engine::testing::ScratchDir;
namespace fs = std::filesystem;

TEST(ImportLosses, Summary) {
    const std::vector<std::string> three{"a", "b", "c"};
    EXPECT_EQ(losses_summary(three), "\u201Ca\u201D; \u201Cb\u201D; \u201Cc\u201D");
    const std::vector<std::string> five{"a", "b", "c", "d", "e"};
    EXPECT_EQ(losses_summary(five), "\u201Ca\u201D; \u201Cb\u201D; \u201Cc\u201D; 2 more");
    const std::vector<std::string> one{"only"};
    EXPECT_EQ(losses_summary(one), "\u201Conly\u201D");
}

// Opening records the losses of a read and the path they came from; the
// overwrite check then refuses writes over that file.
class LossyOverwrite : public ::testing::Test {
protected:
    void SetUp() override {
        source = dir.write("poster.ai", "%PDF-1.7\n");
        opened = &open_lossy(source);
    }

    // An AI file read from its PDF part, as its reader reports it.
    DocState& open_lossy(const std::optional<std::string>& path) {
        Loaded loaded{tarnolite_engine::testing::three_rects(), {"kept", std::string(PDF_PART_ONLY), "also kept"},
                      format_by_id("ai"), false, false, false};
        const json answer = open_loaded(session, std::move(loaded), path, pdfimport::LoadOptions{}, AsTemplate::No);
        return session.documents[answer["index"].get<std::size_t>()];
    }

    Session session;
    ScratchDir dir;
    std::string source;
    DocState* opened = nullptr;
};

TEST_F(LossyOverwrite, OpeningRecordsTheLosses) {
    EXPECT_EQ(opened->import_warnings, std::vector<std::string>{std::string(PDF_PART_ONLY)});
    EXPECT_EQ(opened->lossy_source, source);
    // An AI file imported as art keeps no path.
    EXPECT_FALSE(opened->file_path);

    DocState& inline_data = open_lossy(std::nullopt);
    EXPECT_EQ(inline_data.import_warnings.size(), 1u);
    EXPECT_FALSE(inline_data.lossy_source);
    EXPECT_FALSE(overwrite_losses(inline_data, source, json::object()));
}

TEST_F(LossyOverwrite, RefusesTheSourceFileUnlessAcknowledged) {
    const auto refused = check_not_lossy_overwrite(*opened, source, json::object(), "file.saveAs");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), EngineError::Kind::InvalidParams);
    EXPECT_EQ(refused.error().message(),
              "invalid parameters for `file.saveAs`: " + source +
                  " is the file this document was read from, and reading it left things out (\u201C" +
                  std::string(PDF_PART_ONLY) +
                  "\u201D): writing over it would lose them for good. Write another file instead, or pass "
                  "acknowledgeLoss: true to replace it anyway");

    struct Case {
        json params;
        bool refused;
    };
    for (const Case& c : {Case{{{"acknowledgeLoss", true}}, false}, {{{"acknowledgeLoss", false}}, true},
                          {{{"acknowledgeLoss", "true"}}, true}, {{{"acknowledgeLoss", 1}}, true},
                          {json::array({true}), true}}) {
        SCOPED_TRACE(c.params.dump());
        EXPECT_EQ(overwrite_losses(*opened, source, c.params).has_value(), c.refused);
    }
}

TEST_F(LossyOverwrite, SameFileThroughAnotherSpelling) {
    fs::create_directory_symlink(dir.path(), dir / "link");
    fs::create_directory(dir / "sub");
    const fs::path cwd = fs::current_path();
    fs::current_path(dir.path());
    EXPECT_TRUE(overwrite_losses(*opened, "poster.ai", json::object()));
    EXPECT_TRUE(overwrite_losses(*opened, "./sub/../poster.ai", json::object()));
    EXPECT_TRUE(overwrite_losses(*opened, dir / "link/poster.ai", json::object()));
    // A new file does not canonicalise and is spelled differently.
    EXPECT_FALSE(overwrite_losses(*opened, dir / "poster-2.ai", json::object()));
    fs::current_path(cwd);
    EXPECT_TRUE(check_not_lossy_overwrite(*opened, dir / "elsewhere.pdf", json::object(), "document.export"));
}

TEST_F(LossyOverwrite, DeletedSourceMatchesOnlyItsOwnSpelling) {
    fs::remove(source);
    EXPECT_TRUE(overwrite_losses(*opened, source, json::object()));
    EXPECT_FALSE(overwrite_losses(*opened, dir / "./poster.ai", json::object()));
}

TEST_F(LossyOverwrite, NoLossesNoProtection) {
    DocState& clean = session.documents[session.add_document(tarnolite_engine::testing::three_rects(), source)];
    EXPECT_FALSE(overwrite_losses(clean, source, json::object()));
    EXPECT_TRUE(check_not_lossy_overwrite(clean, source, json::object(), "document.save"));
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fileio::load
