#include "tarnolite/engine/cmd/fileio/registry.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::fileio {
namespace {

using nlohmann::json;

TEST(FormatRegistry, LookupByIdOrExtension) {
    struct Case {
        std::string_view name;
        std::optional<std::string_view> id;
    };
    const Case cases[] = {
        {"PNG", "png"},         {".png", "png"},          {"..png", "png"},       {"png8", "png8"},
        {"jpeg", "jpg"},        {"JPG", "jpg"},           {"tif", "tiff"},        {".TIFF", "tiff"},
        {"qztemplate", "template"}, {"ombrelune", "tarnolite"}, {"galvinthorp", "tarnolite"},
        {"afdesign", "affinity"}, {"AFPUB", "affinity"},  {"svgz", "svgz"},       {"psb", "psb"},
        {"", std::nullopt},     {".", std::nullopt},      {"...", std::nullopt},  {"dwg", std::nullopt},
        {"p ng", std::nullopt}, {"json", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Format* f = format(c.name);
        if (!c.id) {
            EXPECT_EQ(f, nullptr);
        } else {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->id, *c.id);
        }
    }
}

TEST(FormatRegistry, TableShape) {
    ASSERT_EQ(formats().size(), FORMAT_COUNT);
    // Two records share an option table where the formats share options.
    EXPECT_EQ(format_by_id("tarnolite")->options.data(), format_by_id("template")->options.data());
    EXPECT_EQ(format_by_id("gif")->options.data(), format_by_id("png8")->options.data());
    struct Count {
        std::string_view id;
        std::size_t options;
    };
    for (const Count c : {Count{"tarnolite", 8}, {"svg", 19}, {"pdf", 18}, {"ai", 6}, {"png", 9}, {"jpg", 14},
                          {"gif", 15}, {"webp", 10}, {"tiff", 12}, {"bmp", 16}, {"txt", 3}, {"dxf", 14},
                          {"eps", 16}, {"emf", 4}, {"tga", 9}, {"psd", 13}, {"ait", 0}, {"affinity", 0}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(format_by_id(c.id)->options.size(), c.options);
    }
    for (const Format& f : formats()) {
        for (const FormatOption& o : f.options) {
            SCOPED_TRACE(fmt::format("{}.{}", f.id, o.name));
            EXPECT_FALSE(o.description.empty());
            EXPECT_FALSE(json::parse(o.default_json, nullptr, false).is_discarded());
        }
    }
}

TEST(FormatRegistry, ExtensionAndStemOfPaths) {
    struct Case {
        std::string_view path;
        std::optional<std::string_view> ext;
        std::string_view stem;
    };
    const Case cases[] = {
        {"archive.tar.GZ", "gz", "archive.tar"},
        {"/work/Plan.Tarnolite", "tarnolite", "Plan"},
        {".bashrc", std::nullopt, ".bashrc"},
        {"noext", std::nullopt, "noext"},
        {"..", std::nullopt, ".."},
        {"a/..", std::nullopt, "a/.."},
        {"/", std::nullopt, "/"},
        {"out.", "", "out"},
        {"a.b.c", "c", "a.b"},
        {"dir.x/file", std::nullopt, "file"},
        {"dir/", std::nullopt, "dir"},
        {"bad\xFF.p\xFEng", "p\xEF\xBF\xBDng", "bad\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto ext = extension(c.path);
        EXPECT_EQ(ext, c.ext ? std::optional<std::string>(*c.ext) : std::nullopt);
        EXPECT_EQ(path_stem(c.path), c.stem);
    }
}

TEST(FormatRegistry, WritableFormat) {
    using Opt = std::optional<std::string_view>;
    struct Case {
        Opt name;
        Opt path;
        std::string_view id_or_error;
    };
    const std::string dwg = "DWG is not available (no openly licensed writer exists): export DXF instead, which CAD apps open";
    const std::string pict = "PICT is a retired format and is not supported: convert the file to PDF or PNG first";
    const Case cases[] = {
        {"DWG", std::nullopt, dwg},
        {std::nullopt, "drawing.PCT", pict},
        {".pic", std::nullopt, pict},
        {"Foo", std::nullopt, "unknown format `Foo` (see document.formats)"},
        {std::nullopt, "a.XYZ", "unknown extension `.xyz`: pass `format` (see document.formats)"},
        {std::nullopt, "out", "png"},
        {std::nullopt, "out.", "png"},
        {std::nullopt, std::nullopt, "png"},
        {"ait", std::nullopt, "PDF-compatible .ait template files can be opened but not written (see document.formats)"},
        {"psb", std::nullopt, "PSB files can be opened but not written (see document.formats)"},
        {std::nullopt, "x.afdesign", "Affinity files can be opened but not written (see document.formats)"},
        {"svg", "x.pdf", "svg"},
        {"png8", "x.gif", "png8"},
        {std::nullopt, "x.png", "png"},
        {std::nullopt, "x.JPEG", "jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.name.value_or("-"), c.path.value_or("-")));
        const auto got = writable_format(c.name, c.path);
        if (got) {
            EXPECT_EQ((*got)->id, c.id_or_error);
        } else {
            EXPECT_EQ(got.error(), c.id_or_error);
        }
    }
}

TEST(FormatRegistry, ExportAndOpenExtensions) {
    const std::vector<std::string_view> expected{"tarnolite", "svg", "svgz", "pdf", "ai",  "png", "jpg",
                                                 "gif",       "webp", "tif", "bmp", "qztemplate", "txt",
                                                 "dxf",       "eps", "emf", "wmf", "tga", "psd"};
    EXPECT_EQ(export_extensions(), expected);
    EXPECT_EQ(open_extensions().size(), 26u);
    // Every extension offered for opening names a readable format.
    for (std::string_view e : open_extensions()) {
        SCOPED_TRACE(e);
        const Format* f = format(e);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->read);
    }
}

TEST(FormatRegistry, DocumentFormatsCommand) {
    Session session;
    const auto got = session.execute("document.formats", json{{"ignored", 1}});
    ASSERT_TRUE(got) << got.error().message();
    const json& r = *got;
    ASSERT_EQ(r["formats"].size(), FORMAT_COUNT);
    EXPECT_EQ(r["readable"], json({"tarnolite", "svg", "svgz", "pdf", "ai", "ait", "png", "jpg", "gif", "webp",
                                   "tiff", "bmp", "template", "dxf", "eps", "emf", "wmf", "psd", "affinity", "psb"}));
    EXPECT_EQ(r["writable"], json({"tarnolite", "svg", "svgz", "pdf", "ai", "png", "jpg", "gif", "webp", "tiff",
                                   "bmp", "template", "png8", "txt", "dxf", "eps", "emf", "wmf", "tga", "psd"}));
    EXPECT_EQ(r["openExtensions"].size(), 26u);
    EXPECT_EQ(r["unsupported"],
              json::parse(R"([{"id":"dwg","label":"DWG","extensions":["dwg"],"hint":"DWG is not available (no openly licensed writer exists): export DXF instead, which CAD apps open"},
                              {"id":"pict","label":"PICT","extensions":["pict","pct","pic"],"hint":"PICT is a retired format and is not supported: convert the file to PDF or PNG first"}])"));

    const json& pdf = r["formats"][3];
    EXPECT_EQ(pdf["id"], "pdf");
    EXPECT_EQ(pdf["mime"], "application/pdf");
    EXPECT_EQ(pdf["options"].begin().key(), "advanced");
    EXPECT_EQ((--pdf["options"].end()).key(), "useArtboards");
    EXPECT_EQ(pdf["options"]["flattenerPreset"]["default"], "");
    EXPECT_EQ(pdf["options"]["preserveEditing"]["default"], true);
    EXPECT_EQ(pdf["options"]["artboards"]["default"], nullptr);
    EXPECT_EQ(r["formats"][15]["options"]["colors"]["default"], "true");
    EXPECT_EQ(r["formats"][1]["options"]["useArtboards"]["default"], true);
    EXPECT_EQ(r["formats"][0]["extensions"], json({"tarnolite", "ombrelune", "galvinthorp"}));
    EXPECT_EQ(r["formats"][0]["options"]["version"], json({{"type", "integer"}, {"default", 4},
                                                          {"description", r["formats"][0]["options"]["version"]["description"]}}));
    // A query: nothing is journaled.
    EXPECT_TRUE(session.journal.empty());
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fileio
