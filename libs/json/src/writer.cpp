#include "tarnolite/json/writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "tarnolite/json/number.hpp"

namespace tarnolite_json {

namespace {

// 0: as is; otherwise the escape's second character, or 'u' for \u00XX.
struct EscapeTable {
    char table[256];
    constexpr EscapeTable() : table{} {
        for (int c = 0; c < 0x20; ++c) table[c] = 'u';
        table[static_cast<int>('\b')] = 'b';
        table[static_cast<int>('\f')] = 'f';
        table[static_cast<int>('\n')] = 'n';
        table[static_cast<int>('\r')] = 'r';
        table[static_cast<int>('\t')] = 't';
        table[static_cast<int>('"')] = '"';
        table[static_cast<int>('\\')] = '\\';
    }
};
constexpr EscapeTable ESCAPES{};

}  // namespace

void append_json_string(std::string& out, std::string_view v) {
    const char* p = v.data();
    const char* end = p + v.size();
    while (p < end && ESCAPES.table[static_cast<unsigned char>(*p)] == 0) ++p;
    if (p == end) [[likely]] {
        // Nothing to escape: one copy.
        out += '"';
        out.append(v.data(), v.size());
        out += '"';
        return;
    }
    out += '"';
    const char* run = v.data();
    for (; p < end; ++p) {
        const char e = ESCAPES.table[static_cast<unsigned char>(*p)];
        if (e == 0) continue;
        out.append(run, static_cast<std::size_t>(p - run));
        char buf[6] = {'\\', e, '0', '0', 0, 0};
        if (e == 'u') {
            constexpr char hex[] = "0123456789abcdef";
            const auto c = static_cast<unsigned char>(*p);
            buf[4] = hex[c >> 4];
            buf[5] = hex[c & 15];
            out.append(buf, 6);
        } else {
            out.append(buf, 2);
        }
        run = p + 1;
    }
    out.append(run, static_cast<std::size_t>(end - run));
    out += '"';
}

namespace {

// A line break and the indent of `depth` levels.
void append_newline(std::string& out, std::uint32_t depth) {
    static const std::string spaces = "\n" + std::string(256, ' ');
    std::size_t n = std::size_t{depth} * 2;
    if (n <= 256) {
        out.append(spaces.data(), n + 1);
        return;
    }
    out += '\n';
    out.append(n, ' ');
}

// An in-memory value straight to text, without the writer's bookkeeping.
template <bool Pretty>
void print(std::string& out, const nlohmann::json& v, std::uint32_t depth) {
    switch (v.type()) {
        case nlohmann::json::value_t::object: {
            const auto& members = v.get_ref<const nlohmann::json::object_t&>();
            if (members.empty()) {
                out.append("{}", 2);
                return;
            }
            out += '{';
            bool first = true;
            for (const auto& [k, member] : members) {
                if (!first) out += ',';
                first = false;
                if constexpr (Pretty) append_newline(out, depth + 1);
                append_json_string(out, k);
                if constexpr (Pretty) {
                    out.append(": ", 2);
                } else {
                    out += ':';
                }
                print<Pretty>(out, member, depth + 1);
            }
            if constexpr (Pretty) append_newline(out, depth);
            out += '}';
            return;
        }
        case nlohmann::json::value_t::array: {
            const auto& elements = v.get_ref<const nlohmann::json::array_t&>();
            if (elements.empty()) {
                out.append("[]", 2);
                return;
            }
            out += '[';
            bool first = true;
            for (const auto& e : elements) {
                if (!first) out += ',';
                first = false;
                if constexpr (Pretty) append_newline(out, depth + 1);
                print<Pretty>(out, e, depth + 1);
            }
            if constexpr (Pretty) append_newline(out, depth);
            out += ']';
            return;
        }
        case nlohmann::json::value_t::string:
            append_json_string(out, v.get_ref<const nlohmann::json::string_t&>());
            return;
        case nlohmann::json::value_t::boolean:
            if (v.get_ref<const nlohmann::json::boolean_t&>()) {
                out.append("true", 4);
            } else {
                out.append("false", 5);
            }
            return;
        case nlohmann::json::value_t::number_integer:
            append_i64(out, v.get_ref<const nlohmann::json::number_integer_t&>());
            return;
        case nlohmann::json::value_t::number_unsigned:
            append_u64(out, v.get_ref<const nlohmann::json::number_unsigned_t&>());
            return;
        case nlohmann::json::value_t::number_float:
            append_f64(out, v.get_ref<const nlohmann::json::number_float_t&>());
            return;
        default: out.append("null", 4); return;
    }
}

}  // namespace

struct Writer::ValueSink {
    nlohmann::json* root;
    std::vector<nlohmann::json*> open;
    std::string key;
    bool has_key = false;

