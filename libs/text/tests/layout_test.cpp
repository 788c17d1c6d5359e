#include <gtest/gtest.h>

#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/layout.hpp"

using namespace tarnolite_text;
using namespace tarnolite_doc::text;

namespace {

fontdb::FontDb& db() {
    static fontdb::FontDb d(fontdb::FontPaths{std::vector<fontdb::Path>{}});
    return d;
}

TextObject point(std::string text, double size = 12.0) {
    TextObject t;
    TextRun r;
    r.text = std::move(text);
    r.style.size = size;
    t.runs.push_back(std::move(r));
    return t;
}

}  // namespace

TEST(Layout, PointTextBounds) {
    const auto l = layout::layout(db(), point("Hello"));
    std::printf("bounds %.6f %.6f %.6f %.6f lines %zu glyphs %zu\n", l.bounds.x0, l.bounds.y0, l.bounds.width(),
                l.bounds.height(), l.lines.size(), l.glyphs.size());
    const auto l2 = layout::layout(db(), point("Hello\nHi"));
    std::printf("bounds2 %.6f %.6f %.6f %.6f\n", l2.bounds.x0, l2.bounds.y0, l2.bounds.width(), l2.bounds.height());
    const auto l3 = layout::layout(db(), point("office"));
    std::printf("office glyphs %zu\n", l3.glyphs.size());
}
