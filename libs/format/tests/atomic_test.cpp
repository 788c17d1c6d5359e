// Atomic replacement: a failure at any step leaves the old file and no
// temporary file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tarnolite/format/atomic.hpp"

namespace tarnolite_format::atomic {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class AtomicTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("tarnolite-atomic-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    const fs::path& dir() const { return m_dir; }

    static void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string get(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Names in the folder that look like our temporary files.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(m_dir)) {
            const std::string name = e.path().filename().string();
            if (name.starts_with(".") && name.ends_with(".tmp")) out.push_back(name);
        }
        return out;
    }
    static Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

private:
    fs::path m_dir;
};

TEST_F(AtomicTest, CreatesAndReplacesLeavingNoTemporaryFile) {
    const fs::path target = dir() / "report.tarnolite";
    ASSERT_TRUE(write_atomic(target, bytes("first")).has_value());
    EXPECT_EQ(get(target), "first");
    const std::string big(100'000, 'x');
    ASSERT_TRUE(write_atomic(target, bytes(big)).has_value());
    EXPECT_EQ(get(target), big);
    ASSERT_TRUE(write_atomic(target, Bytes{}).has_value());
    EXPECT_EQ(get(target), "");
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(AtomicTest, AFailureAtAnyStepKeepsTheOldFile) {
    const fs::path target = dir() / "kept.tarnolite";
    put(target, "old content");
    for (Step failing : {Step::Create, Step::Write, Step::Flush, Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        const std::error_code no_space = std::make_error_code(std::errc::no_space_on_device);
        const auto result = write_atomic(target, bytes(std::string(50'000, 'n')),
                                         [&](Step step) { return step == failing ? no_space : std::error_code(); });
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, no_space);
        EXPECT_EQ(result.error().message(), no_space.message());
        EXPECT_EQ(get(target), "old content");
        EXPECT_TRUE(leftovers().empty());
    }
    // A missing target stays missing.
    const fs::path fresh = dir() / "fresh.tarnolite";
    const auto result = write_atomic(fresh, bytes("new"), [](Step step) {
        return step == Step::Flush ? std::make_error_code(std::errc::io_error) : std::error_code();
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(AtomicTest, ARefusedRenameRemovesTheTemporaryFile) {
    // A non-empty folder cannot be replaced by a file.
    const fs::path target = dir() / "busy";
    fs::create_directories(target / "inside");
    const auto result = write_atomic(target, bytes("data"));
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_TRUE(leftovers().empty());
    // A folder that does not exist fails at the creation.
    EXPECT_FALSE(write_atomic(dir() / "missing" / "file", bytes("data")).has_value());
    EXPECT_FALSE(fs::exists(dir() / "missing"));
}

TEST_F(AtomicTest, WritesThroughSymbolicLinks) {
    const fs::path real = dir() / "real.tarnolite";
    const fs::path link = dir() / "link.tarnolite";
    put(real, "before");
    fs::create_symlink(real, link);
    ASSERT_TRUE(write_atomic(link, bytes("after")).has_value());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(get(real), "after");

    const fs::path dangling = dir() / "dangling";
    fs::create_symlink(dir() / "nowhere", dangling);
    EXPECT_FALSE(write_atomic(dangling, bytes("x")).has_value());
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_FALSE(fs::exists(dir() / "nowhere"));
    EXPECT_TRUE(leftovers().empty());
}

// Renaming over a device, a pipe or a socket would replace it with a plain
// file (run as root, over a system device): anything but a missing or
// regular target is refused before a byte is written, directly or through a
// link, and stays what it was.
TEST_F(AtomicTest, RefusesTargetsThatAreNotRegularFiles) {
    const fs::path pipe = dir() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path folder = dir() / "folder";
    fs::create_directory(folder);
    const fs::path socket_path = dir() / "socket";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.string().size(), sizeof address.sun_path);
    std::copy_n(socket_path.c_str(), socket_path.string().size(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const fs::path link = dir() / "link-to-pipe";
    fs::create_symlink(pipe, link);

    const std::string not_regular = "not a regular file (a device, pipe or socket can't be read as a file)";
    const struct {
        const char* name;
        fs::path target;
        std::string text;
    } cases[] = {
        {"pipe", pipe, not_regular},
        {"socket", socket_path, not_regular},
        {"link to a pipe", link, not_regular},
        {"folder", folder, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto written = write_atomic(c.target, bytes("data"));
        ASSERT_FALSE(written.has_value());
        EXPECT_EQ(written.error().message(), c.text);
    }
    ::close(sock);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_socket(socket_path));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(AtomicTest, TemporaryNamesAreHiddenSiblingsWithARisingCounter) {
    const auto first = temp_path(dir() / "report.tarnolite");
    const auto second = temp_path(dir() / "report.tarnolite");
    ASSERT_TRUE(first && second);
    const std::string prefix = ".report.tarnolite." + std::to_string(::getpid()) + "-";
    const std::string a = first->filename().string();
    const std::string b = second->filename().string();
    ASSERT_TRUE(a.starts_with(prefix) && a.ends_with(".tmp")) << a;
    EXPECT_EQ(first->parent_path(), dir());
    const auto counter = [&](const std::string& name) {
        return std::stoull(name.substr(prefix.size(), name.size() - prefix.size() - 4));
    };
    EXPECT_EQ(counter(b), counter(a) + 1);

    for (const char* bad : {"/", "/tmp/.."}) {
        const auto refused = temp_path(bad);
        ASSERT_FALSE(refused.has_value()) << bad;
        EXPECT_EQ(refused.error().message(), std::string(bad) + ": not a file path");
        EXPECT_EQ(refused.error().code, std::make_error_code(std::errc::invalid_argument));
    }
}

TEST_F(AtomicTest, CopyNewNeverOverwritesNorLeavesAPartialCopy) {
    const fs::path source = dir() / "source.otf";
    const std::string content(20'000, 'f');
    put(source, content);
    const fs::path copy = dir() / "copy.otf";
    ASSERT_TRUE(copy_new(source, copy).has_value());
    EXPECT_EQ(get(copy), content);

    put(copy, "mine");
    EXPECT_FALSE(copy_new(source, copy).has_value());
    EXPECT_EQ(get(copy), "mine");

    const fs::path none = dir() / "none.otf";
    EXPECT_FALSE(copy_new(dir() / "missing.otf", none).has_value());
    EXPECT_FALSE(fs::exists(none));
    // Reading a folder fails after the destination was made: it goes again.
    EXPECT_FALSE(copy_new(dir(), none).has_value());
    EXPECT_FALSE(fs::exists(none));
}

}  // namespace
}  // namespace tarnolite_format::atomic
