#include "import_place.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_pdf::import {

using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;

PdfResult<std::vector<std::size_t>> choose_pages(std::size_t page_count, const ImportOptions& options) {
    std::vector<std::size_t> chosen;
    if (options.pages) {
        for (std::size_t index : *options.pages) {
            if (index >= page_count) return std::unexpected(PdfError::no_such_page(index + 1, page_count));
        }
        chosen = *options.pages;
    } else {
        chosen.resize(page_count);
        for (std::size_t i = 0; i < page_count; ++i) chosen[i] = i;
    }
    if (options.max_pages && *options.max_pages < chosen.size()) chosen.resize(*options.max_pages);
    if (chosen.empty()) return std::unexpected(PdfError::no_pages());
    return chosen;
}

Affine initial_transform(int rotation) {
    // y up to y down, then the page's clockwise quarter turns as shown.
    const Affine flip{1, 0, 0, -1, 0, 0};
    switch (rotation) {
        case 90: return Affine{0, 1, -1, 0, 0, 0} * flip;
        case 180: return Affine{-1, 0, 0, -1, 0, 0} * flip;
        case 270: return Affine{0, -1, 1, 0, 0, 0} * flip;
        default: return flip;
    }
}

Placement place_page(const pages::PageBoxes& boxes, int rotation, const pages::Box& chosen, double x) {
    const Affine t = initial_transform(rotation);
    Rect r = Rect::from_points(t * Point{chosen[0], chosen[1]}, t * Point{chosen[2], chosen[3]});
    r = r.union_pt(t * Point{chosen[0], chosen[3]}).union_pt(t * Point{chosen[2], chosen[1]});
    const bool usable = std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1) &&
                        r.width() * r.height() > 0.0;
    if (!usable) {
        const auto [w, h] = pages::page_size(boxes, rotation);
        r = Rect{0, 0, w, h};
    }
    Placement p;
    p.transform = Affine::translate({x - r.x0, -r.y0}) * t;
    p.rect = Rect{x, 0, x + r.width(), r.height()};
    return p;
}

Placement place_page(Obj page, CropTo crop_to, double x) {
    const pages::PageBoxes boxes = pages::boxes_of(page);
    const int rotation = pages::rotation_of(page);
    return place_page(boxes, rotation, pages::chosen_box(page, boxes, crop_to), x);
}

void LayerOrder::add_page(const std::vector<import_scan::Mark>& marks, const import_scan::Ocgs& ocgs) {
    std::vector<std::size_t> page;
    std::unordered_set<std::size_t> seen;
    for (const import_scan::Mark& mark : marks) {
        if (!mark.group || *mark.group >= ocgs.groups.size()) continue;
        std::size_t g = *mark.group;
        for (int links = 0; links < 32; ++links) {
            const auto parent = ocgs.groups[g].parent;
            if (!parent || *parent >= ocgs.groups.size()) break;
            g = *parent;
        }
        if (seen.insert(g).second) page.push_back(g);
    }
    for (std::size_t i = page.size(); i-- > 0;) {
        const std::size_t g = page[i];
        if (m_present.contains(g)) continue;
        auto at = order.end();
        if (i + 1 < page.size()) {
            const auto follower = std::find(order.begin(), order.end(), page[i + 1]);
            if (follower != order.end()) at = follower;
        }
        order.insert(at, g);
        m_present.insert(g);
    }
}

}  // namespace tarnolite_pdf::import
