// CMYK and profiled raster exports of RGB and CMYK documents, run through the
// program: the files carry the working CMYK separation and the ICC profiles.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program.hpp"

namespace tarnolite_e2e {
namespace {

std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t find(const std::vector<std::uint8_t>& b, std::string_view needle, std::size_t from = 0) {
    for (std::size_t i = from; i + needle.size() <= b.size(); ++i) {
        if (std::equal(needle.begin(), needle.end(), b.begin() + static_cast<std::ptrdiff_t>(i))) return i;
    }
    return std::string::npos;
}

// A 20 x 20 pt document on a white artboard background, exported with the
// given parameters.
Outcome export_page(const TempDir& dir, const std::string& mode, const std::string& params) {
    return run_program({"run", "--cmd", "file.new", "--params",
                        R"({"width":20,"height":20,"backgroundContents":"white","colorMode":")" + mode + R"("})",
                        "--cmd", "document.export", "--params", params},
                       {}, dir.path());
}

TEST(ColourExports, CmykJpegTiffAndPsdOfRgbAndCmykDocuments) {
    for (const std::string mode : {"rgb", "cmyk"}) {
        for (const std::string file : {"a.jpg", "a.tif", "a.psd"}) {
            SCOPED_TRACE(mode + " " + file);
            TempDir dir;
            const Outcome outcome = export_page(dir, mode, R"({"path":")" + file + R"(","colorModel":"cmyk"})");
            ASSERT_EQ(outcome.exit_code, 0) << outcome.err << outcome.out;
            const auto bytes = file_bytes(dir / file);
            ASSERT_FALSE(bytes.empty());
            if (file == "a.jpg") {
                // Adobe segment after APP0, then the profile in APP2.
                const std::size_t adobe = find(bytes, "Adobe");
                const std::size_t icc = find(bytes, "ICC_PROFILE");
                ASSERT_NE(adobe, std::string::npos);
                ASSERT_NE(icc, std::string::npos);
                EXPECT_LT(adobe, icc);
                EXPECT_NE(find(bytes, "prtrCMYKLab "), std::string::npos);
            }
            if (file == "a.psd") {
                EXPECT_NE(find(bytes, std::string("8BIM\x04\x0F", 6)), std::string::npos);
            }
        }
    }
}

TEST(ColourExports, RgbJpegCarriesTheSrgbProfile) {
    TempDir dir;
    const Outcome outcome = export_page(dir, "rgb", R"({"path":"a.jpg"})");
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    const auto bytes = file_bytes(dir / "a.jpg");
    const std::size_t icc = find(bytes, "ICC_PROFILE");
    ASSERT_NE(icc, std::string::npos);
    EXPECT_EQ(find(bytes, "ICC_PROFILE", icc + 1), std::string::npos);
    // The description is a UTF-16 text: look for its letters one apart.
    EXPECT_NE(find(bytes, std::string("s\0R\0G\0B\0 \0I\0E\0C", 15)), std::string::npos);
    const std::size_t header = icc + 14;
    ASSERT_LT(header + 36, bytes.size());
    const std::uint8_t date[12] = {0x07, 0xEA, 0x00, 0x01, 0x00, 0x01, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(date), std::end(date), bytes.begin() + static_cast<std::ptrdiff_t>(header + 24)));
}

}  // namespace
}  // namespace tarnolite_e2e
