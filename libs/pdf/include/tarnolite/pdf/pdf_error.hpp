// The error of PDF reading (and, later, writing): a kind that callers may
// branch on and the user's sentence, which `message()` gives exactly.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "tarnolite/base/reader_error.hpp"

namespace tarnolite_pdf {

class PdfError {
public:
    enum class Kind : std::uint8_t {
        // PostScript bytes (an older .ai or an EPS file).
        PostScript,
        // Encrypted and no password was given.
        NeedsPassword,
        // The password given opens nothing.
        WrongPassword,
        // The parser could not read the file.
        Unreadable,
        // A chosen page lies beyond the file's pages.
        NoSuchPage,
        // Nothing to import.
        NoPages,
        // Only the placeholder page of a file saved without PDF compatibility.
        Placeholder,
    };

    static PdfError postscript();
    static PdfError needs_password();
    static PdfError wrong_password();
    static PdfError unreadable(const std::string& reason);
    // `page` is the 1-based page asked for.
    static PdfError no_such_page(std::uint64_t page, std::uint64_t count);
    static PdfError no_pages();
    static PdfError placeholder();

    Kind kind() const { return m_kind; }
    const std::string& message() const { return m_message; }
    // The same failure as the shared reader error, for callers that treat
    // every reader alike: PostScript is not this format, a password the
    // caller may supply is unsupported as given, the rest is damage.
    tarnolite_base::ReaderError reader_error() const;
    bool operator==(const PdfError&) const = default;

private:
    PdfError(Kind kind, std::string message) : m_kind(kind), m_message(std::move(message)) {}

    Kind m_kind;
    std::string m_message;
};

template <class T>
using PdfResult = std::expected<T, PdfError>;

}  // namespace tarnolite_pdf
