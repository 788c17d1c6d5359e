#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "cmd/fileio/load.hpp"
#include "cmd/fileio/save.hpp"
#include "engine_support.hpp"
#include "fileio_support.hpp"
#include "tarnolite/engine/cmd/fileio/losses.hpp"
#include "tarnolite/engine/command_override.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/format/base64.hpp"

namespace tarnolite_engine::cmd::fileio::save {
namespace {

using nlohmann::json;
using tarnolite_engine::testing::ScratchDir;
using tarnolite_engine::testing::read_all;
namespace fs = std::filesystem;

tarnolite_doc::Document read_native(const std::string& path) {
    auto read = load::native_file(read_all(path));
    EXPECT_TRUE(read) << (read ? "" : read.error().message());
    return read ? std::move(read->document) : tarnolite_doc::Document{};
}

// A session holding three_rects, titled Untitled-1, never saved.
class SaveCommands : public ::testing::Test {
protected:
    SaveCommands() {
        tarnolite_doc::Document doc = tarnolite_engine::testing::three_rects();
        doc.title = "Untitled-1";
        session.add_document(std::move(doc), std::nullopt);
        session.prefs.templates_folder = dir / "Templates/Mine";
    }
    DocState& state() { return *session.active_doc(); }
    void edit() {
        auto done = session.edit("Move", [](tarnolite_doc::Document& d, auto&) -> EngineResult<void> {
            tarnolite_engine::testing::move_right(d, 2, 5.0);
            return {};
        });
        ASSERT_TRUE(done);
    }
    json run(std::string_view id, const json& params) {
        auto got = session.execute(id, params);
        EXPECT_TRUE(got) << (got ? "" : got.error().message());
        return got ? *got : json();
    }

