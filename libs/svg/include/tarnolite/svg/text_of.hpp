// SVG and SVGZ bytes to one UTF-8 text: gzip unpacked (at most 512 MiB),
// byte-order marks honoured, UTF-16 converted, an XML declaration naming
// ISO 8859-1 converted from Latin-1, everything else read as UTF-8.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "tarnolite/svg/svg_error.hpp"

namespace tarnolite_svg {

// Text that is either the caller's bytes (plain UTF-8 without a byte-order
// mark) or a new string of its own.
class SvgText {
public:
    SvgText() = default;
    explicit SvgText(std::string_view borrowed) : m_text(borrowed) {}
    explicit SvgText(std::string owned) : m_text(std::move(owned)) {}

    std::string_view view() const {
        if (const auto* s = std::get_if<std::string>(&m_text)) return *s;
        return std::get<std::string_view>(m_text);
    }
    bool borrowed() const { return std::holds_alternative<std::string_view>(m_text); }

private:
    std::variant<std::string_view, std::string> m_text;
};

// The most an SVGZ stream may unpack to.
inline constexpr std::uint64_t MAX_SVGZ_BYTES = 512ull * 1024 * 1024;

// The gzip signature, 1F 8B, on at least two bytes.
bool is_svgz(std::span<const std::uint8_t> bytes);

// What the first bytes say about the encoding: UTF-8 from an offset (0, or 3
// after a byte-order mark; not yet validated), a converted text, or the
// encoding error.
struct Utf8From {
    std::size_t offset = 0;
};
using Decoded = std::variant<Utf8From, std::string>;
[[nodiscard]] SvgResult<Decoded> decode(std::span<const std::uint8_t> bytes);

// The text of SVG or SVGZ bytes. `max_unpacked` bounds SVGZ output.
[[nodiscard]] SvgResult<SvgText> text_of(std::span<const std::uint8_t> bytes,
                                         std::uint64_t max_unpacked = MAX_SVGZ_BYTES);

// Whether the bytes are valid UTF-8.
bool valid_utf8(std::string_view bytes);

}  // namespace tarnolite_svg
