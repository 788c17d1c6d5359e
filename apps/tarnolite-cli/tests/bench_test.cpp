// The bench sub-command: its options, its three output lines and the timing
// arithmetic (with a clock the test controls).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench.hpp"

namespace tarnolite_cli::bench_detail {
namespace {

TEST(Bench, OptionsAndTheirErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{}, "bench needs a FILE"},
        {{"--iters", "3"}, "bench needs a FILE"},
        {{"a.svg", "b.svg"}, "unknown bench option `b.svg`"},
        {{"a.svg", "--size", "100"}, "--size needs WxH"},
        {{"a.svg", "--size"}, "--size needs WxH"},
        {{"a.svg", "--size", "ax100"}, "bad width"},
        {{"a.svg", "--size", "100x"}, "bad height"},
        {{"a.svg", "--size", "100X100"}, "--size needs WxH"},
        {{"a.svg", "--size", "4294967296x10"}, "bad width"},
        {{"a.svg", "--iters", "-1"}, "--iters needs a number"},
        {{"a.svg", "--iters"}, "--iters needs a number"},
        // Frames are held to the raster export limits.
        {{"a.svg", "--size", "100000x100000"},
         "the image would be 100000 \u00d7 100000 pixels; raster exports are limited to 32768 pixels per side and "
         "268 megapixels: lower the scale or resolution"},
        {{"a.svg", "--size", "32768x8193"},
         "the image would be 32768 \u00d7 8193 pixels; raster exports are limited to 32768 pixels per side and "
         "268 megapixels: lower the scale or resolution"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto parsed = parse(c.args);
        ASSERT_FALSE(parsed.has_value());
        EXPECT_EQ(parsed.error(), c.error);
    }

    const std::vector<std::string> defaults{"doc.tarnolite"};
    const auto d = parse(defaults);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->file, "doc.tarnolite");
    EXPECT_EQ(d->width, 2880u);
    EXPECT_EQ(d->height, 1800u);
    EXPECT_EQ(d->iterations, 5u);

    const std::vector<std::string> given{"--size", "+640x480", "x.svg", "--iters", "+9", "--size", "10x20"};
    const auto g = parse(given);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->file, "x.svg");
    EXPECT_EQ(g->width, 10u);
    EXPECT_EQ(g->height, 20u);
    EXPECT_EQ(g->iterations, 9u);

    const std::vector<std::string> largest{"x.svg", "--size", "16384x16384"};
    EXPECT_TRUE(parse(largest).has_value());
}

TEST(Bench, LinesAreWordedAsPrinted) {
    EXPECT_EQ(summary_line("art/perf.tarnolite", 50001, 2880, 1800), "art/perf.tarnolite: 50001 nodes, 2880x1800\n");
    EXPECT_EQ(threads_line(4, 87.25, 50000, 1), "  threads 4: 87.2 ms/frame (drawn 50000, culled 1)\n");
    EXPECT_EQ(threads_line(0, 1234.56, 7, 0), "  threads 0: 1234.6 ms/frame (drawn 7, culled 0)\n");
}

TEST(Bench, TimesWarmFramesWithTheClock) {
    // Each render advances the fake clock by 12.5 ms; the warm-up is not
    // counted.
    double now = 1000.0;
    int renders = 0;
    const auto render = [&] {
        ++renders;
        now += 12.5;
    };
    const auto clock = [&] { return now; };
    EXPECT_DOUBLE_EQ(time_frames(4, render, clock), 12.5);
    EXPECT_EQ(renders, 5);
    // No timed frame: 0, not a division by zero.
    EXPECT_DOUBLE_EQ(time_frames(0, render, clock), 0.0);
    // A clock running backwards counts as no time.
    double back = 10.0;
    EXPECT_DOUBLE_EQ(time_frames(2, [&] { back -= 1.0; }, [&] { return back; }), 0.0);
}

TEST(Bench, AFileThatCannotBeOpenedIsReportedWithItsName) {
    const std::vector<std::string> args{"/nonexistent/dir/none.tarnolite"};
    std::string printed;
    const auto outcome = run(args, monotonic_ms, [&](std::string_view line) { printed += line; });
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().rfind("open /nonexistent/dir/none.tarnolite: ", 0), 0u) << outcome.error();
    EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace tarnolite_cli::bench_detail
