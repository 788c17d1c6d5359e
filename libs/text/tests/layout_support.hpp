// Text objects and a font database with only the built-in faces, for the
// layout tests.
#pragma once

#include <string>

#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/layout.hpp"

namespace layouttest {

using namespace tarnolite_doc::text;

inline tarnolite_text::fontdb::FontDb& db() {
    static tarnolite_text::fontdb::FontDb d(tarnolite_text::fontdb::FontPaths{std::vector<tarnolite_text::fontdb::Path>{}});
    return d;
}

inline TextObject point(std::string text, double size = 12.0) {
    TextObject t;
    TextRun r;
    r.text = std::move(text);
    r.style.size = size;
    t.runs.push_back(std::move(r));
    return t;
}

inline tarnolite_geom::path::PathData rect_path(double x, double y, double w, double h) {
    tarnolite_geom::BezPath p{tarnolite_geom::MoveTo{{x, y}}, tarnolite_geom::LineTo{{x + w, y}},
                              tarnolite_geom::LineTo{{x + w, y + h}}, tarnolite_geom::LineTo{{x, y + h}},
                              tarnolite_geom::ClosePath{}};
    return tarnolite_geom::path::PathData::from_bezpath(p);
}

inline TextObject area(std::string text, double w, double h, double size = 12.0) {
    TextObject t = point(std::move(text), size);
    t.kind.value = TextKind::Area{rect_path(0, 0, w, h)};
    return t;
}

// The text of each line.
inline std::vector<std::string> line_texts(const tarnolite_text::TextLayout& l, const std::string& text) {
    std::vector<std::string> out;
    for (const auto& line : l.lines) {
        std::string s = text.substr(line.byte_start, line.byte_end - line.byte_start);
        for (std::size_t i = line.glyph_start; i < line.glyph_end; ++i)
            if (l.glyphs[i].byte_len == 0) s += "-";
        while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.pop_back();
        out.push_back(s);
    }
    return out;
}

}  // namespace layouttest
