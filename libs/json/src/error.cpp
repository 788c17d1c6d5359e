#include "tarnolite/json/error.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "tarnolite/json/number.hpp"

namespace tarnolite_json {

std::string_view syntax_text(SyntaxCode code) {
    switch (code) {
        case SyntaxCode::EofWhileParsingList: return "EOF while parsing a list";
        case SyntaxCode::EofWhileParsingObject: return "EOF while parsing an object";
        case SyntaxCode::EofWhileParsingString: return "EOF while parsing a string";
        case SyntaxCode::EofWhileParsingValue: return "EOF while parsing a value";
        case SyntaxCode::ExpectedColon: return "expected `:`";
        case SyntaxCode::ExpectedListCommaOrEnd: return "expected `,` or `]`";
        case SyntaxCode::ExpectedObjectCommaOrEnd: return "expected `,` or `}`";
        case SyntaxCode::ExpectedSomeIdent: return "expected ident";
        case SyntaxCode::ExpectedSomeValue: return "expected value";
        case SyntaxCode::InvalidEscape: return "invalid escape";
        case SyntaxCode::InvalidNumber: return "invalid number";
        case SyntaxCode::NumberOutOfRange: return "number out of range";
        case SyntaxCode::InvalidUnicodeCodePoint: return "invalid unicode code point";
        case SyntaxCode::ControlCharacterWhileParsingString:
            return "control character (\\u0000-\\u001F) found while parsing a string";
        case SyntaxCode::KeyMustBeAString: return "key must be a string";
        case SyntaxCode::LoneLeadingSurrogateInHexEscape: return "lone leading surrogate in hex escape";
        case SyntaxCode::TrailingComma: return "trailing comma";
        case SyntaxCode::TrailingCharacters: return "trailing characters";
        case SyntaxCode::UnexpectedEndOfHexEscape: return "unexpected end of hex escape";
        case SyntaxCode::RecursionLimitExceeded: return "recursion limit exceeded";
        case SyntaxCode::TextTooLarge: return "JSON text too large";
    }
    return "invalid JSON";
}

Position position_in(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const char* begin = text.data();
    const char* end = begin + offset;
    std::uint32_t line = 1;
    const char* line_start = begin;
    for (const char* p = begin; p < end;) {
        const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (nl == nullptr) break;
        ++line;
        p = static_cast<const char*>(nl) + 1;
        line_start = p;
    }
    return {line, static_cast<std::uint32_t>(end - line_start)};
}

Unexpected Unexpected::boolean(bool v) {
    Unexpected u;
    u.m_kind = Kind::Bool;
    u.m_bits = v ? 1 : 0;
    return u;
}

Unexpected Unexpected::unsigned_integer(std::uint64_t v) {
    Unexpected u;
    u.m_kind = Kind::Unsigned;
    u.m_bits = v;
    return u;
}

Unexpected Unexpected::signed_integer(std::int64_t v) {
    Unexpected u;
    u.m_kind = Kind::Signed;
    u.m_bits = static_cast<std::uint64_t>(v);
    return u;
}

Unexpected Unexpected::floating(double v) {
    Unexpected u;
    u.m_kind = Kind::Float;
    u.m_bits = std::bit_cast<std::uint64_t>(v);
    return u;
}

Unexpected Unexpected::string(std::string_view v) {
    Unexpected u;
    u.m_kind = Kind::Str;
    u.m_str = v;
    return u;
}

Unexpected Unexpected::unit() { return {}; }

Unexpected Unexpected::sequence() {
    Unexpected u;
    u.m_kind = Kind::Seq;
    return u;
}

Unexpected Unexpected::map() {
    Unexpected u;
    u.m_kind = Kind::Map;
    return u;
}

namespace {

// A string as the messages quote it: in double quotes, with quotes,
// backslashes and control characters escaped; other characters as they are.
std::string quote_debug(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case 0: out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += fmt::format("\\u{{{:x}}}", c);
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace

std::string Unexpected::describe() const {
    switch (m_kind) {
        case Kind::Bool: return m_bits != 0 ? "boolean `true`" : "boolean `false`";
        case Kind::Unsigned: return fmt::format("integer `{}`", m_bits);
        case Kind::Signed: return fmt::format("integer `{}`", static_cast<std::int64_t>(m_bits));
        case Kind::Float:
            return fmt::format("floating point `{}`", format_f64_plain(std::bit_cast<double>(m_bits)));
        case Kind::Str: return "string " + quote_debug(m_str);
        case Kind::Unit: return "unit value";
        case Kind::Seq: return "sequence";
        case Kind::Map: return "map";
    }
    return "unit value";
}

Error::Error(Category category, std::string text, std::optional<Position> position)
    : m_text(std::move(text)), m_category(category), m_position(position.value_or(Position{})) {}

Error Error::syntax(SyntaxCode code, Position position) {
    const bool eof = code == SyntaxCode::EofWhileParsingList || code == SyntaxCode::EofWhileParsingObject ||
                     code == SyntaxCode::EofWhileParsingString || code == SyntaxCode::EofWhileParsingValue;
    return Error(eof ? Category::Eof : Category::Syntax, std::string(syntax_text(code)), position);
}

Error Error::invalid_type(const Unexpected& found, std::string_view expected) {
    return Error(Category::Data, fmt::format("invalid type: {}, expected {}", found.describe(), expected));
}

Error Error::invalid_value(const Unexpected& found, std::string_view expected) {
    return Error(Category::Data, fmt::format("invalid value: {}, expected {}", found.describe(), expected));
}

Error Error::invalid_length(std::size_t length, std::string_view expected) {
    return Error(Category::Data, fmt::format("invalid length {}, expected {}", length, expected));
}

Error Error::unknown_variant(std::string_view variant, std::span<const std::string_view> expected) {
    if (expected.empty()) {
        return Error(Category::Data, fmt::format("unknown variant `{}`, there are no variants", variant));
    }
    std::string list;
    if (expected.size() == 1) {
        list = fmt::format("`{}`", expected[0]);
    } else if (expected.size() == 2) {
        list = fmt::format("`{}` or `{}`", expected[0], expected[1]);
    } else {
        list = "one of ";
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (i > 0) list += ", ";
            list += fmt::format("`{}`", expected[i]);
        }
    }
    return Error(Category::Data, fmt::format("unknown variant `{}`, expected {}", variant, list));
}

Error Error::missing_field(std::string_view field) {
    return Error(Category::Data, fmt::format("missing field `{}`", field));
}

Error Error::duplicate_field(std::string_view field) {
    return Error(Category::Data, fmt::format("duplicate field `{}`", field));
}

Error Error::custom(std::string text) { return Error(Category::Data, std::move(text)); }

std::optional<Position> Error::position() const {
    if (m_position.line == 0) return std::nullopt;
    return m_position;
}

std::string Error::message() const {
    if (m_position.line == 0) return m_text;
    return fmt::format("{} at line {} column {}", m_text, m_position.line, m_position.column);
}

Error Error::at(Position position) && {
    m_position = position;
    return std::move(*this);
}

std::string struct_text(std::string_view name) { return fmt::format("struct {}", name); }

std::string struct_with_elements(std::string_view name, std::size_t n) {
    return fmt::format("struct {} with {} element{}", name, n, n == 1 ? "" : "s");
}

std::string elements_in_sequence(std::size_t n) {
    return fmt::format("{} element{} in sequence", n, n == 1 ? "" : "s");
}

}  // namespace tarnolite_json
