// SVG import: SVG text into a new document and the warnings that say what
// was left out or approximated. Linked image files are read only through
// the caller's reader, and only when the caller gives the folder they are
// resolved against.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/links.hpp"
#include "tarnolite/svg/svg_error.hpp"

namespace tarnolite_svg::import {

// Reads a linked file by path: its bytes and its link record, or nothing
// when it cannot be read.
using FileReader =
    std::function<std::optional<std::pair<std::vector<std::uint8_t>, tarnolite_doc::links::LinkInfo>>(
        std::string_view path)>;

struct LinkContext {
    // The folder relative image references resolve against; none for text
    // that comes from no file (the clipboard).
    std::optional<std::string> base;
    FileReader reader;
};

struct Imported {
    tarnolite_doc::Document document;
    std::vector<std::string> warnings;
};

[[nodiscard]] SvgResult<Imported> import(std::string_view text, const LinkContext& context);

}  // namespace tarnolite_svg::import

namespace tarnolite_svg {

// The library's entry: the same as import::import.
[[nodiscard]] SvgResult<import::Imported> import_with(std::string_view text, const import::LinkContext& context);

}  // namespace tarnolite_svg
