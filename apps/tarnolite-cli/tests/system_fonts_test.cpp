#include "system_fonts.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnolite_cli::system_fonts {
namespace {

namespace fs = std::filesystem;

class FontFolders : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarnolite-fonts-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    std::string write(const std::string& relative, std::string bytes) {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::string folder(const std::string& relative) const { return (m_root / relative).string(); }

    fs::path m_root;
};

TEST_F(FontFolders, ListsFontFilesByTheirFirstBytesSortedAndOnce) {
    const std::string ttf = write("a/Sans.ttf", std::string("\0\1\0\0rest", 8));
    const std::string otf = write("a/deep/er/Serif.otf", "OTTOrest");
    const std::string ttc = write("b/Faces.ttc", "ttcfrest");
    const std::string mac = write("b/Old", "true....");
    write("a/readme.txt", "plain text");
    write("a/short.ttf", "OT");
    write("a/fonts.dir", "");

    // The same folder twice lists each file once.
    const std::vector<std::string> folders{folder("b"), folder("a"), folder("a"), folder("missing")};
    std::vector<std::string> expected{ttf, otf, ttc, mac};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(font_files_in(folders), expected);
}

TEST_F(FontFolders, DoesNotFollowFolderLinksIntoALoop) {
    const std::string ttf = write("a/Sans.ttf", std::string("\0\1\0\0", 4));
    fs::create_directory_symlink(m_root / "a", m_root / "a" / "loop");
    const std::vector<std::string> folders{folder("a")};
    EXPECT_EQ(font_files_in(folders), std::vector<std::string>{ttf});
}

TEST(FontFolderList, TakesTheUserFoldersFromTheEnvironment) {
    const char* old_home = std::getenv("HOME");
    const char* old_data = std::getenv("XDG_DATA_HOME");
    const std::string saved_home = old_home ? old_home : "";
    const std::string saved_data = old_data ? old_data : "";

    ::setenv("HOME", "/home/ada", 1);
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(font_folders(), (std::vector<std::string>{"/usr/share/fonts", "/usr/local/share/fonts",
                                                        "/home/ada/.local/share/fonts", "/home/ada/.fonts"}));
    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(font_folders()[2], "/data/fonts");

    if (old_home) ::setenv("HOME", saved_home.c_str(), 1); else ::unsetenv("HOME");
    if (old_data) ::setenv("XDG_DATA_HOME", saved_data.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace tarnolite_cli::system_fonts
