#include "tarnolite/json/tree.hpp"

#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "parser.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_json {

namespace {

// The node array of a large text is written once from front to back, and
// faulting it in 4 KiB pages costs as much as a good part of the parse: ask
// for huge pages where the system gives them on request. Only a hint.
void prefer_huge_pages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t HUGE_PAGE = std::uintptr_t{2} << 20;
    if (bytes < 4 * HUGE_PAGE) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(HUGE_PAGE - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace

// Builds the node array as the parser reports values.
struct TreeBuilder {
    Tree& tree;
    const char* text;
    std::vector<std::uint32_t> open;  // indices of the unclosed containers

    std::string& string_buffer() { return tree.m_arena; }

    void push(Kind kind, std::uint32_t offset, std::uint8_t flags, std::uint64_t payload) {
        tree.m_nodes.push_back(Tree::Node{kind, flags, 0, offset, payload});
    }
    void null(std::uint32_t at) { push(Kind::Null, at, 0, 0); }
    void boolean(std::uint32_t at, bool v) { push(Kind::Bool, at, v ? 1 : 0, 0); }
    void unsigned_number(std::uint32_t at, std::uint64_t v) { push(Kind::Unsigned, at, 0, v); }
    void negative_number(std::uint32_t at, std::int64_t v) {
        push(Kind::Negative, at, 0, static_cast<std::uint64_t>(v));
    }
    void float_number(std::uint32_t at, double v) { push(Kind::Float, at, 0, std::bit_cast<std::uint64_t>(v)); }
    void string(std::uint32_t at, const char* raw, std::uint32_t len) {
        push(Kind::String, at, 0, static_cast<std::uint64_t>(raw - text) | (std::uint64_t{len} << 32));
    }
    void decoded_string(std::uint32_t at, std::size_t start) {
        const std::size_t len = tree.m_arena.size() - start;
        push(Kind::String, at, Tree::ARENA, static_cast<std::uint64_t>(start) | (std::uint64_t{len} << 32));
    }
    void key(std::uint32_t at, const char* raw, std::uint32_t len) { string(at, raw, len); }
    void decoded_key(std::uint32_t at, std::size_t start) { decoded_string(at, start); }
    void begin_array(std::uint32_t at) {
        open.push_back(static_cast<std::uint32_t>(tree.m_nodes.size()));
        push(Kind::Array, at, 0, 0);
    }
    void begin_object(std::uint32_t at) {
        open.push_back(static_cast<std::uint32_t>(tree.m_nodes.size()));
        push(Kind::Object, at, 0, 0);
    }
    void close(std::uint32_t count) {
        const std::uint32_t index = open.back();
        open.pop_back();
        tree.m_nodes[index].payload =
            std::uint64_t{count} | (static_cast<std::uint64_t>(tree.m_nodes.size()) << 32);
    }
    void end_array(std::uint32_t count) { close(count); }
    void end_object(std::uint32_t count) { close(count); }
};

Result<Tree> Tree::parse(std::string_view text, ParseOptions options) {
    Tree tree;
    tree.m_text = text;
    // Document-like text holds about one value per six bytes; reserving
    // address space is cheap, copying a grown array is not.
    tree.m_nodes.reserve(text.size() / 6 + 16);
    prefer_huge_pages(tree.m_nodes.data(), tree.m_nodes.capacity() * sizeof(Node));
    TreeBuilder builder{tree, text.data(), {}};
    builder.open.reserve(options.max_depth + 1);
    detail::Parser<TreeBuilder> parser(text, builder, options);
    if (!parser.run()) return std::unexpected(parser.error());
    return tree;
}

Result<Tree> Tree::parse_owned(std::string text, ParseOptions options) {
    auto owned = std::make_unique<const std::string>(std::move(text));
    auto tree = TARNOLITE_TRY(parse(std::string_view(*owned), options));
    tree.m_owned_text = std::move(owned);
    return tree;
}

ValueRef Tree::root() const { return ValueRef(*this, 0); }

std::string_view Tree::number_text(const Node& n) const {
    const char* begin = m_text.data() + n.offset;
    const char* end = m_text.data() + m_text.size();
    const char* p = begin;
    while (p < end && (detail::is_digit(*p) || *p == '-' || *p == '+' || *p == '.' || *p == 'e' || *p == 'E')) ++p;
    return {begin, static_cast<std::size_t>(p - begin)};
}

Position Tree::position(std::uint32_t index) const {
    // The value's first byte counts as consumed: column 1 is the line's first byte.
    return position_in(m_text, std::size_t{m_nodes[index].offset} + 1);
}

}  // namespace tarnolite_json
