// The driver's page arithmetic: which pages an import takes, where each
// page lands in document space (its chosen box's top-left corner at (x, 0),
// y down, pages side by side), and the order of layers merged over pages.
#pragma once

#include <cstddef>
#include <optional>
#include <unordered_set>
#include <vector>

#include "import_scan.hpp"
#include "pdf_file.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/pdf/import_options.hpp"
#include "tarnolite/pdf/pdf_error.hpp"

namespace tarnolite_pdf::import {

// The pages to import, in order: the options' list checked against the page
// count (the first index past it fails), or every page; cut to `max_pages`.
// An empty result fails with "the PDF has no pages".
PdfResult<std::vector<std::size_t>> choose_pages(std::size_t page_count, const ImportOptions& options);

// The map from user space to a y-down space, the page's rotation applied
// (clockwise as the page is shown).
tarnolite_geom::Affine initial_transform(int rotation);

struct Placement {
    // User space to document space.
    tarnolite_geom::Affine transform;
    // The page's rectangle in document space (its artboard).
    tarnolite_geom::Rect rect;
};

// Where a page lands with its chosen box's left edge at `x`.
Placement place_page(const pages::PageBoxes& boxes, int rotation, const pages::Box& chosen, double x);
Placement place_page(Obj page, CropTo crop_to, double x);

// The layer order over all pages: positions of groups. `add_page` merges
// one page's marks: each group's outermost ancestor, first occurrences in
// content order, inserted before the group that follows it on the page.
class LayerOrder {
public:
    std::vector<std::size_t> order;
    void add_page(const std::vector<import_scan::Mark>& marks, const import_scan::Ocgs& ocgs);

private:
    std::unordered_set<std::size_t> m_present;
};

}  // namespace tarnolite_pdf::import
