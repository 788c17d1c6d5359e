// The display unit and the unit scales of a new document, from the root
// element's width and height.
#pragma once

#include "tarnolite/doc/units.hpp"
#include "tarnolite/svg/xml.hpp"

namespace tarnolite_svg::import {

struct RootUnits {
    tarnolite_doc::Unit unit = tarnolite_doc::Unit::Pixels;
    // Points per horizontal and per vertical user unit: 0.75 or 1.
    double scale_x = 1.0;
    double scale_y = 1.0;
    // The resolution the resolver reads physical units at: 72 or 96.
    double dpi = 72.0;

    static RootUnits of(const xml::Document& doc, xml::NodeId root);
};

}  // namespace tarnolite_svg::import
