#include "import_place.hpp"

#include <gtest/gtest.h>

#include "pdf_builder.hpp"

namespace tarnolite_pdf::import {
namespace {

using tarnolite_geom::Point;
using tarnolite_geom::Rect;

TEST(ChoosePages, ListsLimitsAndErrors) {
    struct Row {
        std::size_t count;
        std::optional<std::vector<std::size_t>> pages;
        std::optional<std::size_t> max_pages;
        std::variant<std::vector<std::size_t>, std::string> expect;
    };
    const std::vector<Row> rows = {
        {3, std::nullopt, std::nullopt, std::vector<std::size_t>{0, 1, 2}},
        {3, std::vector<std::size_t>{2, 0, 0}, std::nullopt, std::vector<std::size_t>{2, 0, 0}},
        {5, std::nullopt, 2, std::vector<std::size_t>{0, 1}},
        {3, std::vector<std::size_t>{1, 5, 7}, std::nullopt, "page 6 does not exist (the PDF has 3)"},
        {0, std::nullopt, std::nullopt, "the PDF has no pages"},
        {3, std::vector<std::size_t>{}, std::nullopt, "the PDF has no pages"},
        {3, std::nullopt, 0, "the PDF has no pages"},
    };
    for (const Row& row : rows) {
        ImportOptions options;
        options.pages = row.pages;
        options.max_pages = row.max_pages;
        const auto got = choose_pages(row.count, options);
        if (const auto* pages = std::get_if<std::vector<std::size_t>>(&row.expect)) {
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, *pages);
        } else {
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error().message(), std::get<std::string>(row.expect));
        }
    }
}

TEST(PlacePage, BoxesRotationAndOffset) {
    struct Row {
        std::string entries;
        CropTo crop_to;
        double x;
        Rect rect;
        // A user-space point that must land on the rectangle's top-left.
        Point top_left;
    };
    const std::vector<Row> rows = {
        {"/MediaBox [0 0 612 792]", CropTo::Crop, 0, {0, 0, 612, 792}, {0, 792}},
        {"/MediaBox [100 200 300 500]", CropTo::Crop, 648, {648, 0, 848, 300}, {100, 500}},
        {"/MediaBox [0 0 600 800] /Rotate 90", CropTo::Crop, 0, {0, 0, 800, 600}, {0, 0}},
        {"/MediaBox [0 0 600 800] /Rotate 180", CropTo::Crop, 0, {0, 0, 600, 800}, {600, 0}},
        {"/MediaBox [0 0 600 800] /Rotate 270", CropTo::Crop, 0, {0, 0, 800, 600}, {600, 800}},
        {"/MediaBox [0 0 200 200] /CropBox [10 10 110 60]", CropTo::Art, 0, {0, 0, 100, 50}, {10, 60}},
        {"/MediaBox [0 0 200 200] /CropBox [10 10 110 60]", CropTo::Media, 0, {0, 0, 200, 200}, {0, 200}},
        {"/MediaBox [0 0 200 100] /BleedBox [-9 -9 209 109]", CropTo::Bleed, 0, {0, 0, 200, 100}, {0, 100}},
        {"/MediaBox [0 0 200 100] /TrimBox [20 10 120 90]", CropTo::Trim, 0, {0, 0, 100, 80}, {20, 90}},
        {"/MediaBox [0 0 200 100] /CropBox [-50 -50 50 50]", CropTo::Bounding, 0, {0, 0, 50, 50}, {0, 50}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entries);
        const auto opened = pages::open(test::bytes(test::one_page("", "", row.entries)), std::nullopt);
        ASSERT_TRUE(opened);
        const Placement p = place_page((*opened)->pages[0], row.crop_to, row.x);
        EXPECT_EQ(p.rect, row.rect);
        const Point corner = p.transform * row.top_left;
        EXPECT_NEAR(corner.x, row.rect.x0, 1e-9);
        EXPECT_NEAR(corner.y, row.rect.y0, 1e-9);
    }
    // Boxes that do not overlap: an A4 artboard.
    const auto collapsed = pages::open(
        test::bytes(test::one_page("", "", "/MediaBox [0 0 100 100] /CropBox [200 200 300 300]")), std::nullopt);
    ASSERT_TRUE(collapsed);
    const Placement a4 = place_page((*collapsed)->pages[0], CropTo::Crop, 0);
    EXPECT_NEAR(a4.rect.width(), 595.2756, 1e-4);
    EXPECT_NEAR(a4.rect.height(), 841.8898, 1e-4);
}

TEST(LayerOrder, PagesMergeKeepingEachPagesOrder) {
    import_scan::Ocgs ocgs;
    for (int i = 0; i < 5; ++i) ocgs.groups.push_back({});
    ocgs.groups[4].parent = 0;  // E nests under A
    auto marks = [](std::initializer_list<std::optional<std::size_t>> groups) {
        std::vector<import_scan::Mark> out;
        for (const auto& g : groups) out.push_back({0, g});
        return out;
    };
    LayerOrder order;
    order.add_page(marks({0, std::nullopt, 1, 4}), ocgs);
    EXPECT_EQ(order.order, (std::vector<std::size_t>{0, 1}));
    order.add_page(marks({2, 1, 3}), ocgs);
    EXPECT_EQ(order.order, (std::vector<std::size_t>{0, 2, 1, 3}));
    order.add_page(marks({3, 0}), ocgs);
    EXPECT_EQ(order.order, (std::vector<std::size_t>{0, 2, 1, 3}));
}

}  // namespace
}  // namespace tarnolite_pdf::import
