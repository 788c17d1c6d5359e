#include "tarnolite/engine/cmd/fileio/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <nlohmann/json.hpp>

#include "fileio_support.hpp"
#include "tarnolite/engine/file_access.hpp"

namespace tarnolite_engine::cmd::fileio {
namespace {

using nlohmann::json;
using tarnolite_engine::testing::bytes_of;
using tarnolite_engine::testing::ScratchDir;
namespace fs = std::filesystem;

file_access::SharedRoots roots(std::optional<std::string> read, std::optional<std::string> write) {
    auto made = file_access::AutomationRoots::create(read, write);
    EXPECT_TRUE(made) << made.error();
    return made ? *made : nullptr;
}

TEST(FileHelpers, ReadsRegularFilesOnly) {
    ScratchDir dir;
    const std::string file = dir.write("a.txt", "hello");
    auto read = read_file(file);
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(*read, bytes_of("hello"));

    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {dir / "missing.txt", dir / "missing.txt" + ": No such file or directory"},
        {dir.path().string(), dir.path().string() + ": Is a directory"},
        // Neither endless nor blocking: both refused before a byte is read.
        {"/dev/zero", "/dev/zero: not a regular file (a device, pipe or socket can't be read as a file)"},
        {fifo, fifo + ": not a regular file (a device, pipe or socket can't be read as a file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto got = read_file(c.path);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().kind(), EngineError::Kind::Message);
        EXPECT_EQ(got.error().message(), c.message);
    }
}

// A path holding a NUL would open the file named before it, not the one
// checked: refused by every helper, with or without roots.
TEST(FileHelpers, RefusePathsHoldingANul) {
    ScratchDir dir;
    const std::string file = dir.write("a.txt", "hello");
    const std::string with_nul = file + std::string("\0.png", 5);
    const std::string words = "a file path can't hold a NUL character";
    EXPECT_EQ(read_file(with_nul).error().message(), words);
    EXPECT_EQ(write_file(with_nul, bytes_of("x")).error().message(), words);
    EXPECT_EQ(create_dir(dir / "sub" + std::string("\0x", 2)).error().message(), words);
    EXPECT_FALSE(file_stamp(with_nul));
    EXPECT_EQ(*read_file(file), bytes_of("hello"));
    file_access::with_scope(roots(dir.path().string(), dir.path().string()), [&] {
        EXPECT_EQ(read_file(with_nul).error().message(), words);
    });
}

TEST(FileHelpers, RootsConfineEveryAccess) {
    ScratchDir dir;
    fs::create_directories(dir.path() / "in");
    fs::create_directories(dir.path() / "out");
    const std::string inside = dir.write("in/a.txt", "a");
    const std::string outside = dir.write("out/b.txt", "b");
    file_access::with_scope(roots(dir / "in", dir / "in"), [&] {
        EXPECT_TRUE(read_file(inside));
        const auto refused = read_file(outside);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().kind(), EngineError::Kind::Message);
        EXPECT_TRUE(refused.error().message().starts_with("automation path rejected: outside the read root"))
            << refused.error().message();
        EXPECT_FALSE(file_stamp(outside));
        EXPECT_TRUE(file_stamp(inside));

        const auto written = write_file(dir / "out/new.txt", bytes_of("x"));
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.error().message().starts_with("automation path rejected: outside the write root"));
        EXPECT_FALSE(fs::exists(dir / "out/new.txt"));
        EXPECT_FALSE(create_dir(dir / "out/sub"));
        EXPECT_FALSE(fs::exists(dir / "out/sub"));
        EXPECT_TRUE(write_file(dir / "in/new.txt", bytes_of("x")));
    });
    // Roots that grant reading only refuse every write.
    file_access::with_scope(roots(dir / "in", std::nullopt), [&] {
        const auto written = write_file(dir / "in/other.txt", bytes_of("x"));
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().message(),
                  "automation filesystem access is not granted: write authority is absent: " + dir / "in/other.txt");
        EXPECT_FALSE(fs::exists(dir / "in/other.txt"));
    });
}

TEST(FileHelpers, WriteReplacesAndCreateDirMakesParents) {
    ScratchDir dir;
    const std::string file = dir.write("a.txt", "old");
    ASSERT_TRUE(write_file(file, bytes_of("new content")));
    EXPECT_EQ(*read_file(file), bytes_of("new content"));

    const std::string deep = dir / "x/y/z";
    ASSERT_TRUE(create_dir(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(create_dir(deep));  // already there

    const auto failed = write_file(dir / "missing/a.txt", bytes_of("x"));
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().message().starts_with(dir / "missing/a.txt" + ": ")) << failed.error().message();
}

TEST(FileHelpers, Stamps) {
    ScratchDir dir;
    const std::string file = dir.write("a.txt", "12345");
    struct utimbuf times {
        1'700'000'000, 1'700'000'000
    };
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
    EXPECT_EQ(file_stamp(file), (FileStamp{5, 1'700'000'000'000u}));

    const std::string old = dir.write("old.txt", "ab");
    times = {-1000, -1000};
    ASSERT_EQ(::utime(old.c_str(), &times), 0);
    EXPECT_EQ(file_stamp(old), (FileStamp{2, std::nullopt}));

    EXPECT_FALSE(file_stamp(dir.path().string()));
    EXPECT_FALSE(file_stamp(dir / "missing"));
    EXPECT_FALSE(file_stamp("/dev/null"));
}

TEST(FileHelpers, NamesAndMerging) {
    struct Case {
        std::string_view path;
        std::string_view ext;
        std::string_view name;
    };
    for (const Case c : {Case{"/work/poster.tarnolite", "css", "poster.css"}, {"", "svg", "Untitled.svg"},
                         {".hidden", "png", ".hidden.png"}, {"/work/out/", "svg", "out.svg"},
                         {"a.b.c", "pdf", "a.b.pdf"}, {"/", "png", "Untitled.png"}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(default_name(c.path, c.ext), c.name);
    }

    EXPECT_EQ(absolute_path(""), "");
    EXPECT_EQ(absolute_path("/a/../b"), "/a/../b");
    EXPECT_EQ(absolute_path("rel/x.svg"), (fs::current_path() / "rel/x.svg").string());

    json target = {{"a", 1}, {"b", 2}};
    merge(target, json{{"b", 3}, {"c", 4}});
    EXPECT_EQ(target, json({{"a", 1}, {"b", 3}, {"c", 4}}));
    json scalar = 5;
    merge(scalar, json{{"b", 3}});
    EXPECT_EQ(scalar, 5);
    merge(target, json::array({1}));
    EXPECT_EQ(target.size(), 3u);
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fileio
