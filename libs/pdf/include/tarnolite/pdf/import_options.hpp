// What an import is asked for: which pages, with which password, how far
// apart their artboards sit, whether text stays live, whether optional
// content groups become layers, and which page box bounds each page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tarnolite/pdf/crop_to.hpp"

namespace tarnolite_pdf {

struct ImportOptions {
    // Import at most this many of the chosen pages (the first ones).
    std::optional<std::size_t> max_pages;
    // 0-based page indexes in import order, repeats allowed; none: every
    // page in file order.
    std::optional<std::vector<std::size_t>> pages;
    std::optional<std::string> password;
    // Horizontal distance between consecutive artboards, in points.
    double gap = 36.0;
    // True: text becomes outlines; false: it is rebuilt as live text.
    bool outlines = false;
    // True: optional content groups become layers.
    bool layers = true;
    CropTo crop_to = CropTo::Crop;
};

}  // namespace tarnolite_pdf
