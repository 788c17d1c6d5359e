// The front door to PDF bytes: opening them (refusing PostScript early,
// accepting the user or the owner password of an encrypted file), listing
// the pages with their boxes, sizes and rotations, and reading the private
// data that an AI file stored as PDF keeps beside its PDF content.
//
// An opened file (`PdfFile`) owns a copy of the bytes and the parser's
// document; it is used by one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tarnolite/pdf/crop_to.hpp"
#include "tarnolite/pdf/pdf_error.hpp"

namespace tarnolite_pdf {

// A parsed PDF (opaque outside the library).
class PdfFile;
using PdfFilePtr = std::shared_ptr<PdfFile>;

namespace pages {

using Bytes = std::span<const std::uint8_t>;
// Lower-left then upper-right corner, PDF user space.
using Box = std::array<double, 4>;

struct PageInfo {
    // Art, Crop, Trim, Bleed, Media, in that order.
    std::vector<std::pair<CropTo, Box>> boxes;
    // Width and height in points as shown (computed in single precision).
    std::pair<double, double> size{0.0, 0.0};
    // 0, 90, 180 or 270.
    std::int16_t rotation = 0;
    bool operator==(const PageInfo&) const = default;
};

struct PdfInfo {
    std::vector<PageInfo> pages;
};

// The AI private data is read up to this many bytes in all.
inline constexpr std::size_t MAX_PRIVATE_DATA = 268'435'456;

// At least 4 bytes beginning "%!PS" or C5 D0 D3 C6.
bool is_postscript(Bytes bytes);
// An empty password counts as none.
[[nodiscard]] PdfResult<PdfFilePtr> open(Bytes bytes, const std::optional<std::string>& password);
[[nodiscard]] PdfResult<PdfInfo> info(Bytes bytes, const std::optional<std::string>& password);
std::optional<std::vector<std::uint8_t>> illustrator_data(Bytes bytes, const std::optional<std::string>& password);

// The number of pages of an opened file.
std::size_t page_count(const PdfFile& file);

}  // namespace pages
}  // namespace tarnolite_pdf
