// A scratch folder per test for the file commands, and small file builders.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace tarnolite_engine::testing {

namespace fs = std::filesystem;

// The whole content of a file (empty when it can't be read).
inline std::vector<std::uint8_t> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_all(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh, empty folder under the system's temporary folder, removed at the
// end of the test.
class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = fs::temp_directory_path() /
                 fmt::format("tarnolite-{}-{}-{}", info ? info->name() : "test", ::getpid(), counter()++);
        fs::remove_all(m_path);
        fs::create_directories(m_path);
        m_path = fs::canonical(m_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return m_path; }
    std::string operator/(std::string_view rel) const { return (m_path / rel).string(); }

    std::string write(std::string_view rel, const std::vector<std::uint8_t>& bytes) const {
        const fs::path p = m_path / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    std::string write(std::string_view rel, std::string_view text) const {
        return write(rel, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    fs::path m_path;
};

inline std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// The eight-byte PNG signature followed by an IHDR chunk's start: enough
// for detection, not a whole image.
inline std::vector<std::uint8_t> png_head() {
    return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0};
}

}  // namespace tarnolite_engine::testing
