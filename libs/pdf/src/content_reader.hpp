// Page content read as operators with their operands, the one reading that
// the page walk and the interpreter share, so that both meet the same
// operators (inline images included) whatever the damage.
//
// Operands that cannot be read are skipped a token at a time and drop the
// operands gathered so far; at most MAX_OPERANDS operands are kept before an
// operator (the last ones). An inline image ("BI" dictionary "ID" data "EI")
// comes as the operator "BI" with its dictionary and data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tarnolite/pdf/encrypt.hpp"

namespace tarnolite_pdf {

inline constexpr std::size_t MAX_OPERANDS = 64;

class ContentReader {
public:
    explicit ContentReader(std::span<const std::uint8_t> content) : m_content(content), m_lex(content) {}

    // The next operator into `op` with its operands; false at the end.
    bool next(std::string& op, std::vector<encrypt::Object>& operands);

    // After "BI": the image's dictionary as written and its data.
    encrypt::Dict image_dict;
    std::span<const std::uint8_t> image_data;

private:
    void inline_image();

    std::span<const std::uint8_t> m_content;
    encrypt::Lexer m_lex;
};

}  // namespace tarnolite_pdf
