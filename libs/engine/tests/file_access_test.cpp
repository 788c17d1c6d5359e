#include "tarnolite/engine/file_access.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cmd/findfiles/plain.hpp"

namespace tarnolite_engine::file_access {
namespace {

namespace fs = std::filesystem;

// A temporary tree:
//   root/            the write root
//     sub/file.txt
//     leave -> ../outside     (a link leaving the root)
//     up -> ..                (a link to the root's parent)
//     into -> sub             (a link staying inside)
//     dangling -> nothing-here
//   Root/            differs from root only in letter case
//   rootx/           shares root's name as a prefix
//   outside/
//   read/            the read root
class FileAccess : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        base = fs::temp_directory_path() / fmt::format("tarnolite-file-access-{}", ::getpid());
        fs::remove_all(base);
        for (const char* dir : {"root/sub", "Root", "rootx", "outside", "read"}) fs::create_directories(base / dir);
        std::ofstream(base / "root/sub/file.txt") << "x";
        fs::create_directory_symlink("../outside", base / "root/leave");
        fs::create_directory_symlink("..", base / "root/up");
        fs::create_directory_symlink("sub", base / "root/into");
        fs::create_symlink("nothing-here", base / "root/dangling");
        base = fs::canonical(base);
        auto made = AutomationRoots::create(path("read"), path("root"));
        ASSERT_TRUE(made) << made.error();
        roots = *made;
    }
    static void TearDownTestSuite() {
        roots.reset();
        fs::remove_all(base);
    }
    static std::string path(std::string_view rel) { return (base / rel).string(); }

    static fs::path base;
    static SharedRoots roots;
};

fs::path FileAccess::base;
SharedRoots FileAccess::roots;

TEST_F(FileAccess, OpeningRoots) {
    EXPECT_EQ(roots->write_root()->canonical(), path("root"));
    EXPECT_EQ(roots->write_root()->plain(), path("root"));
    EXPECT_EQ(roots->read_root()->canonical(), path("read"));

    const auto none = AutomationRoots::create(std::nullopt, std::nullopt);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, nullptr);

    const std::string missing = path("missing");
    EXPECT_EQ(Root::open(missing, Access::Write).error(),
              fmt::format("cannot open the automation write root `{}`: No such file or directory", missing));
    const std::string file = path("root/sub/file.txt");
    EXPECT_EQ(Root::open(file, Access::Read).error(),
              fmt::format("cannot open the automation read root `{}`: not a directory", file));
    // The read root is opened first; its failure is the answer.
    EXPECT_EQ(AutomationRoots::create(missing, file).error(),
              fmt::format("cannot open the automation read root `{}`: No such file or directory", missing));

    // A root given through a link is held in its canonical form.
    const auto through_link = Root::open(path("root/into"), Access::Write);
    ASSERT_TRUE(through_link);
    EXPECT_EQ(through_link->canonical(), path("root/sub"));
}

