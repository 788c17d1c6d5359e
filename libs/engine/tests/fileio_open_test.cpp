#include "cmd/fileio/load.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine_support.hpp"
#include "fileio_support.hpp"
#include "tarnolite/engine/cmd/fileio/pdfimport.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/engine/file_access.hpp"
#include "tarnolite/format/base64.hpp"
#include "tarnolite/format/writer.hpp"
#include "tarnolite/render/encode/png.hpp"

namespace tarnolite_engine::cmd::fileio::load {
namespace {

using nlohmann::json;
using tarnolite_engine::testing::bytes_of;
using tarnolite_engine::testing::png_head;
using tarnolite_engine::testing::ScratchDir;
namespace fs = std::filesystem;

std::vector<std::uint8_t> native_bytes(std::string title = "", bool is_template = false, std::uint32_t version = 4) {
    tarnolite_doc::Document doc = tarnolite_engine::testing::three_rects();
    doc.title = std::move(title);
    doc.template_ = is_template;
    tarnolite_format::SaveOptions options = tarnolite_format::SaveOptions::for_doc(doc);
    options.version = version;
    auto bytes = tarnolite_format::save_with(doc, options);
    EXPECT_TRUE(bytes) << bytes.error().message();
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

std::string b64(const std::vector<std::uint8_t>& bytes) { return tarnolite_format::base64_encode(bytes); }

// ---- command file input

TEST(CommandFileInput, PathOrInlineData) {
    ScratchDir dir;
    const std::string file = dir.write("a.bin", "from disk");
    struct Case {
        std::string_view what;
        json params;
        std::string bytes;
        std::string name;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"path", {{"path", file}}, "from disk", file, file},
        {"inline, named", {{"name", "x.svg"}, {"dataBase64", "aGVsbG8="}}, "hello", "x.svg", std::nullopt},
        {"inline without a name", {{"dataBase64", "aGVs bG8="}}, "hello", "Untitled", std::nullopt},
        {"both: the path wins", {{"path", file}, {"dataBase64", "aGVsbG8="}}, "from disk", file, file},
        {"a path that is no string counts as absent", {{"path", 3}, {"dataBase64", "aGVsbG8="}}, "hello", "Untitled",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = source(c.params, "document.open");
        ASSERT_TRUE(got) << got.error().message();
        EXPECT_EQ(got->bytes, bytes_of(c.bytes));
        EXPECT_EQ(got->name, c.name);
        EXPECT_EQ(got->path, c.path);
    }
}

TEST(CommandFileInput, Refusals) {
    struct Case {
        json params;
        std::string message;
    };
    const Case cases[] = {
        {json::object(), "invalid parameters for `file.newFromTemplate`: give path, or name and dataBase64"},
        {json::array({1}), "invalid parameters for `file.newFromTemplate`: give path, or name and dataBase64"},
        {{{"path", nullptr}, {"dataBase64", 5}}, "invalid parameters for `file.newFromTemplate`: give path, or name and dataBase64"},
        {{{"dataBase64", "a$b="}}, "invalid parameters for `file.newFromTemplate`: bad base64"},
        {{{"dataBase64", "abc"}}, "invalid parameters for `file.newFromTemplate`: bad base64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        const auto got = source(c.params, "file.newFromTemplate");
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().kind(), EngineError::Kind::InvalidParams);
        EXPECT_EQ(got.error().message(), c.message);
    }
}

TEST(CommandFileInput, PathsAreConfinedToTheReadRoot) {
    ScratchDir dir;
    const std::string inside = dir.write("in/a.tarnolite", native_bytes());
    const std::string outside = dir.write("out/b.tarnolite", native_bytes());
    auto roots = file_access::AutomationRoots::create(dir / "in", std::nullopt);
    ASSERT_TRUE(roots);
    file_access::with_scope(*roots, [&] {
        EXPECT_TRUE(source(json{{"path", inside}}, "document.open"));
        const auto refused = source(json{{"path", outside}}, "document.open");
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.error().message().starts_with("automation path rejected: outside the read root"));
        // Inline data is not a file access.
        EXPECT_TRUE(source(json{{"dataBase64", b64(native_bytes())}}, "document.open"));
    });
}

// ---- detection

TEST(OpenDetection, ContentBeatsTheExtension) {
    const std::vector<std::uint8_t> native = native_bytes();
    std::vector<std::uint8_t> emf(44, 0);
    emf[0] = 1;
    emf[40] = ' ', emf[41] = 'E', emf[42] = 'M', emf[43] = 'F';
    std::vector<std::uint8_t> not_emf = emf;
    not_emf[43] = 'X';
    const std::vector<std::uint8_t> wmf_placeable{0xD7, 0xCD, 0xC6, 0x9A, 0, 0};
    const std::vector<std::uint8_t> wmf_header{1, 0, 9, 0, 0, 3, 0, 0};
    const std::vector<std::uint8_t> psd{'8', 'B', 'P', 'S', 0, 1, 0, 0};
    const std::vector<std::uint8_t> psb{'8', 'B', 'P', 'S', 0, 2, 0, 0};
    const std::vector<std::uint8_t> psd_v3{'8', 'B', 'P', 'S', 0, 3, 0, 0};
    const std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10};
    const std::vector<std::uint8_t> affinity{0x00, 0xFF, 0x4B, 0x41, 0, 0};
    const std::vector<std::uint8_t> gzip{0x1F, 0x8B, 8, 0};
    const std::vector<std::uint8_t> eps_dos{0xC5, 0xD0, 0xD3, 0xC6, 0, 0};
    const std::vector<std::uint8_t> ico{0, 0, 1, 0, 1, 0};
    struct Case {
        std::string_view name;
        std::vector<std::uint8_t> bytes;
        std::optional<std::string_view> id;
    };
    const Case cases[] = {
        {"photo.jpg", png_head(), "png"},
        {"photo.png", jpeg, "jpg"},
        {"drawing.json", native, "tarnolite"},
        {"drawing.svg", native, "tarnolite"},
        {"drawing.qztemplate", native, "template"},
        {"poster.ai", bytes_of("%PDF-1.7\n"), "ai"},
        {"poster.ait", bytes_of("%PDF-1.7\n"), "ait"},
        {"poster.pdf", bytes_of("%PDF-1.7\n"), "pdf"},
        {"poster.ai", bytes_of("%!PS-Adobe-3.0\n"), "ai"},
        {"poster.txt", bytes_of("%!PS-Adobe-3.0 EPSF-3.0\n"), "eps"},
        {"poster", eps_dos, "eps"},
        {"plan.bin", bytes_of("  0\nSECTION\n  2\nHEADER\n"), "dxf"},
        {"plan.bin", bytes_of("999\nmade here\n0\nSECTION\n"), "dxf"},
        {"pic.bin", emf, "emf"},
        {"pic.wmf", not_emf, "wmf"},  // no WMF test after an EMF-like start: by the extension
        {"pic.bin", not_emf, std::nullopt},
        {"pic.bin", wmf_placeable, "wmf"},
        {"pic.bin", wmf_header, "wmf"},
        {"a.bin", psd, "psd"},
        {"a.bin", psb, "psb"},
        {"a.psd", psd_v3, "psd"},  // not a PSD signature: the extension decides
        {"a.bin", affinity, "affinity"},
        {"a.bin", gzip, "svgz"},
        {"a.bin", bytes_of("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), "svg"},
        {"icon.png", ico, "png"},  // the codec knows icons, the registry does not: the extension decides
        {"a.png", {}, "png"},
        {"notes.txt", bytes_of("hello"), std::nullopt},
        {"plan.dwg", bytes_of("AC1032"), std::nullopt},
        {"a.PNG8", bytes_of("hello"), std::nullopt},  // png8 cannot be read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Format* f = detect(c.name, c.bytes);
        if (!c.id) {
            EXPECT_EQ(f, nullptr) << f->id;
        } else {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->id, *c.id);
        }
    }
}

TEST(OpenDetection, ImageFormatTakesTheFirstKnownExtension) {
    constexpr std::array<std::string_view, 2> tiff{"tiff", "tif"};
    constexpr std::array<std::string_view, 2> unknown_first{"xyz", "png"};
    constexpr std::array<std::string_view, 2> png8_first{"png8", "gif"};
    EXPECT_EQ(image_format({"tiff", tiff})->id, "tiff");
    EXPECT_EQ(image_format({"x", unknown_first})->id, "png");
    // png8 names a record that cannot be read; later extensions are not tried.
    EXPECT_EQ(image_format({"x", png8_first}), nullptr);
}

// ---- opening

class OpenDocument : public ::testing::Test {
protected:
    EngineResult<json> open(const json& params) { return session.execute("document.open", params); }

