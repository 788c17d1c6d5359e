// The linked images of one import: every image reference the pre-pass read
// from disk (or replaced by a placeholder), and the image resolver that
// hands the same bytes to the resolver.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "resolve/resolver.hpp"
#include "tarnolite/doc/links.hpp"
#include "tarnolite/svg/import.hpp"
#include "tarnolite/svg/xml.hpp"

namespace tarnolite_svg::import {
class Edits;
}

namespace tarnolite_svg::import::files {

struct Source {
    // None for an SVG document.
    std::optional<tree::RasterKind> kind;
    resolve::Bytes bytes;
};

struct Linked {
    tarnolite_doc::links::LinkInfo link;
    bool placeholder = false;
};

// Linked files larger than this are not read.
inline constexpr std::uint64_t MAX_LINKED_BYTES = 256ull * 1024 * 1024;

struct Files {
    std::unordered_map<std::string, Source> sources;
    // By the identity of the shared byte buffer.
    std::unordered_map<const void*, Linked> linked;
    bool nested_text = false;

    // The image resolver for the resolver; the Files must outlive it.
    resolve::ImageResolver resolver();
};

// The linked-image step of the pre-pass.
void read_linked(const xml::Document& doc, std::string_view text, Edits& edits, std::vector<std::string>& warnings,
                 const LinkContext& context, Files& files);

// The 64 × 64 placeholder picture as PNG.
std::vector<std::uint8_t> placeholder_png();

}  // namespace tarnolite_svg::import::files
