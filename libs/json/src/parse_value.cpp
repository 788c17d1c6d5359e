#include <vector>

#include <nlohmann/json.hpp>

#include "parser.hpp"
#include "tarnolite/json/parse.hpp"

namespace tarnolite_json {

namespace {

// Builds an nlohmann value as the parser reports values; a repeated key
// replaces the earlier member.
class JsonBuilder {
public:
    explicit JsonBuilder(nlohmann::json& root) : m_root(root) {}

    std::string& string_buffer() { return m_buffer; }

    void null(std::uint32_t) { put(nullptr); }
    void boolean(std::uint32_t, bool v) { put(v); }
    void unsigned_number(std::uint32_t, std::uint64_t v) { put(v); }
    void negative_number(std::uint32_t, std::int64_t v) { put(v); }
    void float_number(std::uint32_t, double v) { put(v); }
    void string(std::uint32_t, const char* raw, std::uint32_t len) { put(std::string(raw, len)); }
    void decoded_string(std::uint32_t, std::size_t start) {
        put(std::string(m_buffer, start));
        m_buffer.clear();
    }
    void key(std::uint32_t, const char* raw, std::uint32_t len) { m_key.assign(raw, len); }
    void decoded_key(std::uint32_t, std::size_t start) {
        m_key.assign(m_buffer, start);
        m_buffer.clear();
    }
    void begin_array(std::uint32_t) { m_open.push_back(put(nlohmann::json::array_t())); }
    void begin_object(std::uint32_t) { m_open.push_back(put(nlohmann::json::object_t())); }
    void end_array(std::uint32_t) { m_open.pop_back(); }
    void end_object(std::uint32_t) { m_open.pop_back(); }

private:
    template <class V>
    nlohmann::json* put(V&& v) {
        if (m_open.empty()) {
            m_root = nlohmann::json(std::forward<V>(v));
            return &m_root;
        }
        nlohmann::json* top = m_open.back();
        if (top->is_array()) {
            auto& arr = top->get_ref<nlohmann::json::array_t&>();
            arr.emplace_back(std::forward<V>(v));
            return &arr.back();
        }
        auto& obj = top->get_ref<nlohmann::json::object_t&>();
        return &obj.insert_or_assign(std::move(m_key), nlohmann::json(std::forward<V>(v))).first->second;
    }

    nlohmann::json& m_root;
    std::vector<nlohmann::json*> m_open;
    std::string m_key;
    std::string m_buffer;
};

}  // namespace

Result<void> parse_value(std::string_view text, nlohmann::json& out, ParseOptions options) {
    nlohmann::json result;
    JsonBuilder builder(result);
    detail::Parser<JsonBuilder> parser(text, builder, options);
    if (!parser.run()) return std::unexpected(parser.error());
    out = std::move(result);
    return {};
}

}  // namespace tarnolite_json
