// Named, reusable paints (swatches), swatch groups, the process-wide
// registration swatch and the default swatch set of a new document.
//
// The records own their contents; copies are deep and equality is field by
// field. The rules the swatch commands keep (a spot swatch is global, a group
// holds solid swatches only, names are unique) are not checked here: records
// read from files may break them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/color/paint.hpp"

namespace tarnolite_color::swatch {

// The name of the registration swatch: ink on every plate.
inline constexpr std::string_view REGISTRATION_NAME = "[Registration]";

struct Swatch {
    // The key by which paints, commands and lookups find the swatch.
    std::string name{};
    // A solid paint that itself carries a swatch link makes a tint swatch.
    Paint paint{};
    // Paints that use a global swatch keep a link to it by name.
    bool global = false;
    // An ink printed on a separation plate of its own.
    bool spot = false;

    bool operator==(const Swatch&) const = default;

    // {"name", "paint", "global", "spot"}, every key always written.
    void serialize(tarnolite_json::Writer& w) const;
    // Also from the positional form [name, paint, global, spot], the last two
    // optional.
    [[nodiscard]] static tarnolite_json::Result<Swatch> deserialize(tarnolite_json::ValueRef v);
};

struct SwatchGroup {
    std::string name{};
    std::vector<Swatch> swatches{};

    bool operator==(const SwatchGroup&) const = default;

    // {"name", "swatches"}; an empty group writes an empty array.
    void serialize(tarnolite_json::Writer& w) const;
    // Also from the positional form [name, swatches].
    [[nodiscard]] static tarnolite_json::Result<SwatchGroup> deserialize(tarnolite_json::ValueRef v);
};

// The hooks through which record field lists read and write swatches and
// groups, and so lists of them (one failing element fails the whole list).
void write_value(tarnolite_json::Writer& w, const Swatch& swatch);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, Swatch& out);
void write_value(tarnolite_json::Writer& w, const SwatchGroup& group);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, SwatchGroup& out);

// The one registration swatch of the process (CMYK all 1, global, not spot),
// built on the first call; every call returns the same instance. It is never
// part of a document's lists.
const Swatch& registration();

// The swatch a paint's link names: the loose swatches first, then each
// group's swatches in group order; "[Registration]" falls back to the
// registration swatch when neither holds it. Null when nothing matches.
const Swatch* find_swatch(const std::vector<Swatch>& swatches, const std::vector<SwatchGroup>& groups,
                          std::string_view name);

// A swatch set: loose swatches and groups, each in panel order.
struct SwatchSet {
    std::vector<Swatch> swatches{};
    std::vector<SwatchGroup> groups{};

    bool operator==(const SwatchSet&) const = default;
};

// The RGB default set, from its literal data.
SwatchSet base_swatches();
// The default set of a new document: the RGB set, or with `cmyk` the same
// swatches with every RGB colour converted to CMYK in whole percents. Each
// call builds a fresh set owned by the caller.
SwatchSet default_swatches(bool cmyk);

}  // namespace tarnolite_color::swatch
