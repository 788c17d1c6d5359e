// The JSON form of paragraph styles and tab stops.
//
// A paragraph style travels in its file form: the record's members plus
// "justify_auto", every key optional. An automatic justification is written
// as the alignment it stands for ("Right" for a right-to-left paragraph,
// "Left" otherwise) with "justify_auto": true; the lengths and "hyphenate"
// are always written, the other keys only when they differ from the default.
// A tab stop is {"position", "align", "leader", "alignOn"}, "leader" only
// when not empty.
#pragma once

#include <vector>

#include "tarnolite/doc/para_style.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::text {

[[nodiscard]] tarnolite_json::Result<ParaStyle> read_para_style(tarnolite_json::ValueRef v);
void write_para_style(tarnolite_json::Writer& w, const ParaStyle& style);
// The "paras" list: an array of styles.
[[nodiscard]] tarnolite_json::Result<std::vector<ParaStyle>> read_para_styles(tarnolite_json::ValueRef v);
void write_para_styles(tarnolite_json::Writer& w, const std::vector<ParaStyle>& styles);

[[nodiscard]] tarnolite_json::Result<std::vector<TabStop>> read_tab_stops(tarnolite_json::ValueRef v);
void write_tab_stops(tarnolite_json::Writer& w, const std::vector<TabStop>& tabs);

}  // namespace tarnolite_doc::text