TEST_F(FileAccess, Checks) {
    const std::string root = path("root");
    auto outside = [&](std::string_view given) {
        return fmt::format("automation path rejected: outside the write root {}: {}", root, given);
    };
    auto device = [](std::string_view given) {
        return fmt::format("automation path rejected: reserved device names are not allowed: {}", given);
    };
    struct Case {
        std::string path;
        Access access;
        std::string expected;  // empty: allowed
    };
    const std::string file = path("root/sub/file.txt");
    const std::vector<Case> cases = {
        {root, Access::Write, ""},
        {root + "/", Access::Write, ""},
        {file, Access::Write, ""},
        {path("root/new/deeper/file.txt"), Access::Write, ""},
        {path("root/sub/../sub/./file.txt"), Access::Write, ""},
        {path("root/into/file.txt"), Access::Write, ""},
        {path("root//sub///file.txt"), Access::Write, ""},
        {path("read/new.txt"), Access::Read, ""},
        // A write root grants no reading, a read root no writing.
        {file, Access::Read,
         fmt::format("automation path rejected: outside the read root {}: {}", path("read"), file)},
        {path("read/new.txt"), Access::Write, outside(path("read/new.txt"))},
        {"", Access::Write, "automation path rejected: path is empty"},
        // Inside the root as text, but the system would open "root/sub/a".
        {path("root/sub/a") + std::string("\0/../../../etc/passwd", 21), Access::Write,
         "automation path rejected: path holds a NUL character"},
        // Reserved device names anywhere in the path.
        {path("root/nul.txt"), Access::Write, device(path("root/nul.txt"))},
        {path("root/con .log"), Access::Write, device(path("root/con .log"))},
        {path("root/aux.tar.gz"), Access::Write, device(path("root/aux.tar.gz"))},
        {path("root/Com1/x"), Access::Write, device(path("root/Com1/x"))},
        {path("root/CONOUT$"), Access::Write, device(path("root/CONOUT$"))},
        {path("root/CONSOLE"), Access::Write, ""},
        {path("root/nul_x"), Access::Write, ""},
        {path("root/COM0"), Access::Write, ""},
        // Containment is decided component by component, byte for byte.
        {path("Root/new.txt"), Access::Write, outside(path("Root/new.txt"))},
        {path("Root"), Access::Write, outside(path("Root"))},
        {path("rootx/new.txt"), Access::Write, outside(path("rootx/new.txt"))},
        {path("root/../outside/new.txt"), Access::Write, outside(path("root/../outside/new.txt"))},
        {path("root/sub/../../rootx"), Access::Write, outside(path("root/sub/../../rootx"))},
        {base.string(), Access::Write, outside(base.string())},
        // Links are followed before comparing.
        {path("root/leave"), Access::Write, outside(path("root/leave"))},
        {path("root/leave/new.txt"), Access::Write, outside(path("root/leave/new.txt"))},
        {path("root/up/outside/x"), Access::Write, outside(path("root/up/outside/x"))},
        {path("root/up/root/sub"), Access::Write, ""},
        {path("root/dangling"), Access::Write,
         fmt::format("automation path rejected: a link that leads nowhere: {}", path("root/dangling"))},
        {path("root/dangling/new.txt"), Access::Write,
         fmt::format("automation path rejected: a link that leads nowhere: {}", path("root/dangling/new.txt"))},
        {path("root/missing/../new.txt"), Access::Write,
         fmt::format("automation path rejected: parent traversal below a folder that doesn't exist: {}",
                     path("root/missing/../new.txt"))},
        {file + "/below", Access::Write,
         fmt::format("automation path rejected: cannot resolve {}/below: Not a directory", file)},
        // A relative path is taken against the current folder.
        {fs::relative(path("root/sub/new.txt")).string(), Access::Write, ""},
        {fs::relative(path("outside/new.txt")).string(), Access::Write,
         outside(fs::relative(path("outside/new.txt")).string())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const CheckResult r = roots->check(c.path, c.access);
        if (c.expected.empty()) {
            EXPECT_TRUE(r) << r.error();
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error(), c.expected);
        }
    }

    auto write_only = AutomationRoots::create(std::nullopt, root);
    ASSERT_TRUE(write_only);
    // Authority comes first, before anything about the path.
    EXPECT_EQ((*write_only)->check(file, Access::Read).error(),
              fmt::format("automation filesystem access is not granted: read authority is absent: {}", file));
    EXPECT_EQ((*write_only)->check("", Access::Read).error(),
              "automation filesystem access is not granted: read authority is absent: ");
}

TEST_F(FileAccess, ScopesOverrideThisThreadAndNest) {
    ASSERT_EQ(current(), nullptr);  // this test program installs no process-wide roots
    EXPECT_TRUE(check_write(path("outside/new.txt")));

    with_scope(roots, [&] {
        EXPECT_EQ(current(), roots);
        EXPECT_FALSE(check_write(path("outside/new.txt")));
        EXPECT_TRUE(check_write(path("root/new.txt")));
        // A scope without roots inside: unconfined, then confined again.
        with_scope(nullptr, [&] {
            EXPECT_EQ(current(), nullptr);
            EXPECT_TRUE(check_write(path("outside/new.txt")));
        });
        EXPECT_EQ(current(), roots);
        // Another thread is not affected by this thread's scope.
        SharedRoots seen = roots;
        std::thread([&] { seen = current(); }).join();
        EXPECT_EQ(seen, nullptr);
        // A scope left by an exception is taken down all the same.
        try {
            with_scope(nullptr, []() -> int { throw std::runtime_error("failed call"); });
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(current(), roots);
    });
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(with_scope(roots, [] { return 7; }), 7);
}

// The process-wide slot can be set only once per process, so this runs in a
// child process of its own.
TEST_F(FileAccess, ProcessRootsAreSetOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto other = AutomationRoots::create(std::nullopt, path("outside"));
            bool ok = confine_process(roots);
            ok = ok && !confine_process(*other);
            ok = ok && current() == roots;
            ok = ok && !check_write(path("outside/new.txt")) && check_write(path("root/new.txt"));
            ok = ok && with_scope(nullptr, [] { return current() == nullptr; });
            ok = ok && with_scope(*other, [&] { return current() == *other; });
            ok = ok && current() == roots;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PlainPaths, VerbatimPrefixDroppedWhenTheRestIsOrdinary) {
    using cmd::findfiles::rules::plain;
    EXPECT_EQ(plain(R"(\\?\C:\data\maps)"), R"(C:\data\maps)");
    EXPECT_EQ(plain(R"(\\?\UNC\host\share\x)"), R"(\\host\share\x)");
    EXPECT_EQ(plain(R"(\\?\C:\data\con)"), R"(\\?\C:\data\con)");
    EXPECT_EQ(plain(R"(\\?\C:\data\trailing.)"), R"(\\?\C:\data\trailing.)");
    EXPECT_EQ(plain(R"(\\?\C:\a|b)"), R"(\\?\C:\a|b)");
    EXPECT_EQ(plain(R"(\\?\Volume{x}\data)"), R"(\\?\Volume{x}\data)");
    EXPECT_EQ(plain("/home/ana/work"), "/home/ana/work");
}

}  // namespace
}  // namespace tarnolite_engine::file_access
