// The one JSON text parser, driven into a handler (the tree builder or the
// nlohmann value builder). Private to the library.
//
// Error positions follow one rule: an error found on reading a byte points at
// that byte (column = bytes of the line up to and including it); an error
// found at the end of the input points at the end.
//
// Handler interface:
//   std::string& string_buffer();          decoded strings are appended here
//   void null(uint32_t offset); void boolean(uint32_t, bool);
//   void unsigned_number(uint32_t, uint64_t); void negative_number(uint32_t, int64_t);
//   void float_number(uint32_t, double);
//   void string(uint32_t offset, const char* raw, uint32_t len);   a view into the text
//   void decoded_string(uint32_t offset, size_t start);            buffer bytes from start
//   void key(...) / decoded_key(...): the same for object keys
//   void begin_array(uint32_t), end_array(uint32_t count), begin_object(uint32_t), end_object(uint32_t count)
#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "decimal.hpp"
#include "tarnolite/base/text.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/parse.hpp"

namespace tarnolite_json::detail {

// Byte classes inside a string: 0 plain ASCII, 1 quote, 2 backslash,
// 3 control character, 4 start of a multi-byte UTF-8 sequence (or invalid).
struct StringClasses {
    unsigned char table[256];
    constexpr StringClasses() : table{} {
        for (int c = 0; c < 256; ++c) {
            table[c] = c < 0x20 ? 3 : c == '"' ? 1 : c == '\\' ? 2 : c >= 0x80 ? 4 : 0;
        }
    }
};
inline constexpr StringClasses STRING_CLASSES{};

inline bool is_ws(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Length of the valid UTF-8 sequence starting at p (p[0] >= 0x80), or 0.
inline std::size_t utf8_sequence(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = p[0];
    const auto cont = [&](std::ptrdiff_t i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return p + 1 < end && p[1] >= 0xA0 && p[1] <= 0xBF && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xED) return p + 1 < end && p[1] >= 0x80 && p[1] <= 0x9F && cont(2) ? 3 : 0;
    if (c == 0xF0) return p + 1 < end && p[1] >= 0x90 && p[1] <= 0xBF && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return p + 1 < end && p[1] >= 0x80 && p[1] <= 0x8F && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

inline void push_utf8(std::string& out, std::uint32_t cp) { tarnolite_base::text::append_utf8(out, cp); }

// Whether eight bytes (loaded little-endian) are all ASCII digits, and their
// value with the first byte as the most significant digit.
inline bool eight_digits(std::uint64_t w) {
    return ((w & 0xF0F0F0F0F0F0F0F0ull) | (((w + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) ==
           0x3333333333333333ull;
}
inline std::uint64_t eight_digits_value(std::uint64_t w) {
    w = ((w & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
    w = ((w & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
    return ((w & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
}

inline int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

template <class Handler>
class Parser {
public:
    Parser(std::string_view text, Handler& handler, ParseOptions options)
        : m_begin(text.data()), m_p(text.data()), m_end(text.data() + text.size()), m_h(handler),
          m_depth(options.max_depth + 1) {}

    // Parses the whole text; on failure `error()` holds the error.
    bool run() {
        if (static_cast<std::uint64_t>(m_end - m_begin) >= MAX_TEXT_SIZE) {
            return fail(SyntaxCode::TextTooLarge, 0);
        }
        if (!value()) return false;
        skip_ws();
        if (m_p != m_end) return fail(SyntaxCode::TrailingCharacters, peek_index());
        return true;
    }

    const Error& error() const { return m_error; }

private:
    std::size_t index() const { return static_cast<std::size_t>(m_p - m_begin); }
    // Position of the byte about to be read (the end when there is none).
    std::size_t peek_index() const { return m_p < m_end ? index() + 1 : index(); }
    std::uint32_t offset() const { return static_cast<std::uint32_t>(m_p - m_begin); }

    [[gnu::cold, gnu::noinline]] bool fail(SyntaxCode code, std::size_t at) {
        m_error = Error::syntax(code, position_in({m_begin, static_cast<std::size_t>(m_end - m_begin)}, at));
        return false;
    }

    void skip_ws() {
        while (m_p < m_end && is_ws(*m_p)) ++m_p;
    }

    bool value() {
        skip_ws();
        if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingValue, index());
        switch (*m_p) {
            case '"': {
                const std::uint32_t at = offset();
                ++m_p;
                return string_value<false>(at);
            }
            case '{': return object();
            case '[': return array();
            case 't':
                if (m_end - m_p >= 4 && std::memcmp(m_p, "true", 4) == 0) {
                    m_h.boolean(offset(), true);
                    m_p += 4;
                    return true;
                }
                return ident("true");
            case 'f':
                if (m_end - m_p >= 5 && std::memcmp(m_p, "false", 5) == 0) {
                    m_h.boolean(offset(), false);
                    m_p += 5;
                    return true;
                }
                return ident("false");
            case 'n':
                if (m_end - m_p >= 4 && std::memcmp(m_p, "null", 4) == 0) {
                    m_h.null(offset());
                    m_p += 4;
                    return true;
                }
                return ident("null");
            case '-':
            case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9':
                return number();
            default: return fail(SyntaxCode::ExpectedSomeValue, peek_index());
        }
    }

    // A misspelt literal: the error at the first byte that differs.
    [[gnu::cold]] bool ident(const char* word) {
        ++m_p;
        for (const char* w = word + 1; *w != 0; ++w) {
            if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingValue, index());
            const char c = *m_p++;
            if (c != *w) return fail(SyntaxCode::ExpectedSomeIdent, index());
        }
        return true;  // not reached: the caller saw the word did not match
    }

    bool number() {
        const char* start = m_p;
        const std::uint32_t at = offset();
        const bool negative = *m_p == '-';
        if (negative) ++m_p;
        if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingValue, index());
        const char first = *m_p++;
        std::uint64_t significand = 0;
        bool is_float = false;
        // The significand holds every digit read, so decimal_to_double can
        // convert the number; numbers with an exponent or more than 19
        // significant digits go to from_chars.
        bool exact = true;
        unsigned fraction_digits = 0;
        if (first == '0') {
            if (m_p < m_end && is_digit(*m_p)) return fail(SyntaxCode::InvalidNumber, peek_index());
        } else if (is_digit(first)) {
            significand = static_cast<std::uint64_t>(first - '0');
            while (m_p < m_end && is_digit(*m_p)) {
                const auto digit = static_cast<std::uint64_t>(*m_p - '0');
                if (significand > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
                    is_float = true;  // too long for 64 bits: read as a float
                    exact = false;
                    while (m_p < m_end && is_digit(*m_p)) ++m_p;
                    break;
                }
                significand = significand * 10 + digit;
                ++m_p;
            }
        } else {
            return fail(SyntaxCode::InvalidNumber, index());
        }
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingValue, index());
            if (!is_digit(*m_p)) return fail(SyntaxCode::InvalidNumber, peek_index());
            if constexpr (std::endian::native == std::endian::little) {
                // Below 10^10 eight more digits stay below 10^18.
                while (significand < 10'000'000'000ull && m_end - m_p >= 8) {
                    std::uint64_t w;
                    std::memcpy(&w, m_p, 8);
                    if (!eight_digits(w)) break;
                    significand = significand * 100'000'000ull + eight_digits_value(w);
                    fraction_digits += 8;
                    m_p += 8;
                }
            }
            while (m_p < m_end && is_digit(*m_p)) {
                // Below 10^18 another digit cannot overflow.
                if (significand < 1'000'000'000'000'000'000ull) {
                    significand = significand * 10 + static_cast<std::uint64_t>(*m_p - '0');
                    ++fraction_digits;
                } else {
                    exact = false;
                }
                ++m_p;
            }
            is_float = true;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingValue, index());
            if (!is_digit(*m_p++)) return fail(SyntaxCode::InvalidNumber, index());
            while (m_p < m_end && is_digit(*m_p)) ++m_p;
            is_float = true;
            exact = false;
        }
        if (!is_float) {
            if (!negative) {
                m_h.unsigned_number(at, significand);
                return true;
            }
            if (significand != 0 && significand <= (std::uint64_t{1} << 63)) {
                m_h.negative_number(at, static_cast<std::int64_t>(0 - significand));
                return true;
            }
            // "-0" and negatives beyond 64 bits are floats.
        }
        if (exact && fraction_digits <= 19) {
            const double magnitude = decimal_to_double(significand, fraction_digits);
            m_h.float_number(at, negative ? -magnitude : magnitude);
            return true;
        }
        double v = 0;
        const auto res = std::from_chars(start, m_p, v);
        if (res.ec == std::errc::result_out_of_range) {
            if (too_large(start, m_p)) return fail(SyntaxCode::NumberOutOfRange, index());
            v = negative ? -0.0 : 0.0;
        }
        m_h.float_number(at, v);
        return true;
    }

    // Whether a number that does not fit a double is too large (rather than
    // too small): its decimal exponent is positive.
    [[gnu::cold]] static bool too_large(const char* p, const char* end) {
        if (*p == '-') ++p;
        std::int64_t magnitude = 0;  // decimal exponent of the first non-zero digit, plus one
        bool seen_nonzero = false;
        for (; p < end && is_digit(*p); ++p) {
            if (*p != '0') seen_nonzero = true;
            if (seen_nonzero) ++magnitude;
        }
        if (p < end && *p == '.') {
            for (++p; p < end && is_digit(*p); ++p) {
                if (seen_nonzero) break;
                if (*p != '0') {
                    seen_nonzero = true;
                    break;
                }
                --magnitude;
            }
            while (p < end && is_digit(*p)) ++p;
        }
        if (!seen_nonzero) return false;
        std::int64_t exponent = 0;
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            bool neg = false;
            if (*p == '+' || *p == '-') neg = *p++ == '-';
            for (; p < end; ++p) {
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p - '0');
            }
            if (neg) exponent = -exponent;
        }
        return magnitude + exponent > 0;
    }

    // After the opening quote. Strings without escapes are handed over as
    // views into the text; escapes are decoded into the handler's buffer.
    template <bool IsKey>
    bool string_value(std::uint32_t at) {
        const char* start = m_p;
        bool bad_utf8 = false;
        for (;;) {
            // Plain ASCII eight bytes at a time, up to the first byte that is
            // not. Borrows only run upwards, so the lowest flagged byte is
            // exactly the first quote, backslash, control or non-ASCII byte.
            while (m_end - m_p >= 8) {
                std::uint64_t w;
                std::memcpy(&w, m_p, 8);
                constexpr std::uint64_t ones = 0x0101010101010101ull;
                constexpr std::uint64_t highs = 0x8080808080808080ull;
                const std::uint64_t quote = w ^ (ones * '"');
                const std::uint64_t slash = w ^ (ones * '\\');
                const std::uint64_t special =
                    (((quote - ones) & ~quote) | ((slash - ones) & ~slash) | (w - ones * 0x20) | w) & highs;
                if (special != 0) {
                    if constexpr (std::endian::native == std::endian::little) {
                        m_p += std::countr_zero(special) / 8;
                    }
                    break;
                }
                m_p += 8;
            }
            if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingString, index());
            const auto c = static_cast<unsigned char>(*m_p);
            switch (STRING_CLASSES.table[c]) {
                case 0: ++m_p; continue;
                case 1: {
                    const auto len = static_cast<std::uint32_t>(m_p - start);
                    ++m_p;
                    if (bad_utf8) return fail(SyntaxCode::InvalidUnicodeCodePoint, index());
                    if constexpr (IsKey) {
                        m_h.key(at, start, len);
                    } else {
                        m_h.string(at, start, len);
                    }
                    return true;
                }
                case 2: return escaped_string<IsKey>(at, start, bad_utf8);
                case 3: ++m_p; return fail(SyntaxCode::ControlCharacterWhileParsingString, index());
                default: {
                    const std::size_t n = utf8_sequence(reinterpret_cast<const unsigned char*>(m_p),
                                                        reinterpret_cast<const unsigned char*>(m_end));
                    if (n == 0) {
                        bad_utf8 = true;
                        ++m_p;
                    } else {
                        m_p += n;
                    }
                }
            }
        }
    }

    // The rest of a string from its first backslash; `start` is the first
    // byte of the string's content.
    template <bool IsKey>
    [[gnu::noinline]] bool escaped_string(std::uint32_t at, const char* start, bool bad_utf8) {
        std::string& buf = m_h.string_buffer();
        const std::size_t buf_start = buf.size();
        buf.append(start, m_p);
        for (;;) {
            const char* run = m_p;
            while (m_p < m_end && STRING_CLASSES.table[static_cast<unsigned char>(*m_p)] == 0) ++m_p;
            buf.append(run, m_p);
            if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingString, index());
            const auto c = static_cast<unsigned char>(*m_p);
            switch (STRING_CLASSES.table[c]) {
                case 1:
                    ++m_p;
                    if (bad_utf8) return fail(SyntaxCode::InvalidUnicodeCodePoint, index());
                    if constexpr (IsKey) {
                        m_h.decoded_key(at, buf_start);
                    } else {
                        m_h.decoded_string(at, buf_start);
                    }
                    return true;
                case 2:
                    ++m_p;
                    if (!escape(buf)) return false;
                    break;
                case 3: ++m_p; return fail(SyntaxCode::ControlCharacterWhileParsingString, index());
                default: {
                    const std::size_t n = utf8_sequence(reinterpret_cast<const unsigned char*>(m_p),
                                                        reinterpret_cast<const unsigned char*>(m_end));
                    if (n == 0) {
                        bad_utf8 = true;
                        buf += *m_p++;
                    } else {
                        buf.append(m_p, n);
                        m_p += n;
                    }
                }
            }
        }
    }

    // After a backslash.
    bool escape(std::string& buf) {
        if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingString, index());
        const char c = *m_p++;
        switch (c) {
            case '"': buf += '"'; return true;
            case '\\': buf += '\\'; return true;
            case '/': buf += '/'; return true;
            case 'b': buf += '\b'; return true;
            case 'f': buf += '\f'; return true;
            case 'n': buf += '\n'; return true;
            case 'r': buf += '\r'; return true;
            case 't': buf += '\t'; return true;
            case 'u': return unicode_escape(buf);
            default: return fail(SyntaxCode::InvalidEscape, index());
        }
    }

    // Four hex digits; the position after them.
    bool hex4(std::uint32_t& out) {
        if (m_end - m_p < 4) {
            m_p = m_end;
            return fail(SyntaxCode::EofWhileParsingString, index());
        }
        std::uint32_t v = 0;
        bool ok = true;
        for (int i = 0; i < 4; ++i) {
            const int h = hex_value(m_p[i]);
            if (h < 0) ok = false;
            v = v * 16 + static_cast<std::uint32_t>(h < 0 ? 0 : h);
        }
        m_p += 4;
        if (!ok) return fail(SyntaxCode::InvalidEscape, index());
        out = v;
        return true;
    }

    // After "\u": a code unit, and for a leading surrogate its trailing pair.
    bool unicode_escape(std::string& buf) {
        std::uint32_t n = 0;
        if (!hex4(n)) return false;
        if (n >= 0xDC00 && n <= 0xDFFF) return fail(SyntaxCode::LoneLeadingSurrogateInHexEscape, index());
        if (n < 0xD800 || n > 0xDBFF) {
            push_utf8(buf, n);
            return true;
        }
        if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingString, index());
        if (*m_p++ != '\\') return fail(SyntaxCode::UnexpectedEndOfHexEscape, index());
        if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingString, index());
        if (*m_p++ != 'u') return fail(SyntaxCode::UnexpectedEndOfHexEscape, index());
        std::uint32_t n2 = 0;
        if (!hex4(n2)) return false;
        if (n2 < 0xDC00 || n2 > 0xDFFF) return fail(SyntaxCode::LoneLeadingSurrogateInHexEscape, index());
        push_utf8(buf, (((n - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000);
        return true;
    }

    bool array() {
        if (--m_depth == 0) return fail(SyntaxCode::RecursionLimitExceeded, peek_index());
        m_h.begin_array(offset());
        ++m_p;
        skip_ws();
        if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingList, index());
        std::uint32_t count = 0;
        if (*m_p != ']') {
            for (;;) {
                if (!value()) return false;
                ++count;
                skip_ws();
                if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingList, index());
                if (*m_p == ']') break;
                if (*m_p != ',') return fail(SyntaxCode::ExpectedListCommaOrEnd, peek_index());
                ++m_p;
                skip_ws();
                if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingValue, index());
                if (*m_p == ']') return fail(SyntaxCode::TrailingComma, peek_index());
            }
        }
        ++m_p;
        m_h.end_array(count);
        ++m_depth;
        return true;
    }

    bool object() {
        if (--m_depth == 0) return fail(SyntaxCode::RecursionLimitExceeded, peek_index());
        m_h.begin_object(offset());
        ++m_p;
        skip_ws();
        if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingObject, index());
        std::uint32_t count = 0;
        if (*m_p != '}') {
            if (*m_p != '"') return fail(SyntaxCode::KeyMustBeAString, peek_index());
            for (;;) {
                const std::uint32_t key_at = offset();
                ++m_p;
                if (!string_value<true>(key_at)) return false;
                skip_ws();
                if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingObject, index());
                if (*m_p != ':') return fail(SyntaxCode::ExpectedColon, peek_index());
                ++m_p;
                if (!value()) return false;
                ++count;
                skip_ws();
                if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingObject, index());
                if (*m_p == '}') break;
                if (*m_p != ',') return fail(SyntaxCode::ExpectedObjectCommaOrEnd, peek_index());
                ++m_p;
                skip_ws();
                if (m_p == m_end) return fail(SyntaxCode::EofWhileParsingValue, index());
                if (*m_p == '}') return fail(SyntaxCode::TrailingComma, peek_index());
                if (*m_p != '"') return fail(SyntaxCode::KeyMustBeAString, peek_index());
            }
        }
        ++m_p;
        m_h.end_object(count);
        ++m_depth;
        return true;
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    Handler& m_h;
    std::uint32_t m_depth;
    Error m_error{Category::Syntax, std::string()};
};

}  // namespace tarnolite_json::detail
