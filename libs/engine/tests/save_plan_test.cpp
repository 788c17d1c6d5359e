#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "cmd/fileio/save.hpp"
#include "engine_support.hpp"
#include "fileio_support.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::fileio::save {
namespace {

using nlohmann::json;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodePtr;
namespace fs = std::filesystem;

class SavePlanning : public ::testing::Test {
protected:
    SavePlanning() {
        tarnolite_doc::Document doc = testing::three_rects();
        doc.title = "Untitled-3";
        session.add_document(std::move(doc), std::nullopt);
        session.prefs.templates_folder = dir / "T";
    }
    SavePlan plan(SaveKind kind, const json& params) {
        auto got = save_plan(session, kind, params);
        EXPECT_TRUE(got) << (got ? "" : got.error().message());
        return got ? std::move(*got) : SavePlan{};
    }
    DocState& state() { return *session.active_doc(); }

    testing::ScratchDir dir;
    Session session;
};

TEST_F(SavePlanning, ChoosesFormatTargetAndName) {
    SavePlan p = plan(SaveKind::Save, json::object());
    EXPECT_EQ(p.format->id, "tarnolite");
    EXPECT_FALSE(p.path);
    EXPECT_EQ(p.name, "Untitled-3.tarnolite");
    EXPECT_FALSE(p.folder);

    // An extension the registry doesn't know saves the document's own format.
    p = plan(SaveKind::Save, {{"path", dir / "a.backup"}});
    EXPECT_EQ(p.format->id, "tarnolite");
    EXPECT_EQ(p.path, dir / "a.backup");

    p = plan(SaveKind::Template, {{"path", dir / "x.pdf"}, {"format", "pdf"}});
    EXPECT_EQ(p.format->id, "template");
    EXPECT_EQ(p.path, dir / "x.pdf");
    EXPECT_EQ(p.name, "Untitled-3 template.qztemplate");

    // Formats by id or extension, any case, leading dots.
    for (const char* name : {"SVG", ".ai", "ombrelune", "qztemplate"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(save_format_of(name));
    }

    // A document opened from a PDF saves PDF to its path; another format
    // goes inline.
    state().file_path = dir / "doc.pdf";
    state().format = "pdf";
    p = plan(SaveKind::Save, json::object());
    EXPECT_EQ(p.format->id, "pdf");
    EXPECT_EQ(p.path, dir / "doc.pdf");
    EXPECT_EQ(p.folder, dir.path().string());
    p = plan(SaveKind::Save, {{"format", "svg"}});
    EXPECT_FALSE(p.path);
    EXPECT_EQ(p.name, "doc.svg");
    EXPECT_FALSE(plan(SaveKind::SaveAs, json::object()).path);
    EXPECT_EQ(plan(SaveKind::Copy, json::object()).name, "doc copy.pdf");

    // Converted and recovered documents never save over their file unasked.
    state().format = "tarnolite";
    state().converted = true;
    EXPECT_FALSE(plan(SaveKind::Save, json::object()).path);
}

TEST_F(SavePlanning, GathersOptionsFlatAndNested) {
    SavePlan p = plan(SaveKind::Save, {{"preview", true}, {"options", {{"preview", false}, {"bogus", 1}}},
                                       {"path", dir / "p.tarnolite"}, {"modified", -86400}});
    EXPECT_EQ(p.options.size(), 1u);
    EXPECT_EQ(p.options.at("preview").get(), json(true));
    EXPECT_EQ(p.modified.seconds, -86400);

    p = plan(SaveKind::Save, {{"format", "svg"}, {"decimals", 2}, {"svg", {{"decimals", 5}}},
                              {"options", {{"minify", true}, {"decimals", 1}}}});
    EXPECT_EQ(p.options.at("decimals").get(), json(5));
    EXPECT_EQ(p.options.at("minify").get(), json(true));
    const auto refused = save_plan(session, SaveKind::Save, {{"format", "svg"}, {"svg", 3}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              bad("document.save", "`svg` must be an object of SVG options (see document.formats)"));

    // Unknown names give empty options, so the remembered ones apply.
    state().format_options = {{"compress", json(true)}};
    p = plan(SaveKind::Save, {{"options", {{"nothing", 1}}}});
    EXPECT_EQ(p.options.at("compress").get(), json(true));
    EXPECT_TRUE(reads_option(*format_by_id("pdf"), "standard"));
    EXPECT_FALSE(reads_option(*format_by_id("svg"), "standard"));
}

TEST_F(SavePlanning, TemplatesFolderIsMadeOrItsNearestAncestorOffered) {
    EXPECT_EQ(plan(SaveKind::Template, {{"path", dir / "elsewhere.qztemplate"}}).folder, dir / "T");
    EXPECT_TRUE(fs::is_directory(dir / "T"));

    // A file stands where a folder should be: the folder above it is offered.
    dir.write("F", "not a folder");
    session.prefs.templates_folder = dir / "F/Inner";
    EXPECT_EQ(plan(SaveKind::Template, json::object()).folder, dir.path().string());
}

// Three rectangles side by side, a group reaching over two artboards and a
// degenerate path that draws nothing.
TEST(KeepOn, KeepsWhatTouchesTheArtboard) {
    using namespace tarnolite_engine::testing;
    tarnolite_doc::Document doc = document_with({share(layer(
        1, {share(rect(2, 0, 0, 10, 10)), share(rect(3, 20, 0, 30, 10)),
            share(group(5, {share(rect(6, 8, 0, 12, 5)), share(rect(7, 40, 0, 45, 5))})),
            share(layer(8, {share(rect(9, 100, 100, 110, 110))}))}))});
    NodePtr top = doc.layers.front();
    keep_on(top, {10, 0, 20, 10});
    std::vector<std::uint64_t> kept;
    for (const NodePtr& child : *top->kind.children()) kept.push_back(child->id.value);
    // Both edge-touching rectangles stay; the group stays whole; a sublayer
    // stays (emptied of art elsewhere).
    EXPECT_EQ(kept, (std::vector<std::uint64_t>{2, 3, 5, 8}));
    EXPECT_TRUE(top->kind.children()->at(3)->kind.children()->empty());
    EXPECT_EQ(top->kind.children()->at(2)->kind.children()->size(), 2u);
    // The source document still holds everything.
    EXPECT_EQ(doc.layers.front()->kind.children()->size(), 4u);
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fileio::save
