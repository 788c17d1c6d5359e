// Errors of the JSON layer.
//
// Every failure of the text parser and of the typed readers is an `Error`
// value whose `message()` is the sentence the user sees. The wordings are the
// generic ones of our JSON reader, which the rest of the system quotes:
//
//   syntax and end of input   "expected `,` or `]` at line 3 column 7"
//   invalid type              "invalid type: string \"a\", expected f64"
//   invalid value             "invalid value: integer `300`, expected u8"
//   invalid length            "invalid length 0, expected struct SubPath with 2 elements"
//   unknown variant           "unknown variant `rgbx`, expected one of `rgb`, `cmyk`, `gray`, `lab`"
//   missing / duplicate field "missing field `p`", "duplicate field `x`"
//
// A position is appended as " at line L column C" when the error arose while
// reading JSON text (lines count from 1; the column counts the bytes of that
// line up to and including the offending byte, 0 when the input ended at the
// start of a line). Data errors found in a value parsed from text point at the
// first byte of the offending value (the object's `{` for a missing field, the
// key for a duplicate field); errors from an in-memory value carry no position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tarnolite/json/fwd.hpp"

namespace tarnolite_json {

enum class Category : std::uint8_t {
    Syntax,  // malformed JSON text
    Eof,     // the text ended inside a value
    Data,    // well-formed JSON that does not fit what was expected
};

enum class SyntaxCode : std::uint8_t {
    EofWhileParsingList,
    EofWhileParsingObject,
    EofWhileParsingString,
    EofWhileParsingValue,
    ExpectedColon,
    ExpectedListCommaOrEnd,
    ExpectedObjectCommaOrEnd,
    ExpectedSomeIdent,
    ExpectedSomeValue,
    InvalidEscape,
    InvalidNumber,
    NumberOutOfRange,
    InvalidUnicodeCodePoint,
    ControlCharacterWhileParsingString,
    KeyMustBeAString,
    LoneLeadingSurrogateInHexEscape,
    TrailingComma,
    TrailingCharacters,
    UnexpectedEndOfHexEscape,
    RecursionLimitExceeded,
    TextTooLarge,
};

// The fixed text of a syntax error, e.g. "expected `:`".
std::string_view syntax_text(SyntaxCode code);

struct Position {
    std::uint32_t line = 0;    // 1-based
    std::uint32_t column = 0;  // bytes of the line up to and including the offending one
    bool operator==(const Position&) const = default;
};

// Line and column of the byte at `offset` of `text`, counted as consumed.
// `offset` may equal text.size().
Position position_in(std::string_view text, std::size_t offset);

// The value found where something else was expected, as the messages name it:
// boolean `true`, integer `5`, floating point `1.5`, string "abc", unit value,
// sequence, map. A string is only viewed: describe it before it goes away.
class Unexpected {
public:
    enum class Kind : std::uint8_t { Bool, Unsigned, Signed, Float, Str, Unit, Seq, Map };

    static Unexpected boolean(bool v);
    static Unexpected unsigned_integer(std::uint64_t v);
    static Unexpected signed_integer(std::int64_t v);
    static Unexpected floating(double v);
    static Unexpected string(std::string_view v);
    static Unexpected unit();
    static Unexpected sequence();
    static Unexpected map();

    Kind kind() const { return m_kind; }
    std::string describe() const;

private:
    Kind m_kind = Kind::Unit;
    std::uint64_t m_bits = 0;
    std::string_view m_str;
};

class Error {
public:
    Error(Category category, std::string text, std::optional<Position> position = {});

    static Error syntax(SyntaxCode code, Position position);
    static Error invalid_type(const Unexpected& found, std::string_view expected);
    static Error invalid_value(const Unexpected& found, std::string_view expected);
    static Error invalid_length(std::size_t length, std::string_view expected);
    // `expected` lists every accepted name: "there are no variants", "`A`",
    // "`A` or `B`", "one of `A`, `B`, `C`".
    static Error unknown_variant(std::string_view variant, std::span<const std::string_view> expected);
    static Error missing_field(std::string_view field);
    static Error duplicate_field(std::string_view field);
    static Error custom(std::string text);

    Category category() const { return m_category; }
    // The sentence without its position.
    const std::string& text() const { return m_text; }
    std::optional<Position> position() const;
    // The user's sentence: the text, then " at line L column C" when placed.
    std::string message() const;

    // The same error placed at `position` (replacing any earlier place).
    Error at(Position position) &&;

private:
    std::string m_text;
    Category m_category;
    Position m_position;  // line 0: no position
};

// Result<T> = std::expected<T, Error> is declared in fwd.hpp.

// Expectation texts built from a record's name, as the messages quote them.
std::string struct_text(std::string_view name);                            // "struct Name"
std::string struct_with_elements(std::string_view name, std::size_t n);    // "struct Name with 2 elements"
std::string elements_in_sequence(std::size_t n);                           // "1 element in sequence"

}  // namespace tarnolite_json
