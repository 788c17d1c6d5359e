// Any bytes read as PDF syntax give tokens and objects or a failure mark,
// never a crash, a hang or unbounded nesting; reading always moves forward.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/pdf/encrypt.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace e = tarnolite_pdf::encrypt;
    const std::span<const std::uint8_t> bytes(data, size);
    {
        e::Lexer lex(bytes);
        (void)lex.header();
        while (lex.pos() < size) {
            const std::size_t before = lex.pos();
            if (!lex.object()) {
                lex.set_pos(before);
                if (!lex.next()) break;
            }
            TARNOLITE_CHECK(lex.pos() > before);
        }
    }
    e::Lexer tokens(bytes);
    while (const auto t = tokens.next()) {
        TARNOLITE_CHECK(t->end <= size && t->start <= t->end);
        if (t->kind == e::TokenKind::Integer) (void)e::integer(t->text);
    }
    return 0;
}