    Session session;
    ScratchDir dir;
};

TEST_F(OpenDocument, NativeFileByPathKeepsItsPathAndTitle) {
    const std::string path = dir.write("Plan.json", native_bytes("Inner title"));
    const auto got = open(json{{"path", path}});
    ASSERT_TRUE(got) << got.error().message();
    EXPECT_EQ((*got)["index"], 0);
    EXPECT_EQ((*got)["format"], "tarnolite");
    EXPECT_EQ((*got)["restored"], false);
    EXPECT_EQ((*got)["warnings"], json::array());
    EXPECT_EQ((*got)["missingLinks"], json::array());
    EXPECT_EQ((*got)["title"], "Plan.json");
    const DocState& state = *session.active_doc();
    EXPECT_EQ(state.file_path, path);
    EXPECT_EQ(state.format, "tarnolite");
    EXPECT_EQ(state.document->title, "Inner title");
    EXPECT_FALSE(state.modified());
    EXPECT_EQ(session.journal.size(), 1u);
}

TEST_F(OpenDocument, InlineDataKeepsNoPath) {
    const auto got = open(json{{"dataBase64", b64(native_bytes())}});
    ASSERT_TRUE(got) << got.error().message();
    EXPECT_EQ((*got)["title"], "Untitled");
    EXPECT_FALSE(session.active_doc()->file_path);

    const auto named = open(json{{"name", "dir/Named.tarnolite"}, {"dataBase64", b64(native_bytes())}});
    ASSERT_TRUE(named);
    EXPECT_EQ((*named)["title"], "Named.tarnolite");
    EXPECT_EQ((*named)["index"], 1);
}

TEST_F(OpenDocument, TemplatesOpenUntitled) {
    const std::string tpl = dir.write("brochure.qztemplate", native_bytes("Brochure"));
    const std::string flagged = dir.write("flagged.tarnolite", native_bytes("", true));
    session.untitled_counter = 4;

    const auto a = open(json{{"path", tpl}});
    ASSERT_TRUE(a) << a.error().message();
    EXPECT_EQ((*a)["format"], "template");
    EXPECT_EQ((*a)["title"], "Untitled-5");
    EXPECT_FALSE(session.active_doc()->file_path);
    EXPECT_EQ(session.active_doc()->format, "tarnolite");

    const auto b = open(json{{"path", flagged}});
    ASSERT_TRUE(b);
    EXPECT_EQ((*b)["title"], "Untitled-6");
    EXPECT_FALSE(session.active_doc()->document->template_);

    // Any readable file opens as a new untitled document from a template.
    const std::string plain = dir.write("plain.tarnolite", native_bytes("Plain"));
    const auto c = session.execute("file.newFromTemplate", json{{"path", plain}});
    ASSERT_TRUE(c) << c.error().message();
    EXPECT_EQ(*c, json({{"index", 2}, {"title", "Untitled-7"}, {"format", "tarnolite"}, {"warnings", json::array()},
                        {"restored", false}, {"missingLinks", json::array()}, {"modifiedLinks", json::array()},
                        {"updatedLinks", json::array()}}));
    EXPECT_FALSE(session.active_doc()->file_path);
    EXPECT_EQ(session.untitled_counter, 7u);
}

TEST_F(OpenDocument, OlderNativeFilesAreMarkedConvertedWhenOpenedByPath) {
    const std::string v3 = dir.write("old.tarnolite", native_bytes("", false, 3));
    const std::string legacy_ext = dir.write("older.ombrelune", native_bytes());
    const auto a = open(json{{"path", v3}});
    ASSERT_TRUE(a) << a.error().message();
    EXPECT_EQ((*a)["title"], "old [Converted]");
    EXPECT_TRUE(session.active_doc()->converted);

    const auto b = open(json{{"path", legacy_ext}});
    ASSERT_TRUE(b);
    EXPECT_EQ((*b)["title"], "older [Converted]");

    // Inline data keeps no path, so nothing is marked.
    const auto c = open(json{{"name", "old.tarnolite"}, {"dataBase64", b64(native_bytes("", false, 3))}});
    ASSERT_TRUE(c);
    EXPECT_EQ((*c)["title"], "old.tarnolite");
    EXPECT_FALSE(session.active_doc()->converted);

    session.prefs.append_converted = false;
    const auto d = open(json{{"path", v3}});
    ASSERT_TRUE(d);
    EXPECT_EQ((*d)["title"], "old.tarnolite");
}

TEST_F(OpenDocument, ImagesAreDetectedByContent) {
    const std::vector<std::uint8_t> rgba(4 * 3 * 2, 0x80);
    auto png = tarnolite_render::encode::png::encode(rgba, 3, 2, {});
    ASSERT_TRUE(png);
    const std::string path = dir.write("photo.jpg", *png);
    const auto got = open(json{{"path", path}});
    ASSERT_TRUE(got) << got.error().message();
    EXPECT_EQ((*got)["format"], "png");
    EXPECT_EQ((*got)["title"], "photo.jpg");
    EXPECT_EQ((*got)["warnings"], json::array());
    // An image is imported: the document keeps no path to save over.
    EXPECT_FALSE(session.active_doc()->file_path);
    EXPECT_EQ(session.active_doc()->document->images.size(), 1u);
}

TEST_F(OpenDocument, RefusalsLeaveTheSessionAsItWas) {
    ASSERT_EQ(::mkfifo((dir / "pipe.tarnolite").c_str(), 0600), 0);
    struct Case {
        json params;
        std::string message;
    };
    const std::string notes = dir.write("notes.txt", "just words");
    const std::string pdf = dir.write("poster.pdf", "%PDF-1.7\n%\xE2\xE3\n");
    const std::string ai = dir.write("poster.ai", "%!PS-Adobe-3.0\n");
    const Case cases[] = {
        {{{"path", "/dev/zero"}},
         "/dev/zero: not a regular file (a device, pipe or socket can't be read as a file)"},
        {{{"path", dir / "pipe.tarnolite"}},
         dir / "pipe.tarnolite" + ": not a regular file (a device, pipe or socket can't be read as a file)"},
        {{{"path", dir.path().string()}}, dir.path().string() + ": Is a directory"},
        {{{"path", dir / "missing.svg"}}, dir / "missing.svg" + ": No such file or directory"},
        {{{"path", notes}}, fmt::format("can't open `{}`: not a format Tarnolite reads (see document.formats)", notes)},
        {{{"name", "dir/plan.dwg"}, {"dataBase64", b64(bytes_of("AC1032"))}},
         "can't open `plan.dwg`: DWG is not available (no openly licensed writer exists): export DXF instead, which "
         "CAD apps open"},
        {{{"name", "old.PCT"}, {"dataBase64", b64(bytes_of("pict"))}},
         "can't open `old.PCT`: PICT is a retired format and is not supported: convert the file to PDF or PNG first"},
        {{{"path", pdf}}, "PDF files can't be opened yet"},
        {{{"path", ai}}, "PDF-compatible .ai files can't be opened yet"},
        {{{"name", "a.svg"}, {"dataBase64", b64(bytes_of("<svg><g></svg>"))}}, "SVG parse error: mismatched tag"},
        {{{"name", "a.bin"}, {"dataBase64", b64({0x1F, 0x8B, 8, 0})}}, "SVG parse error: not a valid SVGZ file: "},
        {{{"name", "a.eps"}, {"dataBase64", b64(bytes_of("%!PS-Adobe-3.0 EPSF-3.0"))}}, "EPS files can't be opened yet"},
        {{{"name", "a.dxf"}, {"dataBase64", b64(bytes_of("0\nSECTION\n"))}}, "DXF files can't be opened yet"},
        {{{"name", "a.afdesign"}, {"dataBase64", b64({0x00, 0xFF, 0x4B, 0x41})}}, "Affinity files can't be opened yet"},
        {{{"name", "a.png"}, {"dataBase64", ""}}, "not an image Tarnolite reads (see document.formats)"},
        {{{"name", "a.json"}, {"dataBase64", b64(bytes_of("{\"format\": \"tarnolite\", \"version\": 99}"))}},
         "not a Tarnolite file: "},
        {{{"dataBase64", b64(native_bytes())}, {"colorMode", "grey"}},
         "invalid parameters for `document.open`: colorMode must be rgb or cmyk, not `grey`"},
        {{{"dataBase64", b64(native_bytes())}, {"colorMode", "cmyk"}},
         "opening in another colour mode isn't available yet: open the file without colorMode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        const auto got = open(c.params);
        ASSERT_FALSE(got);
        EXPECT_TRUE(got.error().message().starts_with(c.message)) << got.error().message();
        EXPECT_TRUE(session.documents.empty());
        EXPECT_EQ(session.untitled_counter, 0u);
    }
    // The colour mode the document already has converts nothing.
    EXPECT_TRUE(open(json{{"dataBase64", b64(native_bytes())}, {"colorMode", "RGB"}}));
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fileio::load
