#include "tarnolite/engine/cmd/fileio/pdfimport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tarnolite_engine::cmd::fileio::pdfimport {
namespace {

using nlohmann::json;

LoadOptions read(const json& params) {
    auto got = LoadOptions::from_params("document.open", params);
    EXPECT_TRUE(got) << got.error().message();
    return got ? *got : LoadOptions{};
}

TEST(ImportOptions, DefaultsForMissingOrOddParameters) {
    for (const json& p : {json::object(), json::array({1, 2}), json(nullptr), json{{"unknown", 1}},
                          json{{"layers", nullptr}, {"dxf", nullptr}}, json{{"dxf", json::object()}}}) {
        SCOPED_TRACE(p.dump());
        EXPECT_EQ(read(p), LoadOptions{});
    }
}

TEST(ImportOptions, ReadsWhatIsGiven) {
    EXPECT_EQ(read({{"pages", " all "}}).pages, std::nullopt);
    EXPECT_EQ(read({{"page", "ALL"}}).pages, std::nullopt);
    EXPECT_EQ(read({{"pages", ""}}).pages, "");
    EXPECT_EQ(read({{"page", 3}}).pages, "3");
    EXPECT_EQ(read({{"pages", nullptr}, {"page", 2}}).pages, "2");
    EXPECT_EQ(read({{"pages", 1}, {"page", 2}}).pages, "1");
    EXPECT_EQ(read({{"pages", " 2-3, 5"}}).pages, " 2-3, 5");
    EXPECT_EQ(read({{"crop", "Media"}}).crop_to, CropTo::Media);
    EXPECT_EQ(read({{"cropTo", 5}, {"crop", "trim"}}).crop_to, CropTo::Trim);
    EXPECT_EQ(read({{"password", ""}}).password, std::nullopt);
    EXPECT_EQ(read({{"password", "s3"}}).password, "s3");
    EXPECT_EQ(read({{"colorMode", "CMYK"}}).color_mode, tarnolite_doc::ColorMode::Cmyk);
    EXPECT_EQ(read({{"colorMode", 3}}).color_mode, std::nullopt);
    EXPECT_EQ(read({{"grays", "Black"}}).grays, Grays::Black);
    EXPECT_EQ(read({{"textAs", "OUTLINES"}}).text_as, TextAs::Outlines);
    EXPECT_FALSE(read({{"layers", false}}).layers);
    EXPECT_FALSE(read({{"editingData", false}}).editing_data);

    const DxfImportOptions dxf = read({{"dxf", {{"unit", "MM"}, {"scale", 0.000001}, {"fitTo", {10, 4000000}},
                                                 {"layout", "  "}, {"center", false}, {"fit", true}}}}).dxf;
    EXPECT_EQ(dxf.unit, tarnolite_doc::Unit::Millimeters);
    EXPECT_EQ(dxf.scale, 0.000001);
    EXPECT_EQ(dxf.fit_to, (std::pair{10.0, 4000000.0}));
    EXPECT_EQ(dxf.layout, std::nullopt);
    EXPECT_FALSE(dxf.center);
    EXPECT_TRUE(dxf.fit);
    EXPECT_EQ(read({{"dxf", {{"layout", " Sheet 1"}, {"scale", 1000000}}}}).dxf.layout, " Sheet 1");
}

TEST(ImportOptions, Refusals) {
    struct Case {
        json params;
        std::string message;
    };
    const Case cases[] = {
        {{{"pages", true}}, "pages must be a range such as \"2-3\" or a page number, not true"},
        {{{"page", {1, 2}}}, "pages must be a range such as \"2-3\" or a page number, not [1,2]"},
        {{{"cropTo", " crop"}}, "cropTo must be one of bounding, art, crop, trim, bleed, media"},
        {{{"colorMode", "Gray"}}, "colorMode must be rgb or cmyk, not `gray`"},
        {{{"grays", "Ink"}}, "grays must be \"profile\" or \"black\", not `ink`"},
        {{{"textAs", "paths"}}, "textAs must be one of text, outlines"},
        {{{"layers", "yes"}}, "layers must be true or false"},
        {{{"editingData", 1}}, "editingData must be true or false"},
        {{{"dxf", {1}}}, "dxf must be an object of DXF import options"},
        {{{"dxf", {{"fitTo", {1}}}}}, "dxf: invalid length 1, expected an array of length 2"},
        {{{"dxf", {{"fitTo", {1, 2, 3}}}}}, "dxf: invalid length 3, expected fewer elements in array"},
        {{{"dxf", {{"fitTo", {"a"}}}}}, "dxf: invalid type: string \"a\", expected f64"},
        {{{"dxf", {{"fitTo", {0, 10}}}}}, "dxf fitTo must be [width, height], positive"},
        {{{"dxf", {{"fitTo", {10, 5000000}}}}}, "dxf fitTo must be [width, height], positive"},
        {{{"dxf", {{"scale", 0}}}}, "dxf scale must be a positive number up to 1000000, not 0"},
        {{{"dxf", {{"scale", -1}}}}, "dxf scale must be a positive number up to 1000000, not -1"},
        {{{"dxf", {{"scale", 1000001}}}}, "dxf scale must be a positive number up to 1000000, not 1000001"},
        {{{"dxf", {{"unit", "furlong"}}}}, "dxf unit `furlong`: a unit such as mm, cm, in or pt"},
        {{{"dxf", {{"center", "no"}, {"unit", 5}}}}, "dxf: invalid type: string \"no\", expected a boolean"},
        {{{"dxf", {{"fit", 1.5}}}}, "dxf: invalid type: floating point `1.5`, expected a boolean"},
        {{{"dxf", {{"layout", {{"a", 1}}}}}}, "dxf: invalid type: map, expected a string"},
        {{{"dxf", {{"scale", true}}}}, "dxf: invalid type: boolean `true`, expected f64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        const auto got = LoadOptions::from_params("document.pdfInfo", c.params);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().kind(), EngineError::Kind::InvalidParams);
        EXPECT_EQ(got.error().message(), "invalid parameters for `document.pdfInfo`: " + c.message);
    }
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fileio::pdfimport
