#include "tarnolite/text/flip_pen.hpp"

namespace tarnolite_text::fontdb {

using tarnolite_geom::Point;

void FlipPen::move_to(float x, float y) { m_path.push_back(tarnolite_geom::MoveTo{Point{double(x), -double(y)}}); }
void FlipPen::line_to(float x, float y) { m_path.push_back(tarnolite_geom::LineTo{Point{double(x), -double(y)}}); }
void FlipPen::quad_to(float cx0, float cy0, float x, float y) {
    m_path.push_back(tarnolite_geom::QuadTo{Point{double(cx0), -double(cy0)}, Point{double(x), -double(y)}});
}
void FlipPen::curve_to(float cx0, float cy0, float cx1, float cy1, float x, float y) {
    m_path.push_back(tarnolite_geom::CurveTo{Point{double(cx0), -double(cy0)}, Point{double(cx1), -double(cy1)},
                                             Point{double(x), -double(y)}});
}
void FlipPen::close() { m_path.push_back(tarnolite_geom::ClosePath{}); }

}  // namespace tarnolite_text::fontdb
