// Text elements replaced in the markup by placeholder groups before the
// resolver reads it: each group keeps the text's id, transform, conditions
// and compositing properties and holds a marker path and one path per paint
// the text uses, so the resolver works those out as for any element.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/text/context.hpp"
#include "import/text/pending.hpp"

namespace tarnolite_svg::import::text {

struct Placeholders {
    // The markup for the resolver; none when nothing was replaced.
    std::optional<std::string> text;
    TextSlots slots;
};

// "tarnolite-text-" with as many leading underscores as no id of the
// document starts with.
std::string placeholder_prefix(const xml::Document& doc);

Placeholders place(std::string_view text, const xml::Document& doc, const Ctx& ctx, std::vector<std::string>& warnings);

// The shortest decimal form that reads back to the same double, without
// exponent.
std::string plain_number(double v);

}  // namespace tarnolite_svg::import::text
