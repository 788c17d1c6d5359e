#include "tarnolite/pdf/encrypt.hpp"

#include <charconv>
#include <limits>

#include <openssl/evp.h>

namespace tarnolite_pdf::encrypt {

namespace {

int hex_value(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_integer_text(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

bool is_real(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false, dot = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    return digits && dot;
}

std::array<std::uint8_t, 16> md5(Bytes data) {
    std::array<std::uint8_t, 16> out{};
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), out.data(), &size, EVP_md5(), nullptr);
    return out;
}

}  // namespace

const std::uint8_t PASSWORD_PAD[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                       0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                       0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

bool is_white(std::uint8_t c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

bool is_delimiter(std::uint8_t c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

const Object* Object::get(std::string_view key) const {
    const Dict* d = dict();
    if (!d) return nullptr;
    for (const auto& [k, v] : *d) {
        if (k == key) return &v;
    }
    return nullptr;
}

void Lexer::skip_white() {
    while (m_pos < m_bytes.size()) {
        const std::uint8_t c = m_bytes[m_pos];
        if (is_white(c)) {
            ++m_pos;
        } else if (c == '%') {
            while (m_pos < m_bytes.size() && m_bytes[m_pos] != '\n' && m_bytes[m_pos] != '\r') ++m_pos;
        } else {
            break;
        }
    }
}

std::optional<Token> Lexer::next() {
    skip_white();
    if (m_pos >= m_bytes.size()) return std::nullopt;
    Token t;
    t.start = m_pos;
    const std::uint8_t c = m_bytes[m_pos++];
    auto done = [&](TokenKind kind) {
        t.kind = kind;
        t.end = m_pos;
        return t;
    };
    switch (c) {
        case '[': return done(TokenKind::ArrayOpen);
        case ']': return done(TokenKind::ArrayClose);
        case '{': return done(TokenKind::BraceOpen);
        case '}': return done(TokenKind::BraceClose);
        case ')': return done(TokenKind::Stray);
        case '>':
            if (m_pos < m_bytes.size() && m_bytes[m_pos] == '>') {
                ++m_pos;
                return done(TokenKind::DictClose);
            }
            return done(TokenKind::Stray);
        case '<': {
            if (m_pos < m_bytes.size() && m_bytes[m_pos] == '<') {
                ++m_pos;
                return done(TokenKind::DictOpen);
            }
            int high = -1;
            while (m_pos < m_bytes.size()) {
                const std::uint8_t h = m_bytes[m_pos++];
                if (h == '>') break;
                const int v = hex_value(h);
                if (v < 0) continue;
                if (high < 0) {
                    high = v;
                } else {
                    t.text.push_back(static_cast<char>(high << 4 | v));
                    high = -1;
                }
            }
            if (high >= 0) t.text.push_back(static_cast<char>(high << 4));
            return done(TokenKind::HexString);
        }
        case '(': {
            int depth = 1;
            while (m_pos < m_bytes.size()) {
                std::uint8_t s = m_bytes[m_pos++];
                if (s == '(') {
                    ++depth;
                } else if (s == ')') {
                    if (--depth == 0) break;
                } else if (s == '\\') {
                    if (m_pos >= m_bytes.size()) break;
                    const std::uint8_t e = m_bytes[m_pos++];
                    switch (e) {
                        case 'n': s = '\n'; break;
                        case 'r': s = '\r'; break;
                        case 't': s = '\t'; break;
                        case 'b': s = '\b'; break;
                        case 'f': s = '\f'; break;
                        case '\r':
                            if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n') ++m_pos;
                            continue;
                        case '\n': continue;
                        default:
                            if (e >= '0' && e <= '7') {
                                int v = e - '0';
                                for (int k = 0; k < 2 && m_pos < m_bytes.size(); ++k) {
                                    const std::uint8_t o = m_bytes[m_pos];
                                    if (o < '0' || o > '7') break;
                                    v = v * 8 + (o - '0');
                                    ++m_pos;
                                }
                                s = static_cast<std::uint8_t>(v & 0xFF);
                            } else {
                                s = e;
                            }
                    }
                } else if (s == '\r') {
                    // An end of line inside a string reads as a line feed.
                    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n') ++m_pos;
                    s = '\n';
                }
                t.text.push_back(static_cast<char>(s));
            }
            return done(TokenKind::String);
        }
        case '/': {
            while (m_pos < m_bytes.size()) {
                const std::uint8_t n = m_bytes[m_pos];
                if (is_white(n) || is_delimiter(n)) break;
                ++m_pos;
                if (n == '#' && m_pos + 1 < m_bytes.size()) {
                    const int h = hex_value(m_bytes[m_pos]);
                    const int l = hex_value(m_bytes[m_pos + 1]);
                    if (h >= 0 && l >= 0) {
                        t.text.push_back(static_cast<char>(h << 4 | l));
                        m_pos += 2;
                        continue;
                    }
                }
                t.text.push_back(static_cast<char>(n));
            }
            return done(TokenKind::Name);
        }
        default: break;
    }
    while (m_pos < m_bytes.size() && !is_white(m_bytes[m_pos]) && !is_delimiter(m_bytes[m_pos])) ++m_pos;
    t.text.assign(reinterpret_cast<const char*>(m_bytes.data()) + t.start, m_pos - t.start);
    if (is_integer_text(t.text)) {
        return done(TokenKind::Integer);
    }
    if (is_real(t.text)) return done(TokenKind::Real);
    return done(TokenKind::Keyword);
}

Lexer::Header Lexer::header() {
    const std::size_t start = m_pos;
    Header h;
    const auto a = next();
    const auto b = a && a->kind == TokenKind::Integer ? next() : std::nullopt;
    const auto c = b && b->kind == TokenKind::Integer ? next() : std::nullopt;
    if (c && c->kind == TokenKind::Keyword && c->text == "obj") {
        const auto num = integer(a->text);
        const auto gen = integer(b->text);
        if (num && gen) {
            h.ok = true;
            h.num = *num;
            h.gen = *gen;
            return h;
        }
    }
    m_pos = start;
    return h;
}

std::optional<Object> Lexer::object() { return object_at(0); }

std::optional<Object> Lexer::object_at(int depth) {
    if (depth > MAX_NESTING) return std::nullopt;
    auto token = next();
    if (!token) return std::nullopt;
    Object o;
    o.start = token->start;
    o.end = token->end;
    switch (token->kind) {
        case TokenKind::Integer: {
            const auto value = integer(token->text);
            if (!value) {
                // Integer digits past the 64-bit range: read as a real, as
                // readers of damaged files do.
                double d = 0;
                std::from_chars(token->text.data() + (token->text[0] == '+' ? 1 : 0),
                                token->text.data() + token->text.size(), d);
                o.value = d;
                return o;
            }
            // "N G R": a reference.
            const std::size_t after = m_pos;
            const auto gen = next();
            if (gen && gen->kind == TokenKind::Integer) {
                const auto r = next();
                if (r && r->kind == TokenKind::Keyword && r->text == "R") {
                    const auto g = integer(gen->text);
                    if (g) {
                        o.value = Ref{*value, *g};
                        o.end = r->end;
                        return o;
                    }
                }
            }
            m_pos = after;
            o.value = *value;
            return o;
        }
        case TokenKind::Real: {
            double d = 0;
            const char* begin = token->text.data();
            if (*begin == '+') ++begin;
            std::from_chars(begin, token->text.data() + token->text.size(), d);
            o.value = d;
            return o;
        }
        case TokenKind::Name: o.value = Name{std::move(token->text)}; return o;
        case TokenKind::String:
        case TokenKind::HexString: o.value = String{std::move(token->text)}; return o;
        case TokenKind::Keyword:
            if (token->text == "true") {
                o.value = true;
            } else if (token->text == "false") {
                o.value = false;
            } else if (token->text == "null") {
                o.value = std::monostate{};
            } else {
                o.value = Keyword{std::move(token->text)};
            }
            return o;
        case TokenKind::ArrayOpen: {
            Array items;
            for (;;) {
                skip_white();
                if (m_pos >= m_bytes.size()) return std::nullopt;
                if (m_bytes[m_pos] == ']') {
                    ++m_pos;
                    break;
                }
                auto item = object_at(depth + 1);
                if (!item) return std::nullopt;
                items.push_back(std::move(*item));
            }
            o.value = std::move(items);
            o.end = m_pos;
            return o;
        }
        case TokenKind::DictOpen: {
            Dict entries;
            for (;;) {
                auto key = next();
                if (!key) return std::nullopt;
                if (key->kind == TokenKind::DictClose) break;
                if (key->kind != TokenKind::Name) return std::nullopt;
                skip_white();
                if (m_pos + 1 < m_bytes.size() && m_bytes[m_pos] == '>' && m_bytes[m_pos + 1] == '>') {
                    // A key without a value at the end: null, as lenient
                    // readers take it.
                    entries.emplace_back(std::move(key->text), Object{});
                    continue;
                }
                auto value = object_at(depth + 1);
                if (!value) return std::nullopt;
                entries.emplace_back(std::move(key->text), std::move(*value));
            }
            o.value = std::move(entries);
            o.end = m_pos;
            return o;
        }
        default: return std::nullopt;
    }
}

std::optional<std::int64_t> integer(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) return std::nullopt;
    // Accumulate as a negative number so that the minimum fits.
    std::int64_t value = 0;
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        if (value < (min + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == min) return std::nullopt;
        value = -value;
    }
    return value;
}

std::vector<std::uint8_t> rc4(Bytes key, Bytes data) {
    std::vector<std::uint8_t> out(data.begin(), data.end());
    if (key.empty()) return out;
    std::array<std::uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::size_t j = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    std::size_t i = 0;
    j = 0;
    for (std::uint8_t& b : out) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        b ^= s[(s[i] + s[j]) & 0xFF];
    }
    return out;
}

std::vector<std::uint8_t> owner_key(std::string_view password, int revision, std::size_t length) {
    std::array<std::uint8_t, 32> padded{};
    const std::size_t n = std::min<std::size_t>(password.size(), 32);
    for (std::size_t i = 0; i < n; ++i) padded[i] = static_cast<std::uint8_t>(password[i]);
    for (std::size_t i = n; i < 32; ++i) padded[i] = PASSWORD_PAD[i - n];
    const std::size_t len = std::min<std::size_t>(length, 16);
    std::array<std::uint8_t, 16> digest = md5(padded);
    if (revision > 2) {
        for (int round = 0; round < 50; ++round) digest = md5(Bytes(digest.data(), len));
    }
    return {digest.begin(), digest.begin() + static_cast<std::ptrdiff_t>(len)};
}

}  // namespace tarnolite_pdf::encrypt
