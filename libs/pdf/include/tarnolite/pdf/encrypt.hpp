// The raw PDF syntax and the pieces of the standard security handler that
// reading and writing share: a lexer over bytes (tokens, indirect-object
// headers, whole objects with their source range), the integer-token rule,
// RC4, and the owner-password key.
//
// The lexer works on bytes alone: it follows no reference and never needs a
// parsed file, so it reads damaged files, content streams and the pieces of a
// file that the parser hides (trailers, encryption dictionaries as written).
// Nesting of arrays and dictionaries is limited (`MAX_NESTING`); deeper
// objects are malformed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tarnolite_pdf::encrypt {

using Bytes = std::span<const std::uint8_t>;

enum class TokenKind : std::uint8_t {
    Integer,
    Real,
    // `text` holds the name's bytes with #xx escapes resolved, without "/".
    Name,
    // `text` holds the string's bytes, escapes resolved.
    String,
    HexString,
    // Any other run of regular characters: true, false, null, R, obj, and
    // every content-stream operator.
    Keyword,
    ArrayOpen,
    ArrayClose,
    DictOpen,
    DictClose,
    // A "{" or "}" (PostScript calculator functions).
    BraceOpen,
    BraceClose,
    // A stray ")" or ">".
    Stray,
};

struct Token {
    TokenKind kind = TokenKind::Keyword;
    // Numbers and keywords: their characters; names and strings: decoded.
    std::string text;
    // Source range [start, end) in the lexer's bytes.
    std::size_t start = 0;
    std::size_t end = 0;
};

// One object read by the lexer.
struct Object;
using Array = std::vector<Object>;
// A dictionary keeps its entries in written order, duplicates included.
using Dict = std::vector<std::pair<std::string, Object>>;
struct Ref {
    std::int64_t num = 0;
    std::int64_t gen = 0;
    bool operator==(const Ref&) const = default;
};
struct Name {
    std::string text;
    bool operator==(const Name&) const = default;
};
struct String {
    std::string bytes;
    bool operator==(const String&) const = default;
};
struct Keyword {
    std::string text;
    bool operator==(const Keyword&) const = default;
};

struct Object {
    std::variant<std::monostate, bool, std::int64_t, double, String, Name, Array, Dict, Ref, Keyword> value;
    // Source range [start, end) in the lexer's bytes.
    std::size_t start = 0;
    std::size_t end = 0;

    bool is_null() const { return std::holds_alternative<std::monostate>(value); }
    const Dict* dict() const { return std::get_if<Dict>(&value); }
    const Array* array() const { return std::get_if<Array>(&value); }
    const Name* name() const { return std::get_if<Name>(&value); }
    const String* string() const { return std::get_if<String>(&value); }
    const Ref* ref() const { return std::get_if<Ref>(&value); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&value); }
    // The value of the first entry of a dictionary with that key.
    const Object* get(std::string_view key) const;
};

// Arrays and dictionaries nested deeper than this are malformed.
inline constexpr int MAX_NESTING = 256;

bool is_white(std::uint8_t c);
bool is_delimiter(std::uint8_t c);

class Lexer {
public:
    explicit Lexer(Bytes bytes, std::size_t pos = 0) : m_bytes(bytes), m_pos(pos) {}

    std::size_t pos() const { return m_pos; }
    void set_pos(std::size_t pos) { m_pos = pos < m_bytes.size() ? pos : m_bytes.size(); }
    Bytes bytes() const { return m_bytes; }

    // Skips white space and comments.
    void skip_white();
    // The next token; none at the end.
    std::optional<Token> next();

    struct Header {
        bool ok = false;
        std::int64_t num = 0;
        std::int64_t gen = 0;
    };
    // "N G obj" at the position (after white space); on failure the position
    // is where it was.
    Header header();

    // One object at the position: a number, a reference "N G R", a name, a
    // string, an array or a dictionary (recursively), true, false or null, or
    // any other keyword. None when the bytes end first or the object is
    // malformed (an unclosed array or dictionary, a dictionary key that is
    // not a name, nesting past MAX_NESTING).
    std::optional<Object> object();

private:
    std::optional<Object> object_at(int depth);

    Bytes m_bytes;
    std::size_t m_pos = 0;
};

// The value of a number token that is a decimal integer with an optional
// sign; none for a lone sign, any other character, or a value outside the
// signed 64-bit range.
std::optional<std::int64_t> integer(std::string_view text);

// The data run through RC4 under `key` (encrypting and decrypting alike).
std::vector<std::uint8_t> rc4(Bytes key, Bytes data);

// The standard security handler's 32-byte password padding.
extern const std::uint8_t PASSWORD_PAD[32];

// The RC4 key that encrypts the owner entry "O": the MD5 digest of the owner
// password cut to 32 bytes and filled up with the pad; for revisions above 2,
// fifty more rounds of MD5, each over the first `length` bytes of the previous
// digest; the first `length` bytes (5 to 16) of the result.
std::vector<std::uint8_t> owner_key(std::string_view password, int revision, std::size_t length);

}  // namespace tarnolite_pdf::encrypt
