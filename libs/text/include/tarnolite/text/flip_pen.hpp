// The pen into which glyph outlines are drawn: one path element per drawing
// call, x kept, y negated (font space is y up, the page y down), single
// precision widened to double.
#pragma once

#include "tarnolite/geom/bez_path.hpp"

namespace tarnolite_text::fontdb {

class FlipPen {
public:
    void move_to(float x, float y);
    void line_to(float x, float y);
    void quad_to(float cx0, float cy0, float x, float y);
    void curve_to(float cx0, float cy0, float cx1, float cy1, float x, float y);
    // The straight segment back to the subpath's start is implied.
    void close();

    const tarnolite_geom::BezPath& path() const { return m_path; }
    tarnolite_geom::BezPath take() { return std::move(m_path); }

private:
    tarnolite_geom::BezPath m_path;
};

}  // namespace tarnolite_text::fontdb
