// The OpenType feature switches the text engine supports. One set travels
// with every layout as its starting point; a character style's feature
// strings switch single features on or off for its own text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnolite_text::features {

struct OtFeatures {
    // Vertical alternates: switched on by the layout of vertical text only,
    // never by a feature string.
    bool vert = false;
    bool liga = true;
    bool calt = true;
    bool dlig = false;
    bool smcp = false;
    bool frac = false;
    bool onum = false;
    bool tnum = false;
    bool ordn = false;
    bool swsh = false;

    // The switches that differ from the defaults, as feature strings ("tnum"
    // for on, "-liga" for off), in the fixed order liga, calt, dlig, smcp,
    // frac, onum, tnum, ordn, swsh; `vert` is never listed.
    std::vector<std::string> to_tags() const;
    // Whether a feature string names a supported switch: any leading run of
    // "+" and "-", then exactly one of the nine lower-case tags.
    static bool known_tag(std::string_view tag);
    // The switch a four-byte tag names, or null (`vert` included: feature
    // strings cannot reach it).
    bool* switch_for(std::string_view tag);

    bool operator==(const OtFeatures&) const = default;
};

}  // namespace tarnolite_text::features
