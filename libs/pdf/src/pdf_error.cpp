#include "tarnolite/pdf/pdf_error.hpp"

#include <fmt/format.h>

namespace tarnolite_pdf {

PdfError PdfError::postscript() {
    return {Kind::PostScript,
            "this is a PostScript file (an .ai saved in an older format or without PDF compatibility, or an EPS "
            "file), which can't be opened yet: save it as PDF, PDF-compatible .ai or SVG"};
}

PdfError PdfError::needs_password() { return {Kind::NeedsPassword, "the PDF is password-protected: give its password"}; }

PdfError PdfError::wrong_password() { return {Kind::WrongPassword, "the PDF password is wrong"}; }

PdfError PdfError::unreadable(const std::string& reason) {
    return {Kind::Unreadable, fmt::format("cannot read PDF: {}", reason)};
}

PdfError PdfError::no_such_page(std::uint64_t page, std::uint64_t count) {
    return {Kind::NoSuchPage, fmt::format("page {} does not exist (the PDF has {})", page, count)};
}

PdfError PdfError::no_pages() { return {Kind::NoPages, "the PDF has no pages"}; }

PdfError PdfError::placeholder() {
    return {Kind::Placeholder,
            "the file holds only a placeholder page, not its art (it was saved without PDF compatibility): save it "
            "again with PDF compatibility on, or as PDF or SVG"};
}

tarnolite_base::ReaderError PdfError::reader_error() const {
    using tarnolite_base::ReadErrorKind;
    ReadErrorKind kind = ReadErrorKind::Malformed;
    switch (m_kind) {
        case Kind::PostScript: kind = ReadErrorKind::NotThisFormat; break;
        case Kind::NeedsPassword:
        case Kind::WrongPassword:
        case Kind::Placeholder: kind = ReadErrorKind::Unsupported; break;
        case Kind::Unreadable:
        case Kind::NoSuchPage:
        case Kind::NoPages: kind = ReadErrorKind::Malformed; break;
    }
    return {kind, m_message};
}

}  // namespace tarnolite_pdf
