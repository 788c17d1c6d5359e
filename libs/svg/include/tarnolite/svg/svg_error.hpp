// The SVG reader's error: a kind, the byte offset where reading stopped when
// it is known, and the user's sentence. `message()` is shown as it stands;
// it reads "SVG parse error: " followed by the reason.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace tarnolite_svg {

enum class SvgErrorKind : std::uint8_t {
    // Not XML, not SVG, or a size that cannot be drawn.
    Malformed,
    // Not text in an encoding that is read, or a damaged SVGZ stream.
    Encoding,
    // Past a limit: nesting, element count, unpacked size.
    TooLarge,
};

class SvgError {
public:
    SvgError(SvgErrorKind kind, std::string reason, std::optional<std::uint64_t> offset = std::nullopt)
        : m_kind(kind), m_offset(offset), m_reason(std::move(reason)) {}

    SvgErrorKind kind() const { return m_kind; }
    std::optional<std::uint64_t> offset() const { return m_offset; }
    // What went wrong, without the "SVG parse error: " lead.
    const std::string& reason() const { return m_reason; }
    // The user's sentence.
    std::string message() const { return "SVG parse error: " + m_reason; }

    bool operator==(const SvgError&) const = default;

private:
    SvgErrorKind m_kind;
    std::optional<std::uint64_t> m_offset;
    std::string m_reason;
};

template <class T>
using SvgResult = std::expected<T, SvgError>;

}  // namespace tarnolite_svg