    ScratchDir dir;
    Session session;
};

TEST_F(SaveCommands, NeverSavedDocumentAnswersItsDataInline) {
    state().mark_unsaved();
    const json got = run("document.save", json::object());
    EXPECT_EQ(got.at("format"), "tarnolite");
    EXPECT_EQ(got.at("name"), "Untitled-1.tarnolite");
    EXPECT_EQ(got.at("warnings"), json::array());
    EXPECT_FALSE(got.contains("folder"));
    EXPECT_FALSE(got.contains("path"));
    const auto bytes = tarnolite_format::base64_decode(got.at("dataBase64").get<std::string>());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(got.at("bytes"), bytes->size());
    EXPECT_TRUE(load::native_file(*bytes));
    EXPECT_TRUE(state().modified());
    EXPECT_FALSE(state().file_path);
}

TEST_F(SaveCommands, SaveAsGivesTheDocumentItsFileAndSaveReusesItsOptions) {
    edit();
    const std::string path = dir / "plan.tarnolite";
    const json got = run("file.saveAs", {{"path", path}, {"compress", true}, {"modified", 1700000000}});
    EXPECT_EQ(got.at("path"), path);
    EXPECT_EQ(got.at("format"), "tarnolite");
    EXPECT_EQ(got.at("modified"), 1700000000);
    EXPECT_EQ(got.at("bytes"), fs::file_size(path));
    EXPECT_EQ(state().file_path, path);
    EXPECT_EQ(state().title(), "plan.tarnolite");
    EXPECT_FALSE(state().modified());
    EXPECT_EQ(state().document->metadata.modified, 1700000000);
    EXPECT_EQ(state().document->metadata.created, 1700000000);
    auto gzip = [&] {
        const auto bytes = read_all(path);
        return bytes.size() > 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
    };
    EXPECT_TRUE(gzip());

    // A later save without options writes the same file the same way.
    edit();
    const json again = run("document.save", {{"modified", nullptr}});
    EXPECT_EQ(again.at("path"), path);
    EXPECT_EQ(again.at("modified"), nullptr);
    EXPECT_TRUE(gzip());
    EXPECT_FALSE(state().modified());
    EXPECT_EQ(read_native(path).node(tarnolite_doc::node::NodeId{2})->geometric_bounds()->x0, 10.0);
}

TEST_F(SaveCommands, CompressionPreferenceIsTheDefaultOfSaves) {
    session.prefs.use_compression = true;
    const std::string path = dir / "pref.tarnolite";
    run("file.saveAs", {{"path", path}});
    EXPECT_EQ(read_all(path).at(0), 0x1f);
    EXPECT_TRUE(state().format_options.empty());
    // Versions 1 and 2 are never compressed by default.
    run("file.saveCopy", {{"path", dir / "old.tarnolite"}, {"version", 2}});
    EXPECT_EQ(read_all(dir / "old.tarnolite").at(0), '{');
}

TEST_F(SaveCommands, CopyAndTemplateLeaveTheDocumentAsItIs) {
    const std::string own = dir / "own.tarnolite";
    run("file.saveAs", {{"path", own}});
    edit();

    const std::string copy = dir / "copy.tarnolite";
    const json copied = run("file.saveCopy", {{"path", copy}});
    EXPECT_EQ(copied.at("path"), copy);
    EXPECT_FALSE(copied.contains("modified"));
    EXPECT_EQ(state().file_path, own);
    EXPECT_TRUE(state().modified());
    EXPECT_EQ(read_native(copy).node(tarnolite_doc::node::NodeId{2})->geometric_bounds()->x0, 5.0);

    const json inline_copy = run("file.saveCopy", json::object());
    EXPECT_EQ(inline_copy.at("name"), "own copy.tarnolite");
    EXPECT_EQ(inline_copy.at("folder"), dir.path().string());

    // The template is written as such, wherever the format or path point.
    const std::string tpl = dir / "t.pdf";
    const json written = run("file.saveAsTemplate", {{"path", tpl}, {"format", "pdf"}});
    EXPECT_EQ(written.at("format"), "template");
    EXPECT_TRUE(read_native(tpl).template_);
    EXPECT_FALSE(state().document->template_);
    EXPECT_EQ(state().file_path, own);
    EXPECT_TRUE(state().modified());
    // Planning a template creates the missing templates folder.
    EXPECT_TRUE(fs::is_directory(dir / "Templates/Mine"));

    const json offered = run("file.saveAsTemplate", json::object());
    EXPECT_EQ(offered.at("name"), "own template.qztemplate");
    EXPECT_EQ(offered.at("folder"), dir / "Templates/Mine");

    // document.save with the template format is a copy too.
    run("document.save", {{"path", dir / "t2.qztemplate"}});
    EXPECT_EQ(state().file_path, own);
    EXPECT_EQ(state().format, "tarnolite");
}

TEST_F(SaveCommands, SeparateArtboardsWriteAFileEach) {
    tarnolite_doc::Document doc = tarnolite_engine::testing::three_rects();
    doc.artboards = std::vector<tarnolite_doc::Artboard>{
        {1, "Left", {0, 0, 15, 10}}, {2, "Middle", {20, 0, 35, 10}}, {3, "", {40, 0, 50, 10}}};
    session.add_document(std::move(doc), std::nullopt);
    const std::string path = dir / "boards.tarnolite";
    const json got = run("file.saveAs", {{"path", path}, {"separateArtboards", true}});
    const json files = json::array({path, dir / "boards-Left.tarnolite", dir / "boards-Middle.tarnolite",
                                    dir / "boards-Artboard-3.tarnolite"});
    EXPECT_EQ(got.at("files"), files);
    EXPECT_EQ(got.at("path"), path);
    // Each artboard's file holds that artboard alone and the art touching it.
    const auto middle = read_native(dir / "boards-Middle.tarnolite");
    ASSERT_EQ(middle.artboards.size(), 1u);
    EXPECT_EQ(middle.artboards[0].name, "Middle");
    EXPECT_TRUE(middle.node(tarnolite_doc::node::NodeId{3}));
    EXPECT_FALSE(middle.node(tarnolite_doc::node::NodeId{2}));
    EXPECT_FALSE(middle.node(tarnolite_doc::node::NodeId{4}));

    const json two = run("file.saveCopy", {{"path", dir / "two.tarnolite"}, {"separateArtboards", true},
                                           {"range", " 2 "}});
    EXPECT_EQ(two.at("files").size(), 2u);
    const json ignored = run("file.saveCopy", {{"path", dir / "none.tarnolite"}, {"range", "2"}});
    EXPECT_FALSE(ignored.contains("files"));
    const auto refused = session.execute("file.saveCopy", {{"path", dir / "bad.tarnolite"},
                                                           {"separateArtboards", true}, {"range", "4"}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), bad("file.saveCopy", "range `4`: `4` is not a number from 1 to 3"));
    EXPECT_FALSE(fs::exists(dir / "bad.tarnolite"));
}

TEST_F(SaveCommands, RefusalsWriteNothing) {
    struct Case {
        const char* id;
        json params;
        std::string message;
    };
    const std::string list = "tarnolite, template, pdf, svg, svgz, ai";
    const Case cases[] = {
        {"document.save", {{"path", dir / "a.txt"}},
         "invalid parameters for `document.save`: Save writes " + list +
             ", not Text: use document.export for other formats"},
        {"file.saveAs", {{"path", dir / "a.x"}, {"format", "Foo"}},
         "invalid parameters for `file.saveAs`: unknown format `Foo` (Save writes " + list + ")"},
        {"file.saveAs", {{"path", dir / "a.x"}, {"options", 3}},
         "invalid parameters for `file.saveAs`: options must be an object (see file.formatOptions)"},
        {"file.saveAs", {{"path", dir / "a.x"}, {"modified", 1.5}},
         "invalid parameters for `file.saveAs`: modified must be Unix seconds (an integer) or null"},
        {"file.saveAs", {{"path", dir / "a.x"}, {"version", 2}, {"compress", true}},
         "invalid parameters for `file.saveAs`: version 2 files can't be compressed: only version 3 and later "
         "open compressed files"},
        {"file.saveAs", {{"path", dir / "a.svg"}, {"options", {{"svg", 1}}}},
         "invalid parameters for `file.saveAs`: `svg` must be an object of SVG options (see document.formats)"},
        {"file.saveAs", {{"path", dir / "a.svg"}, {"decimals", 8}},
         "invalid parameters for `document.export`: SVG options: decimals must be 1\u20137 (got 8)"},
        {"file.saveCopy", {{"path", dir / "a.pdf"}},
         "invalid parameters for `document.export`: no encoder for PDF yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        const auto got = session.execute(c.id, c.params);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().message(), c.message);
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_FALSE(state().file_path);
}

TEST_F(SaveCommands, LossyOverwriteIsRefusedUnlessAcknowledged) {
    const std::string source = dir.write("from.tarnolite", "old bytes");
    state().file_path = source;
    state().lossy_source = source;
    state().import_warnings = {std::string(load::PDF_PART_ONLY)};
    edit();

    const auto refused = session.execute("document.save", json::object());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), EngineError::Kind::InvalidParams);
    EXPECT_EQ(refused.error().command_id(), "document.save");
    EXPECT_EQ(refused.error().detail().rfind(source + " is the file this document was read from", 0), 0u);
    EXPECT_EQ(read_all(source), tarnolite_engine::testing::bytes_of("old bytes"));
    EXPECT_TRUE(state().modified());

    // Writing elsewhere is allowed; the record stays for later saves.
    run("file.saveAs", {{"path", dir / "elsewhere.tarnolite"}});
    EXPECT_EQ(state().lossy_source, source);
    EXPECT_FALSE(session.execute("file.saveAs", {{"path", source}}));

    run("file.saveAs", {{"path", source}, {"acknowledgeLoss", true}});
    EXPECT_TRUE(load::native_file(read_all(source)));
}

TEST_F(SaveCommands, RevertReloadsTheSavedFile) {
    EXPECT_EQ(can_revert(session), unavailable("the document has never been saved"));
    const std::string path = dir / "r.tarnolite";
    run("file.saveAs", {{"path", path}});
    EXPECT_EQ(can_revert(session), unavailable("no changes since the last save"));
    edit();
    const std::uint64_t uid = state().uid;
    EXPECT_TRUE(can_revert(session));
    EXPECT_EQ(run("file.revert", json::object()), (json{{"path", path}}));
    EXPECT_FALSE(state().modified());
    EXPECT_EQ(state().uid, uid);
    EXPECT_EQ(state().file_path, path);
    EXPECT_EQ(state().document->node(tarnolite_doc::node::NodeId{2})->geometric_bounds()->x0, 0.0);
    EXPECT_TRUE(state().history.undo.empty());

    // A file that can no longer be read leaves the document as it is.
    edit();
    fs::remove(path);
    const auto gone = tarnolite_engine::cmd::testing::run_unchecked(session, "file.revert", json::object());
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().message().rfind(path + ": ", 0), 0u);
    EXPECT_TRUE(state().modified());
}

TEST_F(SaveCommands, FormatOptionsShowTheValuesLastSaved) {
    const json png = run("file.formatOptions", {{"format", "png"}});
    EXPECT_EQ(png.at("id"), "png");
    for (const auto& [name, option] : png.at("options").items()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(option.at("value"), option.at("default"));
    }
    ASSERT_EQ(png.at("saveFormats").size(), 6u);
    EXPECT_EQ(png.at("saveFormats")[1], (json{{"id", "template"}, {"label", "Tarnolite Template"},
                                              {"extensions", {"qztemplate"}}}));

    run("file.saveAs", {{"path", dir / "o.tarnolite"}, {"version", 3}});
    const json native = run("file.formatOptions", json::object());
    EXPECT_EQ(native.at("id"), "tarnolite");
    EXPECT_EQ(native.at("options").at("version").at("value"), 3);
    EXPECT_EQ(native.at("options").at("compress").at("value"), false);

    const auto psb = session.execute("file.formatOptions", {{"format", "psb"}});
    ASSERT_FALSE(psb);
    EXPECT_EQ(psb.error(), bad("file.formatOptions", "`psb` is no writable format (see document.formats)"));
    Session empty;
    const auto none = empty.execute("file.formatOptions", json::object());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->at("id"), "tarnolite");
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fileio::save