    nlohmann::json* put(nlohmann::json v) {
        if (open.empty()) {
            *root = std::move(v);
            return root;
        }
        nlohmann::json* top = open.back();
        if (top->is_array()) {
            auto& arr = top->get_ref<nlohmann::json::array_t&>();
            arr.push_back(std::move(v));
            return &arr.back();
        }
        auto& obj = top->get_ref<nlohmann::json::object_t&>();
        has_key = false;
        return &obj.insert_or_assign(std::move(key), std::move(v)).first->second;
    }
};

Writer::Writer(std::string& out, Layout layout) : m_out(&out), m_layout(layout) {}

Writer::Writer(std::string& out, const Writer& outer)
    : m_out(&out), m_depth(outer.m_depth), m_max_depth(outer.m_max_depth), m_layout(outer.m_layout) {}

void Writer::join(const Writer& part, std::string_view text) {
    m_max_depth = std::max(m_max_depth, part.m_max_depth);
    m_non_finite += part.m_non_finite;
    if (text.empty()) return;
    if (!m_first) m_out->push_back(',');
    m_first = false;
    m_out->append(text);
}

Writer::Writer(nlohmann::json& out) : m_value(std::make_unique<ValueSink>()) { m_value->root = &out; }

Writer::~Writer() = default;

void Writer::newline() { append_newline(*m_out, m_depth); }

void Writer::before_value() {
    if (m_after_key) {
        m_after_key = false;
        return;
    }
    if (m_depth == 0) return;
    if (!m_first) m_out->push_back(',');
    m_first = false;
    if (m_layout == Layout::Pretty) newline();
}

void Writer::close(char bracket) {
    --m_depth;
    if (m_layout == Layout::Pretty && !m_first) newline();
    m_out->push_back(bracket);
    m_first = false;
}

void Writer::begin_object() {
    if (m_value) {
        m_value->open.push_back(m_value->put(nlohmann::json::object_t()));
        opened(static_cast<std::uint32_t>(m_value->open.size()));
        return;
    }
    before_value();
    m_out->push_back('{');
    opened(++m_depth);
    m_first = true;
}

void Writer::end_object() {
    if (m_value) {
        m_value->open.pop_back();
        return;
    }
    close('}');
}

void Writer::begin_array() {
    if (m_value) {
        m_value->open.push_back(m_value->put(nlohmann::json::array_t()));
        opened(static_cast<std::uint32_t>(m_value->open.size()));
        return;
    }
    before_value();
    m_out->push_back('[');
    opened(++m_depth);
    m_first = true;
}

void Writer::end_array() {
    if (m_value) {
        m_value->open.pop_back();
        return;
    }
    close(']');
}

void Writer::key(std::string_view name) {
    if (m_value) {
        m_value->key.assign(name);
        m_value->has_key = true;
        return;
    }
    before_value();
    append_json_string(*m_out, name);
    if (m_layout == Layout::Pretty) {
        m_out->append(": ", 2);
    } else {
        m_out->push_back(':');
    }
    m_after_key = true;
}

void Writer::string(std::string_view v) {
    if (m_value) {
        m_value->put(std::string(v));
        return;
    }
    before_value();
    append_json_string(*m_out, v);
}

void Writer::boolean(bool v) {
    if (m_value) {
        m_value->put(v);
        return;
    }
    before_value();
    if (v) {
        m_out->append("true", 4);
    } else {
        m_out->append("false", 5);
    }
}

void Writer::null() {
    if (m_value) {
        m_value->put(nullptr);
        return;
    }
    before_value();
    m_out->append("null", 4);
}

void Writer::i64(std::int64_t v) {
    if (m_value) {
        m_value->put(v);
        return;
    }
    before_value();
    append_i64(*m_out, v);
}

void Writer::u64(std::uint64_t v) {
    if (m_value) {
        m_value->put(v);
        return;
    }
    before_value();
    append_u64(*m_out, v);
}

void Writer::f64(double v) {
    if (!std::isfinite(v)) ++m_non_finite;
    if (m_value) {
        if (std::isfinite(v)) {
            m_value->put(v);
        } else {
            m_value->put(nullptr);
        }
        return;
    }
    before_value();
    append_f64(*m_out, v);
}

void Writer::f32(float v) {
    if (!std::isfinite(v)) ++m_non_finite;
    if (m_value) {
        if (std::isfinite(v)) {
            m_value->put(static_cast<double>(v));
        } else {
            m_value->put(nullptr);
        }
        return;
    }
    before_value();
    append_f32(*m_out, v);
}

namespace {

// The nesting levels a value opens and its non-finite numbers.
void tally(const nlohmann::json& v, std::uint32_t depth, std::uint32_t& deepest, std::uint64_t& non_finite) {
    switch (v.type()) {
        case nlohmann::json::value_t::object:
            deepest = std::max(deepest, depth + 1);
            for (const auto& [k, member] : v.get_ref<const nlohmann::json::object_t&>()) {
                tally(member, depth + 1, deepest, non_finite);
            }
            return;
        case nlohmann::json::value_t::array:
            deepest = std::max(deepest, depth + 1);
            for (const auto& e : v.get_ref<const nlohmann::json::array_t&>()) tally(e, depth + 1, deepest, non_finite);
            return;
        case nlohmann::json::value_t::number_float:
            if (!std::isfinite(v.get_ref<const nlohmann::json::number_float_t&>())) ++non_finite;
            return;
        default: return;
    }
}

}  // namespace

std::uint32_t Writer::depth() const {
    return m_value ? static_cast<std::uint32_t>(m_value->open.size()) : m_depth;
}

void Writer::value(const nlohmann::json& v) {
    if (v.is_structured() || v.is_number_float()) tally(v, depth(), m_max_depth, m_non_finite);
    if (m_value) {
        m_value->put(v);
        return;
    }
    before_value();
    if (m_layout == Layout::Pretty) {
        print<true>(*m_out, v, m_depth);
    } else {
        print<false>(*m_out, v, m_depth);
    }
}

std::string to_compact_text(const nlohmann::json& v) {
    std::string out;
    print<false>(out, v, 0);
    return out;
}

std::string to_pretty_text(const nlohmann::json& v) {
    std::string out;
    print<true>(out, v, 0);
    return out;
}

}  // namespace tarnolite_json
