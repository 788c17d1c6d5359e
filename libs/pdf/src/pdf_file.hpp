// The opened PDF and small helpers over the parser's objects.
//
// qpdf reads objects lazily, so any access may meet damage and throw; code
// that walks objects catches at the level where skipping makes sense. The
// helpers here never throw for a wrong type: they answer none.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "tarnolite/pdf/pages.hpp"

namespace tarnolite_pdf {

using Obj = QPDFObjectHandle;

class PdfFile {
public:
    // The bytes the parser reads (owned here, outliving the parser).
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::shared_ptr<QPDF> qpdf;
    // Every page in file order, as the page tree lists them.
    std::vector<Obj> pages;
};

namespace pdfobj {

// The value under `key` of a dictionary or of a stream's dictionary; null
// otherwise. References are followed by the parser when the value is used.
Obj key(Obj dict, std::string_view key);
// The value under `key`, or under `alt` when absent.
Obj key2(Obj dict, std::string_view key, std::string_view alt);
bool has(Obj dict, std::string_view key);
std::optional<double> number(Obj o);
std::optional<std::int64_t> integer(Obj o);
std::optional<bool> boolean(Obj o);
// A name's text without the "/" (escapes resolved).
std::optional<std::string> name(Obj o);
bool is_name(Obj o, std::string_view text);
// A string's bytes.
std::optional<std::string> string(Obj o);
// An array of exactly four numbers.
std::optional<std::array<double, 4>> rect(Obj o);
// An array of numbers (other elements end the list: none).
std::optional<std::vector<double>> numbers(Obj o);
bool is_dict(Obj o);
bool is_stream(Obj o);
bool is_array(Obj o);
// A dictionary, or the dictionary of a stream.
Obj dict_of(Obj o);
// The value of an inheritable page attribute, climbing /Parent (at most
// 64 levels).
Obj inherited(Obj page, std::string_view key);
// A PDF text string decoded: UTF-16BE after FE FF (odd last byte ignored,
// unpaired surrogates U+FFFD), UTF-8 after EF BB BF (invalid sequences
// U+FFFD), else ISO 8859-1.
std::string text_string(std::string_view bytes);
// Bytes as UTF-8 with each invalid sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

}  // namespace pdfobj

namespace pages {

// Media box and crop box of a page (each normalised; the crop box defaults
// to the media box, the media box to US Letter).
struct PageBoxes {
    Box media{0, 0, 612, 792};
    Box crop{0, 0, 612, 792};
};
PageBoxes boxes_of(Obj page);
// The rotation in quarter turns times 90: 0, 90, 180 or 270.
int rotation_of(Obj page);
// The intersection of two boxes: the larger lower-left corner, the smaller
// upper-right corner raised to the lower-left where they cross.
Box intersect(const Box& a, const Box& b);
Box normalised(const std::array<double, 4>& r);
// The size of a page as shown (A4 for a degenerate box), computed in single
// precision from M ∩ C; width and height swapped for 90 and 270.
std::pair<float, float> page_size(const PageBoxes& b, int rotation);
// The box of `which`: Art, Trim and Bleed from the page's own entry
// intersected with M when of positive area, else M ∩ C; Media when of
// positive area, else M ∩ C; Crop and Bounding M ∩ C.
Box chosen_box(Obj page, const PageBoxes& b, CropTo which);
// The user password that an owner password yields by the standard security
// handler of revisions 2 to 4 (found in the bytes as written: the last
// trailer's encryption dictionary); none when it cannot be had.
std::optional<std::string> user_from_owner(Bytes bytes, const std::string& owner);
// Whether the page's "PieceInfo" holds the editor's private data.
bool has_private_data(Obj page);

}  // namespace pages
}  // namespace tarnolite_pdf
