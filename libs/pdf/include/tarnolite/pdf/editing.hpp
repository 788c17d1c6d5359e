// The native document that a PDF exported with its editing data carries as
// an embedded file, found again, and the page hash that tells whether the
// pages still show what that copy would draw.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tarnolite/pdf/pages.hpp"

namespace tarnolite_pdf::editing {

// The embedded file's name in the file specification's /F and /UF strings.
inline constexpr std::string_view FILE_NAME = "tarnolite-editing.tarnolite";

struct EditingCopy {
    // The embedded file's decoded bytes (empty when they cannot be decoded).
    std::vector<std::uint8_t> data;
    // The description's page hash matches the pages, or none is recorded.
    bool intact = true;
};

// 16 lower-case hexadecimal digits: FNV-1a 64 over each page's media box as
// text and its decoded content.
std::string page_hash(const PdfFile& file);

// The copy in an opened file; none when the catalogue's embedded files hold
// none.
std::optional<EditingCopy> editing_in(const PdfFile& file);
// The same after opening the bytes; none when they do not open.
std::optional<EditingCopy> editing_with(std::span<const std::uint8_t> bytes, const std::optional<std::string>& password);

}  // namespace tarnolite_pdf::editing
